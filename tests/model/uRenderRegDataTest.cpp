/*
 * Checks the exact text that RenderRegData makes from raw registry bytes. Rows of type, bytes and
 * expected UTF-8 text run through one parameterized test, while separate tests build the larger or
 * derived inputs in code. Well-formed strings and numbers give readable text, malformed strings
 * add a dump of their bytes, and numbers of the wrong length become a plain hex dump. The closing
 * tests compare renderings with each other, since different data of one type must stay
 * distinguishable by its text alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/uUtil.h"
#include "tests/support/uHardInputs.h"
#include "uModelTestSupport.h"

namespace hx {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::Bytes;
using test::Utf16Bytes;

// One row of the tables below. The initialisers are positional, so a new field has to go at the
// end or each row needs editing.
struct TRenderCase {
  // Becomes the test name suffix, so it must be unique within its group and hold only letters,
  // digits and underscores; googletest rejects other names.
  const char* Name;
  // A plain number rather than an enum, which lets a row use a type that has no name, such as
  // 0x12345.
  uint32_t Type;
  // The bytes exactly as stored, including a terminator only where the row spells one out.
  std::vector<uint8_t> Data;
  std::string Expected;
};

// Takes the vector by value, so the caller's bytes stay as they were. It serves to build odd byte
// counts: the four bytes of "ab" plus 0x63 give five, and the last one is half a UTF-16 unit.
std::vector<uint8_t> Plus(std::vector<uint8_t> bytes, std::initializer_list<int> more) {
  for (int b : more) bytes.push_back(static_cast<uint8_t>(b));
  return bytes;
}

class RenderRegDataTest : public ::testing::TestWithParam<TRenderCase> {};

TEST_P(RenderRegDataTest, RendersAsStored) {
  const TRenderCase& c = GetParam();
  EXPECT_EQ(RenderRegData(c.Type, c.Data), c.Expected);
}

// The sv suffix keeps each written \0 in the data; a plain literal passed as a pointer would end
// at the first one. One final terminator is dropped and control characters are escaped, while
// backslashes and %SystemRoot% stay as stored. A lone surrogate becomes three bytes, so 0xD800
// gives ED A0 80. The literals are split before "b" because a hex escape would otherwise swallow
// that letter as another digit.
INSTANTIATE_TEST_SUITE_P(
    Strings, RenderRegDataTest,
    ::testing::Values(
        TRenderCase{"Terminated", 1, Utf16Bytes(u"abc\0"sv), "abc"},
        TRenderCase{"Unterminated", 1, Utf16Bytes(u"abc"sv), "abc"},
        TRenderCase{"Tab", 1, Utf16Bytes(u"a\tb\0"sv), "a\\tb"},
        TRenderCase{"CrLfAndOtherControls", 1, Utf16Bytes(u"1\r\n2\x01\x1F\0"sv), "1\\r\\n2\\x01\\x1F"},
        TRenderCase{"OnlyTerminator", 1, Bytes({0, 0}), ""},
        TRenderCase{"NoBytes", 1, {}, ""},
        TRenderCase{"NonAscii", 1, Utf16Bytes(u"Caf\u00e9 \U0001F600\0"sv), "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
        TRenderCase{"LoneSurrogates", 1, Utf16Bytes(u"a\xD800" u"b\xDC00\0"sv), "a\xED\xA0\x80" "b\xED\xB0\x80"},
        TRenderCase{"ExpandableNotExpanded", 2, Utf16Bytes(u"%SystemRoot%\\x\0"sv), "%SystemRoot%\\x"},
        TRenderCase{"Link", 6, Utf16Bytes(u"\\Registry\\Machine\\Software"sv), "\\Registry\\Machine\\Software"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each piece ends with a NUL and one more NUL ends the list; the pieces are joined with " | ". In
// "a\0\0b\0\0" the pieces are "a", an empty one and "b", so two separators stand with nothing
// between them. A single NUL is the list end alone and gives empty text.
INSTANTIATE_TEST_SUITE_P(
    MultiStrings, RenderRegDataTest,
    ::testing::Values(
        TRenderCase{"TwoPieces", 7, Utf16Bytes(u"a\0b\0\0"sv), "a | b"},
        TRenderCase{"InnerEmptyPieceStays", 7, Utf16Bytes(u"a\0\0b\0\0"sv), "a |  | b"},
        TRenderCase{"LeadingEmptyPieceStays", 7, Utf16Bytes(u"\0a\0\0"sv), " | a"},
        TRenderCase{"EmptyList", 7, Utf16Bytes(u"\0"sv), ""},
        TRenderCase{"EscapedPerPiece", 7, Utf16Bytes(u"a\tb\0c\r\0\0"sv), "a\\tb | c\\r"},
        TRenderCase{"LoneSurrogatePiece", 7, Utf16Bytes(u"\xDBFF\0x\0\0"sv), "\xED\xAF\xBF | x"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The hex shows the stored bits at full width and the decimal in brackets reads them as signed, so
// FF FF FF FF gives -1. Types 4 and 11 take the lowest byte first: 01 to 08 reads as
// 0x0807060504030201. Type 5 takes the highest first, so 00 00 01 2A is 0x12A, or 298. Two bytes
// are too few for type 4 and fall back to the dump.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RenderRegDataTest,
    ::testing::Values(
        TRenderCase{"Dword", 4, Bytes({0x2A, 0, 0, 0}), "0x0000002A (42)"},
        TRenderCase{"DwordAllOnesIsSigned", 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "0xFFFFFFFF (-1)"},
        TRenderCase{"DwordMinimum", 4, Bytes({0, 0, 0, 0x80}), "0x80000000 (-2147483648)"},
        TRenderCase{"DwordShortIsHexDump", 4, Bytes({0x01, 0x02}), "01 02"},
        TRenderCase{"DwordEmpty", 4, {}, ""},
        TRenderCase{"BigEndian", 5, Bytes({0, 0, 0x01, 0x2A}), "0x0000012A (298)"},
        TRenderCase{"BigEndianAllOnes", 5, Bytes({0xFF, 0xFF, 0xFF, 0xFE}), "0xFFFFFFFE (-2)"},
        TRenderCase{"Qword", 11, Bytes({0x2A, 0, 0, 0, 0, 0, 0, 0}), "0x000000000000002A (42)"},
        TRenderCase{"QwordHighBits", 11, Bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}),
                    "0x0807060504030201 (578437695752307201)"},
        TRenderCase{"QwordAllOnes", 11, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                    "0xFFFFFFFFFFFFFFFF (-1)"},
        TRenderCase{"QwordMinimum", 11, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80}),
                    "0x8000000000000000 (-9223372036854775808)"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Data that is not well-formed for its type: the text, then every byte, so that no two such
// values read alike (the old texts dropped NULs, odd bytes, terminators and surplus number bytes).
INSTANTIATE_TEST_SUITE_P(
    Malformed, RenderRegDataTest,
    ::testing::Values(
        TRenderCase{"SzInnerNul", 1, Utf16Bytes(u"a\0b"sv), "ab [bytes: 61 00 00 00 62 00]"},
        TRenderCase{"SzTwoTerminators", 1, Utf16Bytes(u"a\0\0"sv), "a [bytes: 61 00 00 00 00 00]"},
        TRenderCase{"SzOddByteCount", 1, Plus(Utf16Bytes(u"ab"), {0x63}), "ab [bytes: 61 00 62 00 63]"},
        TRenderCase{"SzOddByteCountAfterTerminator", 1, Plus(Utf16Bytes(u"ab\0"sv), {0x63}),
                    "ab [bytes: 61 00 62 00 00 00 63]"},
        TRenderCase{"SzSingleByte", 1, Bytes({0x41}), "[bytes: 41]"},
        TRenderCase{"SzControlEscapedBeforeBytes", 2, Utf16Bytes(u"\t\0x"sv), "\\tx [bytes: 09 00 00 00 78 00]"},
        TRenderCase{"MultiNoTerminator", 7, Utf16Bytes(u"a\0b"sv), "a | b [bytes: 61 00 00 00 62 00]"},
        TRenderCase{"MultiOneNulMissing", 7, Utf16Bytes(u"a\0"sv), "a [bytes: 61 00 00 00]"},
        TRenderCase{"MultiTrailingEmptyPiece", 7, Utf16Bytes(u"a\0\0\0"sv), "a [bytes: 61 00 00 00 00 00 00 00]"},
        TRenderCase{"MultiTwoNuls", 7, Utf16Bytes(u"\0\0"sv), "[bytes: 00 00 00 00]"},
        TRenderCase{"MultiNoBytes", 7, {}, "[bytes: ]"},
        TRenderCase{"MultiOddByteCount", 7, Plus(Utf16Bytes(u"a\0b\0\0"sv), {0x63}),
                    "a | b [bytes: 61 00 00 00 62 00 00 00 00 00 63]"},
        TRenderCase{"DwordLong", 4, Bytes({0x2A, 0, 0, 0, 0xFF}), "2A 00 00 00 FF"},
        TRenderCase{"BigEndianShort", 5, Bytes({0x01, 0x02, 0x03}), "01 02 03"},
        TRenderCase{"BigEndianLong", 5, Bytes({0, 0, 0, 1, 2}), "00 00 00 01 02"},
        TRenderCase{"BigEndianEmpty", 5, {}, ""},
        TRenderCase{"QwordShort", 11, Bytes({1, 2, 3, 4, 5, 6, 7}), "01 02 03 04 05 06 07"},
        TRenderCase{"QwordLong", 11, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 9}), "01 00 00 00 00 00 00 00 09"},
        TRenderCase{"QwordEmpty", 11, {}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Types without a text or number form give two uppercase digits per byte, with one space between.
// Type 0 holding 61 00 stays a dump although the same bytes would read as "a" in a string type.
INSTANTIATE_TEST_SUITE_P(
    HexDumps, RenderRegDataTest,
    ::testing::Values(TRenderCase{"BinaryEmpty", 3, {}, ""},
                      TRenderCase{"Binary", 3, Bytes({0x00, 0xFF}), "00 FF"},
                      TRenderCase{"BinaryOneByte", 3, Bytes({0xA5}), "A5"},
                      TRenderCase{"None", 0, Bytes({0x61, 0x00}), "61 00"},
                      TRenderCase{"ResourceList", 8, Bytes({1, 2, 3}), "01 02 03"},
                      TRenderCase{"FullResourceDescriptor", 9, Bytes({0x10}), "10"},
                      TRenderCase{"ResourceRequirementsList", 10, Bytes({0xDE, 0xAD}), "DE AD"},
                      TRenderCase{"UnknownType", 0x12345, Bytes({0xBE, 0xEF}), "BE EF"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Runs through 0 to 255 in order, so the text starts "00 01" and ends "FE FF". Bytes from 0x80 up
// would show a sign extension, and low ones a lost leading zero.
TEST(RenderRegData, HexDumpCoversEveryByteValue) {
  std::vector<uint8_t> bytes;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    bytes.push_back(static_cast<uint8_t>(b));
    // Two digits and the terminating NUL need three of the four characters.
    char pair[4];
    std::snprintf(pair, sizeof pair, "%.2X", b);
    // The space goes before each byte but the first, which leaves none at either end.
    if (b > 0) expected += ' ';
    expected += pair;
  }
  EXPECT_EQ(RenderRegData(kRegBinary, bytes), expected);
}

// The input is 16383 units, or 32766 bytes, plus a two-byte terminator: 32768 in total. Each
// character becomes two UTF-8 bytes, so a cut at some buffer size or a count of units taken for
// bytes would change the result.
TEST(RenderRegData, LongStringKeepsEveryCharacter) {
  const std::u16string text(16383, u'\u00e9');
  std::vector<uint8_t> bytes = Utf16Bytes(text);
  // Two zero bytes make one UTF-16 NUL; a single one would leave an odd count and turn the value
  // into a malformed one.
  bytes.push_back(0);
  bytes.push_back(0);
  std::string expected;
  for (std::size_t i = 0; i < text.size(); ++i) expected += "\xC3\xA9";
  EXPECT_EQ(RenderRegData(kRegSz, bytes), expected);
}

// Registry data of one type as a byte string, the form of the shared table.
struct TData {
  // Used only in failure messages, which is why some later tests leave it empty.
  std::string Label;
  uint32_t Type;
  // A std::string holds embedded NULs, and its comparison covers the full length, so values that
  // differ only in trailing zeros count as different.
  std::string Bytes;
};

// Passes pointer and length, not a C string, so NULs inside the data reach the renderer.
std::string Render(const TData& data) {
  return RenderRegData(data.Type, reinterpret_cast<const uint8_t*>(data.Bytes.data()), data.Bytes.size());
}

// ASCII text as little-endian UTF-16 units, with a terminator when asked.
std::string AsciiUtf16(std::string_view text, bool terminated) {
  std::string bytes;
  // Appends the character and a zero high byte, which is the right UTF-16 form for ASCII only. The
  // list form of += keeps the zero.
  for (char c : text) bytes += {c, '\0'};
  if (terminated) bytes += std::string(2, '\0');
  return bytes;
}

// The comparer sees a change exactly when the stored text changes, so two different byte
// strings of one type must never read alike: the shared hard values (all malformed), the
// well-formed data beside them, and well-formed texts that spell out a malformed value's text.
TEST(RenderRegData, DifferentBytesOfOneTypeNeverReadAlike) {
  std::vector<TData> all;
  for (const test::THardValue& value : test::HardValues()) all.push_back({value.Label, value.Type, value.Bytes});
  // Fixed before the loop appends to the same vector; otherwise the loop would also visit the
  // entries it has just added.
  const std::size_t hardCount = all.size();
  for (std::size_t i = 0; i < hardCount; ++i) {
    // This reference points into the vector that push_back may reallocate. The new element is
    // built completely from it first, and it must not be used after that call.
    const TData& hard = all[i];
    if ((hard.Type != kRegSz && hard.Type != kRegMultiSz) || Render(hard).find("[bytes: ") == std::string::npos)
      continue;
    // A well-formed value whose text is the malformed one's, as one string.
    all.push_back({std::string(hard.Label) + "_spelled_out", hard.Type,
                   AsciiUtf16(Render(hard), true) + (hard.Type == kRegMultiSz ? std::string(2, '\0') : "")});
  }
  const std::string nul(2, '\0');
  // The explicit lengths keep the zero bytes of the numbers. "abc" appears only with its
  // terminator: an unterminated twin has other bytes but the same text, as the next test expects,
  // and would fail the comparison below.
  all.insert(all.end(), {
                            {"SZ_abc", 1, AsciiUtf16("abc", true)},
                            {"SZ_empty", 1, ""},
                            {"SZ_a_b_apart", 1, AsciiUtf16("a b", true)},
                            {"MULTI_SZ_empty_list", 7, nul},
                            {"MULTI_SZ_one", 7, AsciiUtf16("ab", true) + nul},
                            {"MULTI_SZ_inner_empty", 7, AsciiUtf16("a", true) + nul + AsciiUtf16("b", true) + nul},
                            {"DWORD", 4, std::string("\x01\x00\x00\x00", 4)},
                            {"DWORD_BE", 5, std::string("\x01\x02\x03\x04", 4)},
                            {"QWORD", 11, std::string("\x01\0\0\0\0\0\0\0", 8)},
                            {"BINARY_3", 3, std::string("\x01\x02\x03", 3)},
                        });
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      // Only pairs of one type with different bytes have to differ; equal bytes naturally give
      // equal text.
      if (all[i].Type != all[j].Type || all[i].Bytes == all[j].Bytes) continue;
      EXPECT_NE(Render(all[i]), Render(all[j])) << all[i].Label << " and " << all[j].Label;
    }
}

// The one pair kept alike on purpose: every program reads a string the same with and without
// its terminator, and both forms are common, so the text (and every stored snapshot) stays.
TEST(RenderRegData, AStringReadsTheSameWithOrWithoutItsTerminator) {
  EXPECT_EQ(Render({"", kRegSz, AsciiUtf16("ab", false)}), "ab");
  EXPECT_EQ(Render({"", kRegSz, AsciiUtf16("ab", true)}), "ab");
}

// A well-formed string may hold the very text that a malformed one renders to. It then gets a dump
// of its own bytes, so the two still differ. Each text in the closing list breaks the pattern: a
// single digit, no closing bracket, letters that are not hex, a doubled space, lowercase hex, or
// no byte part.
TEST(RenderRegData, AWellFormedStringThatEndsLikeBytesGetsItsOwnBytes) {
  // The explicit length 3 keeps the NUL between "a" and "b", which is what makes this value
  // malformed.
  const std::string malformed = Render({"", kRegSz, AsciiUtf16(std::string("a\0b", 3), false)});
  // An assertion that stops the test, because the steps below are built from this text.
  ASSERT_EQ(malformed, "ab [bytes: 61 00 00 00 62 00]");
  const std::string spelled = AsciiUtf16(malformed, true);
  std::string dump;
  // Rebuilds the expected dump independently of the renderer, with a space before each byte but
  // the first.
  for (unsigned char b : spelled) dump += (dump.empty() ? "" : " ") + Format("%.2X", b);
  EXPECT_EQ(Render({"", kRegSz, spelled}), malformed + " [bytes: " + dump + "]");
  // Texts that only look partly like it keep their text.
  for (const char* text : {"ab [bytes: 6]", "ab [bytes: 61 00", "[bytes: zz]", "ab [bytes: 61  00]", "ab [bytes: 6a]",
                           "[bytes]"})
    EXPECT_EQ(Render({"", kRegSz, AsciiUtf16(text, true)}), text);
}

}  // namespace
}  // namespace hx
