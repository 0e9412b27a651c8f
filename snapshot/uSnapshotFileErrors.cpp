#include "snapshot/uSnapshotFileErrors.h"

#include <cerrno>
#include <cstdint>

#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uFileStream.h"
#include "platform/uUnicode.h"

namespace hx {

namespace {

// The longest name of one file or folder: 255 UTF-16 units on NTFS, 255 bytes on the file
// systems of other systems.
constexpr std::size_t kLongestName = 255;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool NameTooLong(std::string_view name) {
#ifdef _WIN32
  return Utf16Length(name) > kLongestName;
#else
  return name.size() > kLongestName;
#endif
}

// The part of path up to and including the first name that is too long; empty when none is.
std::string FirstTooLongName(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (NameTooLong(std::string_view(path).substr(start, end - start))) return path.substr(0, end);
    start = end + 1;
  }
  return {};
}

// The nearest folder of path (itself included) that is a file; empty when none is.
std::string FileInPlaceOfFolder(const std::string& folder) {
  std::string current = folder;
  while (!current.empty()) {
    if (FileExists(current)) return current;
    if (DirectoryExists(current)) return {};
    std::string parent = ExtractFileDir(current);
    if (parent == current) break;
    current = std::move(parent);
  }
  return {};
}

bool IsInUse(int systemCode) {
#ifdef _WIN32
  return systemCode == 32 || systemCode == 33;  // ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION
#else
  return systemCode == ETXTBSY || systemCode == EBUSY;
#endif
}

bool IsPathTooLong(int systemCode) {
#ifdef _WIN32
  return systemCode == 206;  // ERROR_FILENAME_EXCED_RANGE
#else
  return systemCode == ENAMETOOLONG;
#endif
}

// Causes that the shape of the path alone shows, whatever the operation.
std::string ExplainPathShape(const std::string& path, const std::string& folder) {
  const std::string tooLong = FirstTooLongName(path);
  if (!tooLong.empty()) {
    if (tooLong.size() == path.size())
      return "The file name " + path + " is too long: a name may have at most 255 characters.";
    return "The folder name " + tooLong + " is too long: a name may have at most 255 characters.";
  }
  const std::string file = FileInPlaceOfFolder(folder);
  if (!file.empty()) return file + " is a file, not a folder.";
  return {};
}

uint32_t BigEndian32(const unsigned char* ABytes) {
  return uint32_t{ABytes[0]} << 24 | uint32_t{ABytes[1]} << 16 | uint32_t{ABytes[2]} << 8 | uint32_t{ABytes[3]};
}

// The database header says how many pages the file holds when its change counter matches the
// "valid for" number.
}  // namespace

// The database header says how many pages the file holds when its change counter matches the
// "valid for" number.
std::string IncompleteSnapshotReason(const std::string& APath) {
  unsigned char header[100];
  std::size_t got = 0;
  TFileStream file;
  if (!file.OpenRead(APath)) return {};
  while (got < sizeof header) {
    const std::ptrdiff_t n = file.Read(reinterpret_cast<char*>(header) + got, sizeof header - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof header) return {};
  const uint32_t pageSize = header[16] == 0 && header[17] == 1 ? 65536u : (uint32_t{header[16]} << 8 | header[17]);
  const uint32_t pages = BigEndian32(header + 28);
  if (pages == 0 || BigEndian32(header + 24) != BigEndian32(header + 92)) return {};
  const int64_t expected = int64_t{pages} * pageSize;
  const int64_t size = FileSizeOf(APath);
  if (size < 0 || size >= expected) return {};
  return Format("The file is incomplete: it holds %lld of the %lld bytes it should.", static_cast<long long>(size),
                static_cast<long long>(expected));
}

std::string MessageNamingFile(const std::string& path, const std::exception& error) {
  if (dynamic_cast<const ESnapshotFileError*>(&error)) return error.what();
  return path + ": " + error.what();
}

std::string ExplainOpenFailure(const std::string& path, bool writing, int systemCode, std::string_view detail) {
  const std::string folder = ExtractFileDir(path);
  std::string shape = ExplainPathShape(path, folder);
  if (!shape.empty()) return shape;
  if (DirectoryExists(path)) return path + " is a folder, not a file.";
  if (IsPathTooLong(systemCode)) return "The path " + path + " is too long.";
  if (IsInUse(systemCode)) return path + " is in use by another program.";
  if (!folder.empty() && !DirectoryExists(folder)) return "The folder " + folder + " does not exist.";
  // Both of SQLite's file layers retry a failed read-write open as read-only, so the error
  // left behind is that of the retry: a folder that exists but takes no new file is the cause.
  if (writing && !FileExists(path)) return "The folder " + folder + " is read-only or cannot be written to.";
  if (writing) return path + " is read-only or in use by another program.";
  return Format("%s could not be opened: %.*s.", path.c_str(), static_cast<int>(detail.size()), detail.data());
}

std::string ExplainFolderFailure(const std::string& folder) {
  std::string shape = ExplainPathShape(folder, folder);
  if (!shape.empty()) return shape;
  return "The folder " + folder + " could not be created: its parent is read-only or cannot be written to.";
}

}  // namespace hx
