#pragma once
// The case rules that need the operating system's tables. Which rule a caller wants is part of
// its contract, so each has its own name:
// - CompareOrdinalIgnoreCase: code unit by code unit after simple upper-casing
//   (CompareStringOrdinal with bIgnoreCase on Windows; the same mapping done here elsewhere);
// - CompareTextLocale: the user's locale, ignoring case (CompareStringEx on Windows).
// Words typed by the user are matched after UpperCaseLocale, whose word boundaries are told
// by IsLetterOrDigitChar.
#include <string>
#include <string_view>

namespace hx {

// -1, 0 or +1.
int CompareOrdinalIgnoreCase(std::u16string_view a, std::u16string_view b);
int CompareTextLocale(std::string_view a, std::string_view b);

// Every letter upper-cased by the user's locale (LCMapStringEx on Windows; the simple Unicode
// mapping elsewhere). The result has as many UTF-16 units as the text.
std::string UpperCaseLocale(std::string_view text);
// A Unicode letter or digit (any script).
bool IsLetterOrDigitChar(char32_t codePoint);

}  // namespace hx
