#include "platform/uTextCompare.h"

#include <windows.h>

#include <string>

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

}  // namespace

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
