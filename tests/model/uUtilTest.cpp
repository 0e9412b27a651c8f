/*
 * Checks the helpers that turn sizes, times, names, registry types, byte data and paths into text
 * or decisions. Functions that depend on the decimal separator, time zone or clock run in fixtures
 * with a fake platform, whose state is set before the call; the others are tested without one.
 * Most tests walk a table of input and expected result, with rows chosen on both sides of a limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "model/uUtil.h"
#include "uModelTestSupport.h"

namespace hx {
namespace {

using namespace std::string_literals;

class UtilTest : public ::testing::Test {
protected:
  // Supplies the separator and the time settings that the formatting functions read without taking
  // them as arguments.
  test::TFakePlatform FPlatform;
};

// The unit is chosen from the exact size before rounding, so 1048575 shows as "1024.0 KB" and not
// "1.0 MB". KB and MB have one decimal, GB has two. GB is the largest unit, so 5120 of them stay
// GB, and a negative size is shown in bytes.
TEST_F(UtilTest, FormatByteSizePicksTheUnitAtEachThreshold) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {-5, "-5 B"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"},
      {1073741823, "1024.0 MB"},
      {1073741824, "1.00 GB"},
      {5497558138880LL, "5120.00 GB"},
  };
  for (const auto& [size, expected] : cases) EXPECT_EQ(FormatByteSize(size), expected) << size;
}

// The separator matters only where decimals are shown; whole bytes get no digit grouping, so 1000
// stays "1000 B".
TEST_F(UtilTest, FormatByteSizeUsesTheUserDecimalSeparator) {
  FPlatform.Sys.Decimal = ",";
  EXPECT_EQ(FormatByteSize(1024), "1,0 KB");
  EXPECT_EQ(FormatByteSize(1073741824), "1,00 GB");
  EXPECT_EQ(FormatByteSize(1000), "1000 B");
}

// Windows file time counts steps of 100 nanoseconds from the start of 1601, UTC. One second is
// 10,000,000 steps, so an hour is 3600 times that.
constexpr int64_t kJan31At140509Utc = 134143419090000000LL;
constexpr int64_t kOneHour = 36000000000LL;

TEST_F(UtilTest, FileTimeToTextShowsLocalTimeWithoutMilliseconds) {
  // One step short of the next second: the fraction is cut off, not rounded up to :10.
  EXPECT_EQ(FileTimeToText(kJan31At140509Utc + 9999999), "2026-01-31 14:05:09");
  // The bias is added to UTC, so 14:05:09 shows as 15:05:09.
  FPlatform.Sys.LocalBias = kOneHour;
  EXPECT_EQ(FileTimeToText(kJan31At140509Utc), "2026-01-31 15:05:09");
  // The smallest value that counts as a time; zero means there is none.
  EXPECT_EQ(FileTimeToText(1), "1601-01-01 01:00:00");
}

// The one-hour bias stays set, so a result of 15:05:09 would show that it was applied in spite of
// the failure.
TEST_F(UtilTest, FileTimeToTextUsesTheUtcTimeWhenLocalConversionFails) {
  FPlatform.Sys.LocalBias = kOneHour;
  FPlatform.Sys.LocalTimeFails = true;
  EXPECT_EQ(FileTimeToText(kJan31At140509Utc), "2026-01-31 14:05:09");
}

// Zero, negative values and a number too large to split into date fields give empty text rather
// than an error or a made-up date.
TEST_F(UtilTest, FileTimeToTextIsEmptyForNoTimeOrAnUnsplittableOne) {
  EXPECT_EQ(FileTimeToText(0), "");
  EXPECT_EQ(FileTimeToText(-1), "");
  EXPECT_EQ(FileTimeToText(std::numeric_limits<int64_t>::max()), "");
}

struct TParseCase {
  const char* Name;
  std::string Text;
  // An unset optional means that the function has to report the text as unreadable.
  std::optional<TDateTime> Expected;
};

// Gives the empty result a readable name in the table; it converts to an unset optional.
constexpr std::nullopt_t kUnreadable = std::nullopt;

class ParseCreatedLocalTest : public ::testing::TestWithParam<TParseCase> {
protected:
  test::TFakePlatform FPlatform;
};

// An unreadable date is reported, never replaced by the clock: a made-up date would decide which
// snapshot of a pair is older and change at every run.
TEST_P(ParseCreatedLocalTest, TakesFieldsByPositionOrReportsNone) {
  // A date that no row expects, with different numbers in its fields, so falling back to the clock
  // would fail the rows for unreadable text.
  FPlatform.Sys.Now = TDateTime{2030, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(ParseCreatedLocal(GetParam().Text), GetParam().Expected);
}

// Fields sit at fixed character positions: year at 0, month at 5, day at 8, hour at 11, minute at
// 14 and second at 17. That needs 19 characters, so 18 fail, while later ones are ignored and
// milliseconds stay 0. The separators between fields are not checked. A field must be digits only,
// which rules out " 1" and "+1", and the result must be a real date and time, which rules out
// February 30 and hour 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCreatedLocalTest,
    ::testing::Values(
        TParseCase{"Colons", "2026-01-31T14:05:09", TDateTime{2026, 1, 31, 14, 5, 9, 0}},
        TParseCase{"RegionalSeparator", "2026-01-31T14.05.09", TDateTime{2026, 1, 31, 14, 5, 9, 0}},
        TParseCase{"SeparatorsIgnored", "2026/01/31 14-05-09", TDateTime{2026, 1, 31, 14, 5, 9, 0}},
        // A two-byte separator (U+066B): positions count characters, not bytes.
        TParseCase{"NonAsciiSeparator", "2026-01-31T14\xD9\xAB" "05\xD9\xAB" "09", TDateTime{2026, 1, 31, 14, 5, 9, 0}},
        TParseCase{"TrailingTextIgnored", "2026-01-31T14:05:09.123Z", TDateTime{2026, 1, 31, 14, 5, 9, 0}},
        TParseCase{"LeapDay", "2024-02-29T00:00:00", TDateTime{2024, 2, 29, 0, 0, 0, 0}},
        TParseCase{"EighteenCharacters", "2026-01-31T14:05:0", kUnreadable},
        TParseCase{"Empty", "", kUnreadable},
        TParseCase{"NotADate", "2026-02-30T10:00:00", kUnreadable},
        TParseCase{"NotATime", "2026-01-31T24:00:00", kUnreadable},
        TParseCase{"MonthZero", "2026-00-31T10:00:00", kUnreadable},
        TParseCase{"LetterInField", "2026-1a-31T14:05:09", kUnreadable},
        TParseCase{"BlankInField", "2026- 1-31T14:05:09", kUnreadable},
        TParseCase{"SignInField", "2026-+1-31T14:05:09", kUnreadable}),
    [](const auto& info) { return std::string(info.param.Name); });

// Forbidden and control characters become underscores, and neighbouring underscores merge; "a_ _b"
// keeps both because a space parts them. Outer spaces go before trailing dots do, so "a ." ends as
// "a " with its space. If nothing is left, the name is "Snapshot", whereas "***" still leaves "_".
TEST(SanitizeFileName, ReplacesTrimsAndCollapses) {
  const std::pair<std::string, std::string> cases[] = {
      {"Before install", "Before install"},
      {"***", "_"},
      {"\"*/:<>?\\|", "_"},
      {"", "Snapshot"},
      {"...", "Snapshot"},
      {"   ", "Snapshot"},
      {"a:/b", "a_b"},
      {"a|b?c", "a_b_c"},
      {"a__b", "a_b"},
      {"a_ _b", "a_ _b"},
      {"  name  ", "name"},
      {"name...", "name"},
      {"a .", "a "},
      {".hidden", ".hidden"},
      {"\tname\n", "_name_"},   // control characters become underscores before trimming
      {"a\x01\x1F" "b", "a_b"},
      {"Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},  // above code 255 passes
      {"\xED\xA0\x80", "\xED\xA0\x80"},                                  // a lone surrogate passes
      {"Halvexa changes - A to B.html", "Halvexa changes - A to B.html"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(SanitizeFileName(name), expected) << name;
}

// The position in the array is the type number, so the order must not change and the loop bound
// must match its length. Numbers from 12 up are written in decimal after "REG_".
TEST(RegTypeName, NamesTheTwelveTypesAndNumbersTheRest) {
  const char* names[] = {"REG_NONE",
                         "REG_SZ",
                         "REG_EXPAND_SZ",
                         "REG_BINARY",
                         "REG_DWORD",
                         "REG_DWORD_BIG_ENDIAN",
                         "REG_LINK",
                         "REG_MULTI_SZ",
                         "REG_RESOURCE_LIST",
                         "REG_FULL_RESOURCE_DESCRIPTOR",
                         "REG_RESOURCE_REQUIREMENTS_LIST",
                         "REG_QWORD"};
  for (uint32_t t = 0; t < 12; ++t) EXPECT_EQ(RegTypeName(t), names[t]);
  EXPECT_EQ(RegTypeName(12), "REG_12");
  EXPECT_EQ(RegTypeName(0x7FFFFFFF), "REG_2147483647");
}

// NUL, tab, CR and LF get short escapes, the other codes below space two uppercase hex digits.
// 0x7F and UTF-8 bytes pass unchanged. The s suffix keeps the NUL inside the first input.
TEST(EscapeControlChars, EscapesEveryCodeBelowSpace) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"a\0b"s, "a\\0b"},
      {"a\tb", "a\\tb"},
      {"line\r\nnext", "line\\r\\nnext"},
      {"\x01\x1B\x1F", "\\x01\\x1B\\x1F"},
      {"\x0B\x0C", "\\x0B\\x0C"},
      {"\x7F \xC3\xA9", "\x7F \xC3\xA9"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(EscapeControlChars(text), expected);
}

