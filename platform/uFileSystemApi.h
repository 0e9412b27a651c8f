#pragma once
// Directory listing and attributes as the file scanner needs them, with UTF-8 names and Win32
// error codes. Implemented over FindFirstFileExW (win32/) and as an in-memory tree (memory/).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace hx {

inline constexpr uint32_t kFileAttributeReadOnly = 0x1;
inline constexpr uint32_t kFileAttributeHidden = 0x2;
inline constexpr uint32_t kFileAttributeSystem = 0x4;
inline constexpr uint32_t kFileAttributeDirectory = 0x10;
inline constexpr uint32_t kFileAttributeArchive = 0x20;
inline constexpr uint32_t kFileAttributeNormal = 0x80;
inline constexpr uint32_t kFileAttributeReparsePoint = 0x400;

struct TDirEntry {
  std::string Name;
  uint32_t Attributes = 0;
  int64_t Size = 0;
  int64_t LastWriteTime = 0;  // FILETIME
};

class IDirListing {
public:
  virtual ~IDirListing() = default;
  // The next entry, the first one included: 0 (ERROR_SUCCESS) with an entry, 18
  // (ERROR_NO_MORE_FILES) at the normal end, any other code when the listing failed part-way.
  // After anything but 0 the listing stays ended and entry is untouched.
  [[nodiscard]] virtual int32_t Next(TDirEntry& entry) = 0;
};

class IFileSystem {
public:
  virtual ~IFileSystem() = default;
  // FindFirstFileExW on the pattern exactly as given (folder, backslash, "*", with or without
  // the \\?\ prefix). On a code other than 0 the listing is left empty.
  [[nodiscard]] virtual int32_t OpenListing(std::string_view pattern, std::unique_ptr<IDirListing>& listing) = 0;
  // GetFileAttributesW.
  [[nodiscard]] virtual int32_t GetAttributes(std::string_view path, uint32_t& attributes) = 0;
  // The one long form of an existing file or folder, whatever name reached it: short 8.3 names
  // expanded, another drive letter or link onto the same place resolved to the final one, no
  // \\?\ prefix, no trailing backslash except on a drive root. canonical is untouched on failure.
  [[nodiscard]] virtual int32_t CanonicalPath(std::string_view path, std::string& canonical) = 0;
};

}  // namespace hx
