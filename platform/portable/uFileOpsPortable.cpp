/*
 * Answers questions about paths and deletes, moves and copies files through std::filesystem, with
 * POSIX record locks for the in-use test. Most calls run inside Guarded, which turns an exception
 * into false. Deletes, moves, copies and MakeWritable leave their error code in a per-thread
 * variable that LastFileError turns into text. Success does not clear that variable, so it has
 * meaning only right after a failure on the same thread.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/uFileOps.h"
#include "platform/portable/uFileErrorPortable.h"

namespace hx {
namespace {

namespace fs = std::filesystem;

// The error of the last failed delete, move or copy on this thread, as an errno value.
thread_local int tLastError = 0;

// Notes the error for LastFileError; false when there was none.
bool Failed(const std::error_code& ec) {
  if (ec) tLastError = ec.value();
  return static_cast<bool>(ec);
}

// Records a code chosen here, for failures where the library returns false without setting an
// error.
bool FailWith(int error) {
  tLastError = error;
  return false;
}

// Paths are UTF-8 and this file is built only where the native encoding is UTF-8 bytes.
fs::path PathOf(std::string_view path) { return fs::path(std::string(path)); }

// The error_code overloads report failures; only allocation can still throw.
template <typename Operation>
bool Guarded(Operation&& operation) noexcept {
  try {
    return operation();
  } catch (...) {
    return false;
  }
}

// Looks at the link itself rather than its target, so a dangling symbolic link still counts as
// existing and blocks MoveFileTo.
bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// A rename cannot cross file systems; like MoveFileW, a file is then copied and the original deleted.
bool CopyAcrossThenRemove(const fs::path& from, const fs::path& to, fs::copy_options options) {
  std::error_code ec;
  // Only regular files, or links to them, are copied across; folders are refused.
  if (!fs::is_regular_file(fs::status(from, ec))) return Failed(ec) ? false : FailWith(ENOENT);
  if (!fs::copy_file(from, to, options, ec)) return Failed(ec) ? false : FailWith(EEXIST);
  if (fs::remove(from, ec)) return true;
  // The reason is noted before the cleanup, whose own result goes to a separate code and cannot
  // replace it.
  Failed(ec);
  std::error_code ignored;
  fs::remove(to, ignored);
  return false;
}

bool Rename(const fs::path& from, const fs::path& to, fs::copy_options crossDeviceOptions) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  // Only the cross-device error leads to a copy. Any other error is noted and returned as a
  // failure.
  if (ec == std::errc::cross_device_link) return CopyAcrossThenRemove(from, to, crossDeviceOptions);
  return !Failed(ec);
}

}  // namespace

bool FileExists(std::string_view path) {
  return Guarded([&] {
    std::error_code ec;
    const fs::file_status status = fs::status(PathOf(path), ec);
    // Links are followed, so a dangling one does not exist here. Anything that exists and is not a
    // folder counts as a file.
    return fs::exists(status) && !fs::is_directory(status);
  });
}

bool DirectoryExists(std::string_view path) {
  return Guarded([&] {
    std::error_code ec;
    return fs::is_directory(PathOf(path), ec);
  });
}

bool ForceDirectories(std::string_view path) {
  return Guarded([&] {
    if (path.empty()) return false;
    std::error_code ec;
    const fs::path folder = PathOf(path);
    fs::create_directories(folder, ec);
    // The folder's presence decides, not the result of create_directories, which is also false
    // when the folder was already there. A regular file at that path gives false.
    return fs::is_directory(folder, ec);
  });
}

bool DeleteFileAt(std::string_view path) {
  return Guarded([&] {
    std::error_code ec;
    const fs::path file = PathOf(path);
    // fs::remove would also delete an empty folder, so folders are turned away first. A symbolic
    // link to a folder passes, and only the link is removed.
    if (fs::is_directory(fs::symlink_status(file, ec))) return FailWith(EISDIR);
    if (fs::remove(file, ec)) return true;
    // Removing a missing file yields false with no error code, so ENOENT is supplied.
    return Failed(ec) ? false : FailWith(ENOENT);
  });
}

bool DeleteFileNotInUse(std::string_view path) {
  const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  // A write lock conflicts with both read and write locks, so asking about one finds either kind.
  // F_GETLK only asks and takes no lock, which is why a read-only descriptor is enough.
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;  // l_start 0 and l_len 0: the whole file, SQLite's lock bytes included
  // l_type becomes F_UNLCK when nothing conflicts. A probe that fails counts as locked, so the
  // file is kept when in doubt.
  const bool locked = ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
  ::close(fd);
  return !locked && DeleteFileAt(path);
}

bool MoveFileTo(std::string_view from, std::string_view to) {
  return Guarded([&] {
    // rename() replaces an existing target without asking; MoveFileW refuses.
    const fs::path target = PathOf(to);
    if (Exists(target)) return FailWith(EEXIST);
    return Rename(PathOf(from), target, fs::copy_options::none);
  });
}

bool MoveFileReplacing(std::string_view from, std::string_view to) {
  // rename() already replaces the target; the overwrite option matters only when the move turns
  // into a copy between file systems.
  return Guarded([&] { return Rename(PathOf(from), PathOf(to), fs::copy_options::overwrite_existing); });
}

bool CopyFileTo(std::string_view from, std::string_view to, bool failIfExists) {
  return Guarded([&] {
    std::error_code ec;
    const auto options = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    if (fs::copy_file(PathOf(from), PathOf(to), options, ec)) return true;
    return Failed(ec) ? false : FailWith(EEXIST);
  });
}

bool MakeWritable(std::string_view path) {
  return Guarded([&] {
    std::error_code ec;
    // Adds the owner's write bit and keeps the others: mode 0444 becomes 0644.
    fs::permissions(PathOf(path), fs::perms::owner_write, fs::perm_options::add, ec);
    return !Failed(ec);
  });
}

bool IsReadOnlyFile(std::string_view path) {
  return Guarded([&] {
    std::error_code ec;
    const fs::file_status status = fs::status(PathOf(path), ec);
    // Only the owner's write bit is tested, whoever is asking. Missing files and folders give
    // false.
    return !ec && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
  });
}

void NoteFileError(int AError) { tLastError = AError; }

std::string LastFileError() {
  std::string text = std::generic_category().message(tLastError);
  // Ends the message with a full stop, without doubling one that is already there.
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

int64_t FileSizeOf(std::string_view path) {
  try {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(PathOf(path), ec);
    // -1 marks a failure, so an empty file's 0 stays distinct from it.
    return ec ? -1 : static_cast<int64_t>(size);
  } catch (...) {
    return -1;
  }
}

bool IsSameFile(std::string_view a, std::string_view b) {
  return Guarded([&] {
    std::error_code ec;
    // Compares what the paths lead to, not their text, so two hard links to one file match. A
    // missing file gives false.
    return fs::equivalent(PathOf(a), PathOf(b), ec) && !ec;
  });
}

bool CanonicalPath(std::string_view path, std::string& canonical) {
  return Guarded([&] {
    std::error_code ec;
    // Every part of the path must exist, since links are resolved on disk. On failure canonical is
    // left alone.
    const fs::path resolved = fs::canonical(PathOf(path), ec);
    if (ec) return false;
    canonical = resolved.string();
    return true;
  });
}

std::string AbsolutePath(std::string_view path) {
  try {
    std::error_code ec;
    const fs::path absolute = fs::absolute(PathOf(path), ec);
    // The path need not exist. Dots are folded by text alone, so /a/link/../b becomes /a/b even if
    // link points elsewhere. If no absolute form is found, the given text comes back.
    return ec ? std::string(path) : absolute.lexically_normal().string();
  } catch (...) {
    return std::string(path);
  }
}

}  // namespace hx
