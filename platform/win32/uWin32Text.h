#pragma once
// Text at the Win32 boundary: the core's UTF-8 (WTF-8) becomes UTF-16 for a wide call and the
// answer comes back the same way, unpaired surrogates included.
#include <cstddef>
#include <string>
#include <string_view>

namespace hx {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide characters are UTF-16 code units");

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The same conversions into a buffer the caller keeps, so that a loop reuses its capacity.
void WidenInto(std::string_view text, std::wstring& out);
void NarrowInto(std::wstring_view text, std::string& out);

// A path for a wide file call. Short paths pass as given; long ones become absolute with the
// \\?\ (or \\?\UNC\) prefix, so that the classic MAX_PATH limit does not apply.
std::wstring WidenPath(std::string_view path);

// The number of leading characters that form the path's root (C:\, \\server\share\,
// \\?\C:\ ...); 0 for a relative path.
std::size_t PathRootLength(const std::wstring& path);

// The system's message for a Win32 error code, without the trailing line break ("Error N." when
// the system has none).
std::string SystemMessage(unsigned long code);

}  // namespace hx
