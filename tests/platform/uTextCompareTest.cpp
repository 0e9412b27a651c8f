#include "platform/uTextCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace hx {
namespace {

// Cases on which the ordinal rule agrees everywhere it is implemented.
TEST(CompareOrdinalIgnoreCase, ComparesUnitsAfterUpperCasing) {
  struct TCase {
    std::u16string A;
    std::u16string B;
    int Expected;
  };
  const TCase cases[] = {
      {u"", u"", 0},
      {u"Software", u"SOFTWARE", 0},
      {u"a", u"B", -1},
      {u"B", u"a", 1},
      // Upper-casing, not lower-casing: 'A' (0x41) sorts before '_' (0x5F).
      {u"_", u"a", 1},
      {u"a_b", u"A[b", 1},
      {u"abc", u"ABCD", -1},
      {u"ABCD", u"abc", 1},
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", 0},
      {u"\u044F", u"\u042F", 0},
      {u"\xD800", u"\xDC00", -1},
      {u"x\xDC00", u"X\xDC00", 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CompareOrdinalIgnoreCase(c.A, c.B), c.Expected);
    EXPECT_EQ(CompareOrdinalIgnoreCase(c.B, c.A), -c.Expected);
  }
}

TEST(CompareTextLocale, IgnoresCase) {
  EXPECT_EQ(CompareTextLocale("Program Files", "PROGRAM FILES"), 0);
  EXPECT_LT(CompareTextLocale("apple", "Banana"), 0);
  EXPECT_GT(CompareTextLocale("Cherry", "banana"), 0);
}

}  // namespace
}  // namespace hx
