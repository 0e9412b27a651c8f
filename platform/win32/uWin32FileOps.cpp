/*
 * Implements path-based file operations over wide Win32 calls: existence checks, folder creation,
 * moving, copying, deleting, attributes, size, identity and path normalisation. UTF-8 paths are
 * widened on the way in, and resulting paths are narrowed on the way out. Most functions report
 * failure only through their result and leave the reason in the thread's last-error value, which
 * LastFileError turns into text. CanonicalPath builds on AbsolutePath and then asks the file
 * system for the final name.
 */
#include "platform/uFileOps.h"

#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/uWin32Handles.h"
#include "platform/win32/uWin32Text.h"

namespace hx {
namespace {

DWORD AttributesOf(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// No access is asked for, so a file that another program holds open is still looked at.
bool IdentityOf(std::string_view path, BY_HANDLE_FILE_INFORMATION& info) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, so folders can be compared
  // too.
  const UniqueKernelHandle file(::CreateFileW(WidenPath(path).c_str(), 0,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file && ::GetFileInformationByHandle(file.get(), &info) != FALSE;
}

// A Win32 call that fills a buffer and, when it is too small, answers the size it needs.
template <typename Call>
bool FillWide(std::wstring& out, Call call) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    // On success the call returns the length without the NUL, which is below the buffer size;
    // otherwise it returns the size needed with the NUL. A 300-character name first answers 301
    // for the 260 buffer, then 300 for the enlarged one. The retries are bounded because the name
    // can change between calls.
    const DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return false;
    if (n < buffer.size()) {
      buffer.resize(n);
      out = std::move(buffer);
      return true;
    }
    buffer.resize(n);
  }
  return false;
}

// The UNC form is tested first, because the shorter prefix matches it as well.
// \\?\UNC\server\share becomes \\server\share, and \\?\C:\a becomes C:\a.
std::wstring WithoutLiteralPrefix(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

}  // namespace

bool FileExists(std::string_view path) {
  DWORD attributes = AttributesOf(WidenPath(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(std::string_view path) { return IsFolder(AttributesOf(WidenPath(path))); }

bool ForceDirectories(std::string_view path) {
  std::wstring target = WidenPath(path);
  std::size_t root = PathRootLength(target);
  while (target.size() > root && IsSeparator(target.back())) target.pop_back();
  // Nothing is left beyond the root, and a root cannot be created, only checked.
  if (target.size() <= root) return IsFolder(AttributesOf(target));
  // Each level from the root down, the last one being the folder itself; existing levels
  // are only looked at, since creating one the user may not write to would fail.
  for (std::size_t end = root; end <= target.size(); ++end) {
    // A level ends at a separator or at the end of the path. With a root length of 3, C:\a\b is
    // cut at 4 and 6, giving C:\a and then C:\a\b.
    if (end < target.size() && !IsSeparator(target[end])) continue;
    // Skips the root itself and the empty level between doubled separators.
    if (end == root || IsSeparator(target[end - 1])) continue;
    std::wstring level = target.substr(0, end);
    if (IsFolder(AttributesOf(level))) continue;
    // Another process may create the level after the check above, so ERROR_ALREADY_EXISTS is no
    // failure here. A plain file of that name gives the same code, which the final check catches.
    if (!::CreateDirectoryW(level.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return IsFolder(AttributesOf(target));
}

bool DeleteFileAt(std::string_view path) { return ::DeleteFileW(WidenPath(path).c_str()) != FALSE; }

bool DeleteFileNotInUse(std::string_view path) { return DeleteFileAt(path); }

// MoveFileW fails when the target file exists; MoveFileReplacing is the variant that overwrites
// it.
bool MoveFileTo(std::string_view from, std::string_view to) {
  return ::MoveFileW(WidenPath(from).c_str(), WidenPath(to).c_str()) != FALSE;
}

// Like MoveFileW, a move to another volume copies the file and deletes the original.
bool MoveFileReplacing(std::string_view from, std::string_view to) {
  return ::MoveFileExW(WidenPath(from).c_str(), WidenPath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
}

bool CopyFileTo(std::string_view from, std::string_view to, bool failIfExists) {
  return ::CopyFileW(WidenPath(from).c_str(), WidenPath(to).c_str(), failIfExists ? TRUE : FALSE) != FALSE;
}

bool MakeWritable(std::string_view path) {
  const std::wstring wide = WidenPath(path);
  const DWORD attributes = AttributesOf(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return true;
  // Clears just the read-only bit and passes the other attributes back as they were.
  return ::SetFileAttributesW(wide.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) != FALSE;
}

bool IsReadOnlyFile(std::string_view path) {
  const DWORD attributes = AttributesOf(WidenPath(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Call it right after the failed operation, on the same thread: a later Win32 call may overwrite
// the code.
std::string LastFileError() { return SystemMessage(::GetLastError()); }

// Two paths are the same file when volume serial number and file index agree, so two hard links to
// one file match. If either path cannot be opened the answer is false.
bool IsSameFile(std::string_view a, std::string_view b) {
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  return IdentityOf(a, x) && IdentityOf(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// Returns -1 for a folder or when the attributes cannot be read, so 0 always means an empty file.
int64_t FileSizeOf(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WidenPath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool CanonicalPath(std::string_view path, std::string& canonical) {
  const std::wstring wide = WidenPath(AbsolutePath(path));
  std::wstring resolved;
  {
    // The path must exist, as its name is taken from an open handle; asking only for attributes
    // keeps the open possible while others use the file.
    UniqueKernelHandle file(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return false;
    const bool named = FillWide(resolved, [&](wchar_t* buffer, DWORD size) {
      return ::GetFinalPathNameByHandleW(file.get(), buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
    // Some file systems cannot name an open handle; the long form of the name is the next best.
    if (!named && !FillWide(resolved, [&](wchar_t* buffer, DWORD size) {
          return ::GetLongPathNameW(wide.c_str(), buffer, size);
        }))
      return false;
  }
  // GetFinalPathNameByHandleW answers with the literal prefix, which is removed before the root is
  // measured.
  resolved = WithoutLiteralPrefix(resolved);
  const std::size_t root = PathRootLength(resolved);
  while (resolved.size() > root && IsSeparator(resolved.back())) resolved.pop_back();
  canonical = Narrow(resolved);
  return true;
}

// Resolves against the current directory without checking that the path exists. If the system call
// fails, the path comes back unchanged.
std::string AbsolutePath(std::string_view path) {
  const std::wstring wide = Widen(path);
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return std::string(path);
    if (n < full.size()) {
      full.resize(n);
      return Narrow(full);
    }
    // The buffer was too small and n is the size needed, NUL included, so the next round normally
    // succeeds.
    full.resize(n);
  }
}

}  // namespace hx
