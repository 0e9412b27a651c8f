#include "platform/uTextCompare.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/uAsciiCase.h"
#include "platform/win32/uWin32Text.h"

namespace hx {
namespace {

// CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER are 1, 2 and 3. 0 is a failure, which only
// lengths beyond an int can cause; plain code-unit order then still gives a total order.
template <typename Char>
int SignOf(int result, std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (result != 0) return result - CSTR_EQUAL;
  int order = a.compare(b);
  return (order > 0) - (order < 0);
}

// The sorted lists compare their keys on every insertion and search, so the units go to the
// system as they are instead of being copied; an empty view may carry no pointer at all.
const wchar_t* UnitsOf(std::u16string_view text) {
  return text.data() ? reinterpret_cast<const wchar_t*>(text.data()) : L"";
}

constexpr DWORD kUpperFlags = LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::wstring MapUpper(std::wstring_view text) {
  std::wstring result(text.size(), L'\0');
  if (text.empty()) return result;
  int written = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kUpperFlags, text.data(), static_cast<int>(text.size()),
                                result.data(), static_cast<int>(result.size()), nullptr, nullptr, 0);
  if (written <= 0) return std::wstring(text);
  result.resize(static_cast<std::size_t>(written));
  return result;
}

// Registry names are nearly all ASCII. Where the user's locale upper-cases ASCII exactly as
// A-Z (every locale but a few, such as Turkish with its dotted capital I), those names skip
// the round trip through UTF-16 and the system's tables.
bool LocaleUpperIsAscii() {
  static const bool plain = [] {
    std::string ascii;
    for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
    return Narrow(MapUpper(Widen(ascii))) == UpperAscii(ascii);
  }();
  return plain;
}

}  // namespace

std::string UpperCaseLocale(std::string_view text) {
  if (IsAscii(text) && LocaleUpperIsAscii()) return UpperAscii(text);
  return Narrow(MapUpper(Widen(text)));
}

bool IsLetterOrDigitChar(char32_t codePoint) {
  wchar_t units[2];
  int count = 1;
  if (codePoint >= 0x10000 && codePoint <= 0x10FFFF) {
    units[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    count = 2;
  } else if (codePoint < 0x10000) {
    units[0] = static_cast<wchar_t>(codePoint);
  } else {
    return false;
  }
  WORD types[2] = {0, 0};
  if (!::GetStringTypeW(CT_CTYPE1, units, count, types)) return false;
  return (types[0] & (C1_ALPHA | C1_DIGIT)) != 0;
}

int CompareOrdinalIgnoreCase(std::u16string_view a, std::u16string_view b) {
  int result = ::CompareStringOrdinal(UnitsOf(a), static_cast<int>(a.size()), UnitsOf(b), static_cast<int>(b.size()),
                                      TRUE);
  return SignOf(result, a, b);
}

int CompareTextLocale(std::string_view a, std::string_view b) {
  std::wstring wideA = Widen(a);
  std::wstring wideB = Widen(b);
  int result = ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, wideA.c_str(),
                                 static_cast<int>(wideA.size()), wideB.c_str(), static_cast<int>(wideB.size()),
                                 nullptr, nullptr, 0);
  return SignOf(result, std::wstring_view(wideA), std::wstring_view(wideB));
}

}  // namespace hx
