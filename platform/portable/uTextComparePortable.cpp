#include "platform/uTextCompare.h"

#include <locale.h>

#include <cwctype>

#include "platform/uUnicode.h"

namespace hx {

int CompareOrdinalIgnoreCase(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    const char16_t upperA = SimpleUpperCase(a[i]);
    const char16_t upperB = SimpleUpperCase(b[i]);
    if (upperA != upperB) return upperA < upperB ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// There is no user locale to consult here; the ordinal rule is the closest stable order.
int CompareTextLocale(std::string_view a, std::string_view b) {
  return CompareOrdinalIgnoreCase(Utf8ToUtf16(a), Utf8ToUtf16(b));
}

std::string UpperCaseLocale(std::string_view text) {
  std::u16string units = Utf8ToUtf16(text);
  for (char16_t& unit : units) unit = SimpleUpperCase(unit);
  return Utf16ToUtf8(units);
}

// The C library's Unicode classes, from a UTF-8 locale of its own so that the process locale
// plays no part; without one, only ASCII letters and digits are known.
bool IsLetterOrDigitChar(char32_t codePoint) {
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (codePoint < 0x80 || unicode == static_cast<locale_t>(0))
    return (codePoint >= '0' && codePoint <= '9') || (codePoint >= 'A' && codePoint <= 'Z') ||
           (codePoint >= 'a' && codePoint <= 'z');
  return iswalnum_l(static_cast<wint_t>(codePoint), unicode) != 0;
}

}  // namespace hx
