// Whole-file reads and writes and the removal of empty folders, over POSIX calls (paths are
// UTF-8 bytes here).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/uFileOps.h"
#include "platform/portable/uFileErrorPortable.h"

namespace hx {
namespace {

// Owns one descriptor and closes it on every way out of a function. Copying is deleted because two
// owners would close the same number twice.
class TFileDescriptor {
public:
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  ~TFileDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return FFd; }
  // Closing reports write-back errors that fsync may not have seen on every file system.
  bool Close() {
    const int fd = FFd;
    // Cleared before closing so that the destructor does not close the number again, which another
    // thread may have been given by then.
    FFd = -1;
    return ::close(fd) == 0;
  }

private:
  int FFd;
};

}  // namespace

bool RemoveEmptyFolder(std::string_view path) { return ::rmdir(std::string(path).c_str()) == 0; }

bool ReadWholeFile(std::string_view path, std::string& bytes) {
  TFileDescriptor file(::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return false;
  struct stat info {};
  // Folders, pipes and devices are refused; only a regular file is read.
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  // Handed over only after end of file was reached, so a failed read leaves bytes as they were.
  bytes = std::move(content);
  return true;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes) {
  auto failed = [] {
    // Runs before the destructor of file closes the descriptor, so errno is still that of the
    // failed call.
    NoteFileError(errno);
    return false;
  };
  TFileDescriptor file(::open(std::string(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.Get() < 0) return failed();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno, so one is supplied for the error note.
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return failed();
    done += static_cast<std::size_t>(n);
  }
  // Forces the data to disk before success is reported.
  if (::fsync(file.Get()) != 0) return failed();
  return file.Close() || failed();
}

}  // namespace hx
