#include "platform/uTextCompare.h"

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

}  // namespace hx