// The arguments are a byte offset and a byte count. Offset 2 skips the "x", and 6 bytes give three
// characters; with 5, the odd last byte is dropped and "ab" remains. A count below 2, even a
// negative one, gives empty text.
TEST(Utf16BytesToText, DecodesEvenByteCountsFromAnOffset) {
  const std::vector<uint8_t> bytes = test::Utf16Bytes(u"xab\u00e9");
  EXPECT_EQ(Utf16BytesToText(bytes.data(), 2, 6), "ab\xC3\xA9");
  EXPECT_EQ(Utf16BytesToText(bytes.data(), 2, 5), "ab");
  EXPECT_EQ(Utf16BytesToText(bytes.data(), 0, 1), "");
  EXPECT_EQ(Utf16BytesToText(bytes.data(), 0, 0), "");
  EXPECT_EQ(Utf16BytesToText(bytes.data(), 0, -4), "");
}

// 0xD83D followed by 0xDE00 is a valid pair and becomes one four-byte character. The 0xDC00 before
// it and the 0xD800 at the end have no partner and become three bytes each.
TEST(Utf16BytesToText, KeepsNulAndUnpairedSurrogates) {
  const std::u16string units = {u'a', 0, 0xDC00, 0xD83D, 0xDE00, 0xD800};
  const std::vector<uint8_t> bytes = test::Utf16Bytes(units);
  EXPECT_EQ(Utf16BytesToText(bytes.data(), 0, static_cast<std::ptrdiff_t>(bytes.size())),
            "a\0\xED\xB0\x80\xF0\x9F\x98\x80\xED\xA0\x80"s);
}

