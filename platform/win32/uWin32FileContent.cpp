// Whole-file reads and writes and the removal of empty folders, over wide Win32 calls.
#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/uFileOps.h"
#include "platform/win32/uWin32Handles.h"
#include "platform/win32/uWin32Text.h"

namespace hx {

// RemoveDirectoryW refuses a folder that still has entries, so no content is lost.
bool RemoveEmptyFolder(std::string_view path) { return ::RemoveDirectoryW(WidenPath(path).c_str()) != FALSE; }

// The caller's bytes are replaced only after the whole read succeeded; a failure leaves them as
// they were.
bool ReadWholeFile(std::string_view path, std::string& bytes) {
  UniqueKernelHandle file(::CreateFileW(WidenPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size{};
  // A size that size_t cannot hold is refused before the cast below could truncate it, which
  // matters in 32-bit builds.
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) >= std::numeric_limits<std::size_t>::max())
    return false;
  std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < content.size()) {
    // ReadFile counts in a DWORD, so a large file is read in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
    DWORD read = 0;
    if (!::ReadFile(file.get(), content.data() + done, chunk, &read, nullptr)) return false;
    if (read == 0) break;  // the file shrank while it was read
    done += read;
  }
  content.resize(done);
  bytes = std::move(content);
  return true;
}

// CREATE_ALWAYS empties an existing file at once, so a write that fails midway leaves partial
// content behind.
bool WriteWholeFile(std::string_view path, std::string_view bytes) {
  UniqueKernelHandle file(
      ::CreateFileW(WidenPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    // A write of zero bytes counts as failure, since the loop would otherwise never advance.
    if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return ::FlushFileBuffers(file.get()) != FALSE;
}

}  // namespace hx
