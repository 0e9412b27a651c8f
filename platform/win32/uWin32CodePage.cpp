#include "platform/uCodePage.h"

#include <windows.h>

#include <climits>

#include "platform/win32/uWin32Text.h"

namespace hx {

// Without MB_ERR_INVALID_CHARS the system replaces what it cannot map instead of failing, so
// only a text too long for an int fails; that one is kept as it is rather than lost.
std::string DefaultCodePageToUtf8(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return std::string(bytes);
  const int count = static_cast<int>(bytes.size());
  const int units = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), count, nullptr, 0);
  if (units <= 0) return std::string(bytes);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (::MultiByteToWideChar(CP_ACP, 0, bytes.data(), count, wide.data(), units) != units) return std::string(bytes);
  return Narrow(wide);
}

}  // namespace hx
