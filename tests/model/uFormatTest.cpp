/*
 * Checks formatting, ASCII case comparison and trimming against exact texts. Tests on the fixture
 * change the fake system's separators and format again at once, so the functions must take them
 * from the platform at each call. The others need no fake platform.
 */
#include <gtest/gtest.h>

#include "model/uUtil.h"
#include "uModelTestSupport.h"

namespace hx {
namespace {

// Each test gets a new fixture object, so a separator set in one test can't reach the next.
class FormatTest : public ::testing::Test {
protected:
  test::TFakePlatform FPlatform;
};

TEST(Format, PrintsIntoAStringOfAnyLength) {
  EXPECT_EQ(Format("%s=%d", "count", 42), "count=42");
  // The number needs more than 32 bits.
  EXPECT_EQ(Format("%lld", static_cast<long long>(-9000000000LL)), "-9000000000");
  EXPECT_EQ(Format("%s", ""), "");
  // The 5002 characters of the result must come back whole, whatever buffer is tried first.
  const std::string longText(5000, 'x');
  EXPECT_EQ(Format("[%s]", longText.c_str()), "[" + longText + "]");
}

TEST_F(FormatTest, FixedUsesTheUserDecimalSeparator) {
  EXPECT_EQ(FormatFixed(2.5, 1), "2.5");
  EXPECT_EQ(FormatFixed(1.0, 2), "1.00");
  EXPECT_EQ(FormatFixed(3.0, 0), "3");
  FPlatform.Sys.Decimal = ",";
  EXPECT_EQ(FormatFixed(2.5, 1), "2,5");
  EXPECT_EQ(FormatFixed(-1024.25, 2), "-1024,25");
}

TEST_F(FormatTest, DateTimeTextsPadEveryField) {
  // The 999 milliseconds are dropped and not rounded up, so the seconds stay 06.
  const TDateTime value{5, 1, 2, 3, 4, 6, 999};
  EXPECT_EQ(FormatDateTimeText(value), "0005-01-02 03:04:06");
  EXPECT_EQ(FormatCreatedLocal(value), "0005-01-02T03:04:06");
}

TEST_F(FormatTest, DateTimeTextsUseTheUserTimeSeparator) {
  FPlatform.Sys.TimeSep = ".";
  const TDateTime value{2026, 1, 31, 14, 5, 9, 0};
  EXPECT_EQ(FormatDateTimeText(value), "2026-01-31 14.05.09");
  EXPECT_EQ(FormatCreatedLocal(value), "2026-01-31T14.05.09");
}

TEST_F(FormatTest, CreatedLocalStaysNineteenCharactersWithALongSeparator) {
  // Readers take its fields by position, so only the separator's first character is used.
  FPlatform.Sys.TimeSep = "::";
  EXPECT_EQ(FormatCreatedLocal(TDateTime{2026, 1, 31, 14, 5, 9, 0}), "2026-01-31T14:05:09");
  // An empty separator falls back to a colon; without one the text would be two characters short.
  FPlatform.Sys.TimeSep = "";
  EXPECT_EQ(FormatCreatedLocal(TDateTime{2026, 1, 31, 14, 5, 9, 0}), "2026-01-31T14:05:09");
}

TEST_F(FormatTest, CreatedLocalReadsBackWhateverTheSeparator) {
  const TDateTime value{2024, 2, 29, 23, 59, 58, 0};
  // The last separator is one character but two bytes in UTF-8, and the text must still parse to
  // the same value.
  for (const char* separator : {":", ".", "h", "\xD9\xAB"}) {
    FPlatform.Sys.TimeSep = separator;
    EXPECT_EQ(ParseCreatedLocal(FormatCreatedLocal(value)), std::optional<TDateTime>(value)) << separator;
  }
}

TEST(CaseAscii, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(SameTextAscii("HKEY_Local_Machine", "hkey_local_MACHINE"));
  // The second bytes, 0x84 and 0xA4, differ by just the case bit, so folding without a check for
  // letters would make these equal.
  EXPECT_FALSE(SameTextAscii("\xC3\x84", "\xC3\xA4"));  // Ä and ä
  EXPECT_FALSE(SameTextAscii("abc", "abcd"));
  EXPECT_FALSE(SameTextAscii("[", "{"));  // 0x5B and 0x7B differ by the case bit but are not letters
  EXPECT_TRUE(SameTextAscii("", ""));
  EXPECT_TRUE(StartsTextAscii("Windows 10 Pro", "windows 10"));
  EXPECT_FALSE(StartsTextAscii("Win", "windows"));
  EXPECT_TRUE(StartsTextAscii("x", ""));
  EXPECT_TRUE(EndsTextAscii("Before.HXSNAP", ".hxsnap"));
  // The suffix is longer than the text, so the length has to be compared before any characters.
  EXPECT_FALSE(EndsTextAscii("hxsnap", ".hxsnap"));
}

TEST(TrimControl, RemovesCodesUpToSpaceFromBothEnds) {
  EXPECT_EQ(TrimControl("\t a b \r\n"), "a b");
  // The length is given because a plain literal would end at its first NUL.
  EXPECT_EQ(TrimControl(std::string("\0x\0", 3)), "x");
  EXPECT_EQ(TrimControl("\x01\x20\x1F"), "");
  EXPECT_EQ(TrimControl(""), "");
  EXPECT_EQ(TrimControl(" \xC3\xA9\xC2\xA0"), "\xC3\xA9\xC2\xA0");  // é and a no-break space stay
}

}  // namespace
}  // namespace hx
