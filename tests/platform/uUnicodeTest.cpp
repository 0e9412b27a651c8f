/*
 * Checks the conversions between UTF-16 and byte strings in WTF-8, which is UTF-8 extended so that
 * an unpaired surrogate gets a three-byte form. Well-formed text must survive both directions
 * unchanged, while each byte that cannot be decoded becomes one U+FFFD. Two tables feed
 * parameterised tests, which also hold Utf16Length to the length of the real conversion.
 * Upper-casing of single units and decoding of single characters run from local tables.
 */
#include "platform/uUnicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx {
namespace {

struct TRoundTrip {
  // Becomes part of the test's name, where GoogleTest allows only letters, digits and underscores
  // and wants no duplicates.
  const char* Label;
  std::u16string Units;
  std::string Bytes;
};

// GoogleTest finds this through argument-dependent lookup and prints the label instead of dumping
// the struct's bytes.
void PrintTo(const TRoundTrip& c, std::ostream* os) { *os << c.Label; }

class WtfRoundTrip : public testing::TestWithParam<TRoundTrip> {};

TEST_P(WtfRoundTrip, ConvertsBothWaysAndCountsUnits) {
  const TRoundTrip& c = GetParam();
  EXPECT_EQ(Utf16ToUtf8(c.Units), c.Bytes);
  EXPECT_EQ(Utf16ToUtf8(c.Units.data(), c.Units.size()), c.Bytes);
  EXPECT_EQ(Utf8ToUtf16(c.Bytes), c.Units);
  // The count has to match what the conversion yields: a character above U+FFFF counts as two
  // units, a lone surrogate as one.
  EXPECT_EQ(Utf16Length(c.Bytes), c.Units.size());
}

// D800 alone becomes ED A0 80. In D800 D83D DE00 the first unit stays alone and the other two
// join: 10000 + (3D << 10) + 200 = 1F600 in hex, the four bytes F0 9F 98 80. The strings with a
// NUL inside are given their length of 3, as a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, WtfRoundTrip,
    testing::Values(TRoundTrip{"empty", u"", ""}, TRoundTrip{"ascii", u"Run", "Run"},
                    TRoundTrip{"embedded_nul", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
                    TRoundTrip{"two_byte", u"\u00E9\u07FF", "\xC3\xA9\xDF\xBF"},
                    TRoundTrip{"three_byte", u"\u20AC\uFFFF", "\xE2\x82\xAC\xEF\xBF\xBF"},
                    TRoundTrip{"astral", u"\U0001F600\U0010FFFF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
                    TRoundTrip{"lone_high", u"a\xD800", "a\xED\xA0\x80"},
                    TRoundTrip{"lone_low", u"\xDFFFz", "\xED\xBF\xBFz"},
                    TRoundTrip{"reversed_pair", u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},
                    TRoundTrip{"high_then_high_then_pair", u"\xD800\xD83D\xDE00",
                               "\xED\xA0\x80\xF0\x9F\x98\x80"},
                    // Non-ASCII inside and after the eight-byte ASCII runs.
                    TRoundTrip{"long_mixed", u"Software\\Micro\u00DFoft\\Windows NT\\CurrentVersion\xDC00",
                               "Software\\Micro\xC3\x9F"
                               "oft\\Windows NT\\CurrentVersion\xED\xB0\x80"}),
    [](const testing::TestParamInfo<TRoundTrip>& info) { return std::string(info.param.Label); });

TEST(Wtf8, EveryBmpUnitSurvivesAlone) {
  // The counter is 32 bits wide because a char16_t would wrap from FFFF to 0 and the loop would
  // never end.
  for (char32_t u = 0; u <= 0xFFFF; ++u) {
    const std::u16string units(1, static_cast<char16_t>(u));
    ASSERT_EQ(Utf8ToUtf16(Utf16ToUtf8(units)), units) << "unit " << static_cast<unsigned>(u);
  }
}

TEST(Wtf8, PointerFormConvertsExactlyCountUnits) {
  // The literal is broken after D800 because "c" and "d" are hex digits and would be read as part
  // of the escape. A count of 3 ends right behind the lone surrogate, so "cd" must not appear in
  // the result.
  const char16_t text[] = u"ab\xD800" u"cd";
  EXPECT_EQ(Utf16ToUtf8(text, 3), "ab\xED\xA0\x80");
  EXPECT_EQ(Utf16ToUtf8(text, 0), "");
}

struct TBadInput {
  const char* Label;
  std::string Bytes;
  std::u16string Units;
};

void PrintTo(const TBadInput& c, std::ostream* os) { *os << c.Label; }

class Wtf8BadInput : public testing::TestWithParam<TBadInput> {};

TEST_P(Wtf8BadInput, EachBadByteBecomesOneReplacement) {
  const TBadInput& c = GetParam();
  EXPECT_EQ(Utf8ToUtf16(c.Bytes), c.Units);
  EXPECT_EQ(Utf16Length(c.Bytes), c.Units.size());
}

// Overlong forms are refused: C0 AF would decode to 2F, a slash, and F0 8F BF BF to FFFF, which
// fits in three bytes. F4 90 80 80 would be 110000, one past the last code point. After a bad byte
// decoding resumes at the very next one, so E2 82 before "A" gives two replacements and leaves the
// "A" intact.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wtf8BadInput,
    testing::Values(TBadInput{"stray_continuation", "a\x80z", u"a\uFFFDz"},
                    TBadInput{"truncated_at_end", "a\xC3", u"a\uFFFD"},
                    TBadInput{"truncated_four_byte", "\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},
                    TBadInput{"broken_in_middle", "\xE2\x82" "A", u"\uFFFD\uFFFDA"},
                    TBadInput{"overlong_two_byte", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    TBadInput{"overlong_three_byte", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
                    TBadInput{"overlong_four_byte", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    TBadInput{"above_10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    TBadInput{"never_a_lead", "\xF8\xFF\xFE", u"\uFFFD\uFFFD\uFFFD"},
                    // The ASCII fast path must stop at a bad byte inside its eight-byte window.
                    TBadInput{"bad_inside_ascii_run", "abcdefg\x80hijklmnop", u"abcdefg\uFFFDhijklmnop"}),
    [](const testing::TestParamInfo<TBadInput>& info) { return std::string(info.param.Label); });

TEST(Wtf8, LongNameCountsAndConverts) {
  // 16383 is 2047 * 8 + 7, so the text ends in a stretch shorter than the eight-byte ASCII window.
  const std::string name(16383, 'x');
  EXPECT_EQ(Utf16Length(name), 16383u);
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(name)), name);
}

TEST(SimpleUpperCase, MapsOneUnitToOneUnit) {
  struct TCase {
    char16_t In;
    char16_t Out;
  };
  // The pairs rule out simple arithmetic: 0x1D79 maps far away to 0xA77D, 0x0131 lands in ASCII,
  // and 0x01C5 and 0x01C6 share 0x01C4. Units that are upper case already or have no case, such as
  // 0x212A and 0x4E2D, come back unchanged.
  const TCase cases[] = {
      {u'a', u'A'},          {u'z', u'Z'},          {u'A', u'A'},          {u'{', u'{'},
      {u'`', u'`'},          {0x00B5, 0x039C},      {0x00E9, 0x00C9},      {0x00F7, 0x00F7},
      {0x00FF, 0x0178},      {0x0101, 0x0100},      {0x0100, 0x0100},      {0x0131, 0x0049},
      {0x017F, 0x0053},      {0x01C5, 0x01C4},      {0x01C6, 0x01C4},      {0x03C2, 0x03A3},
      {0x03C9, 0x03A9},      {0x044F, 0x042F},      {0x0450, 0x0400},      {0x1D79, 0xA77D},
      {0x0250, 0x2C6F},      {0x2170, 0x2160},      {0x24D0, 0x24B6},      {0xAB70, 0x13A0},
      {0xFF5A, 0xFF3A},      {0x212A, 0x212A},      {0x4E2D, 0x4E2D},
      // Letters whose full mapping is longer: the simple mapping is a single unit or none.
      {0x00DF, 0x00DF},      {0x0149, 0x0149},      {0x01F0, 0x01F0},      {0x0390, 0x0390},
      {0x1F80, 0x1F88},      {0x1F88, 0x1F88},      {0x1FB3, 0x1FBC},      {0x1FF3, 0x1FFC},
      {0x1FB2, 0x1FB2},      {0xFB00, 0xFB00},      {0xFB13, 0xFB13},
      // Surrogates are not characters.
      {0xD800, 0xD800},      {0xDBFF, 0xDBFF},      {0xDC00, 0xDC00},      {0xDFFF, 0xDFFF},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(static_cast<int>(SimpleUpperCase(c.In)), static_cast<int>(c.Out)) << std::hex << "U+" << int(c.In);
  }
}

TEST(DecodeUtf8AtTest, GivesOneCharacterWithItsLengthAndFlagsIllFormedBytes) {
  struct TCase {
    std::string Text;
    char32_t CodePoint;
    std::size_t Length;
    bool WellFormed;
  };
  const TCase cases[] = {
      {"a", U'a', 1, true},
      {"\xC3\x9F", 0xDF, 2, true},
      {"\xE2\x82\xAC", 0x20AC, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xED\xA0\x80", 0xD800, 3, true},  // an unpaired surrogate, as WTF-8 carries it
      {"\x80", 0xFFFD, 1, false},
      {"\xC3", 0xFFFD, 1, false},           // cut short at the end of the text
      {"\xE2\x82x", 0xFFFD, 1, false},
      {"\xC0\xAF", 0xFFFD, 1, false},      // overlong
  };
  for (const TCase& c : cases) {
    // For ill-formed input the length is 1 even if more bytes looked plausible, as in E2 82 x. A
    // loop that advances by Length thus still moves on and does not skip the good "x".
    const TUtf8Char got = DecodeUtf8At(c.Text, 0);
    EXPECT_EQ(got.CodePoint, c.CodePoint) << c.Text;
    EXPECT_EQ(got.Length, c.Length) << c.Text;
    EXPECT_EQ(got.WellFormed, c.WellFormed) << c.Text;
  }
}

}  // namespace
}  // namespace hx
