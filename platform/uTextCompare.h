#pragma once
// The case rules that need the operating system's tables. Which rule a caller wants is part of
// its contract, so each has its own name:
// - CompareOrdinalIgnoreCase: code unit by code unit after simple upper-casing
//   (CompareStringOrdinal with bIgnoreCase on Windows; the same mapping done here elsewhere);
// - CompareTextLocale: the user's locale, ignoring case (CompareStringEx on Windows).
#include <string_view>

namespace hx {

// -1, 0 or +1.
int CompareOrdinalIgnoreCase(std::u16string_view a, std::u16string_view b);
int CompareTextLocale(std::string_view a, std::string_view b);

}  // namespace hx