// The input is the number text that RenderRegData produces, and the decimal is worked out again
// from the hex digits as unsigned. Types 4 and 5 need exactly 8 digits after a lowercase "0x",
// type 11 needs 16, and a bracket must follow. Other texts, such as the dump "01 02", come back
// unchanged.
TEST(UnsignedNumberDisplay, RewritesTheDecimalOfNumberTypesOnly) {
  struct TCase {
    uint32_t Type;
    std::string Text;
    std::string Expected;
  };
  const TCase cases[] = {
      {4, "0xFFFFFFFF (-1)", "0xFFFFFFFF (4294967295)"},
      {5, "0x80000000 (-2147483648)", "0x80000000 (2147483648)"},
      {4, "0x0000002A (42)", "0x0000002A (42)"},
      {11, "0xFFFFFFFFFFFFFFFF (-1)", "0xFFFFFFFFFFFFFFFF (18446744073709551615)"},
      {11, "0x8000000000000000 (-9223372036854775808)", "0x8000000000000000 (9223372036854775808)"},
      {4, "0xFFFFFFFF (-1) and more", "0xFFFFFFFF (4294967295)"},
      {4, "01 02", "01 02"},
      {11, "", ""},
      {5, "", ""},
      {1, "0xFFFFFFFF (-1)", "0xFFFFFFFF (-1)"},
      {3, "0xFFFFFFFF (-1)", "0xFFFFFFFF (-1)"},
      {4, "0XFFFFFFFF (-1)", "0XFFFFFFFF (-1)"},
      {4, "0xFFFFFFF (-1)", "0xFFFFFFF (-1)"},
      {4, "0xFFFFFFFF", "0xFFFFFFFF"},
      {4, "0xFFFF (1) (2)", "0xFFFF (1) (2)"},
      {11, "0xFFFFFFFF (-1)", "0xFFFFFFFF (-1)"},
      {4, "0xFFFFFFGF (-1)", "0xFFFFFFGF (-1)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(UnsignedNumberDisplay(c.Type, c.Text), c.Expected) << c.Text;
}

// Paths are compared without regard to case, and by whole segments, so "Snapshots2" is not under
// "Snapshots". Trailing backslashes and outer whitespace do not count, which makes "C:" equal to
// "C:\". A blank path or folder gives false.
TEST(IsSameOrUnderPath, ContainsItselfAndWhatLiesBelow) {
  struct TCase {
    const char* Path;
    const char* Folder;
    bool Expected;
  };
  const TCase cases[] = {
      {"C:\\Data\\Snapshots\\a.hxsnap", "C:\\Data\\Snapshots", true},
      {"C:\\Data\\Snapshots2", "C:\\Data\\Snapshots", false},
      {"C:\\Data\\Snapshots", "C:\\Data\\Snapshots", true},
      {"c:\\data\\snapshots\\", "C:\\DATA\\Snapshots", true},
      {"C:\\Data\\Snapshots\\x", "C:\\Data\\Snapshots\\\\", true},
      {"C:\\Windows\\System32", "C:\\", true},
      {"C:\\", "C:\\", true},
      {"C:", "C:\\", true},
      {"D:\\Data", "C:\\", false},
      {"C:\\Data", "C:\\Data\\Snapshots", false},
      {"  C:\\Data\\x\t", " C:\\Data ", true},
      {"", "C:\\", false},
      {"C:\\Data", "", false},
      {" \t\r\n", "C:\\", false},
      {"C:\\Data", "   ", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(IsSameOrUnderPath(c.Path, c.Folder), c.Expected) << c.Path << " | " << c.Folder;
}

// Without a backslash the whole text is the segment; a leading one leaves an empty segment.
TEST(FirstPathSegment, IsTheTextBeforeTheFirstBackslash) {
  EXPECT_EQ(FirstPathSegment("HKEY_USERS\\S-1-5-18"), "HKEY_USERS");
  EXPECT_EQ(FirstPathSegment("HKEY_USERS\\S-1-5-18\\Software"), "HKEY_USERS");
  EXPECT_EQ(FirstPathSegment("HKEY_USERS"), "HKEY_USERS");
  EXPECT_EQ(FirstPathSegment("\\x"), "");
  EXPECT_EQ(FirstPathSegment(""), "");
}

}  // namespace
}  // namespace hx
