// Streamed file reads and writes over POSIX calls (paths are UTF-8 bytes here).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/uFileStream.h"

namespace hx {

namespace {

// The handle is stored wider than a descriptor; narrowing loses nothing because only results of
// open are kept in it.
int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

// Closes without flushing to disk or reporting an error, so a writer that needs the outcome must
// call Close first.
TFileStream::~TFileStream() {
  if (IsOpen()) ::close(Descriptor(FHandle));
}

bool TFileStream::Create(std::string_view path) {
  // A stream that is already open is refused, as replacing FHandle would leak the first
  // descriptor.
  if (IsOpen()) return false;
  const int fd = ::open(std::string(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  FHandle = fd;
  return true;
}

bool TFileStream::OpenRead(std::string_view path) {
  if (IsOpen()) return false;
  const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FHandle = fd;
  return true;
}

bool TFileStream::Write(const char* data, std::size_t count) {
  if (!IsOpen()) return false;
  std::size_t done = 0;
  while (done < count) {
    // write may take fewer bytes than asked, so the rest is sent again from done. After a failure,
    // part of the data may already be in the file.
    const ssize_t n = ::write(Descriptor(FHandle), data + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::ptrdiff_t TFileStream::Read(char* buffer, std::size_t size) {
  if (!IsOpen()) return -1;
  for (;;) {
    // Makes one successful read, which may return fewer bytes than size; 0 means end of file.
    const ssize_t n = ::read(Descriptor(FHandle), buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? -1 : static_cast<std::ptrdiff_t>(n);
  }
}

bool TFileStream::Close(bool AFlushToDisk) {
  if (!IsOpen()) return false;
  const int fd = Descriptor(FHandle);
  // Cleared first, so a second Close returns false and the destructor does nothing.
  FHandle = kNoHandle;
  // The flush result is held back so that the descriptor is closed even when fsync failed.
  const bool flushed = !AFlushToDisk || ::fsync(fd) == 0;
  // close reports write-back errors that fsync may not have seen on every file system
  return ::close(fd) == 0 && flushed;
}

}  // namespace hx
