#include <gtest/gtest.h>

#include <cstdio>

#include "model/uUtil.h"
#include "uModelTestSupport.h"

namespace hx {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using test::Bytes;
using test::Utf16Bytes;

struct TRenderCase {
  const char* Name;
  uint32_t Type;
  std::vector<uint8_t> Data;
  std::string Expected;
};

std::vector<uint8_t> Plus(std::vector<uint8_t> bytes, std::initializer_list<int> more) {
  for (int b : more) bytes.push_back(static_cast<uint8_t>(b));
  return bytes;
}

class RenderRegDataTest : public ::testing::TestWithParam<TRenderCase> {};

TEST_P(RenderRegDataTest, RendersAsStored) {
  const TRenderCase& c = GetParam();
  EXPECT_EQ(RenderRegData(c.Type, c.Data), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, RenderRegDataTest,
    ::testing::Values(
        TRenderCase{"Terminated", 1, Utf16Bytes(u"abc\0"sv), "abc"},
        TRenderCase{"InnerNulNoTerminator", 1, Utf16Bytes(u"a\0b"sv), "ab"},
        TRenderCase{"Tab", 1, Utf16Bytes(u"a\tb\0"sv), "a\\tb"},
        TRenderCase{"CrLfAndOtherControls", 1, Utf16Bytes(u"1\r\n2\x01\x1F\0"sv), "1\\r\\n2\\x01\\x1F"},
        TRenderCase{"TwoTerminators", 1, Utf16Bytes(u"a\0\0"sv), "a"},
        TRenderCase{"OddByteCountLosesLastByte", 1, Plus(Utf16Bytes(u"ab"), {0x63}), "ab"},
        TRenderCase{"OddByteCountAfterTerminator", 1, Plus(Utf16Bytes(u"ab\0"sv), {0x63}), "ab"},
        TRenderCase{"OnlyTerminator", 1, Bytes({0, 0}), ""},
        TRenderCase{"SingleByte", 1, Bytes({0x41}), ""},
        TRenderCase{"NoBytes", 1, {}, ""},
        TRenderCase{"NonAscii", 1, Utf16Bytes(u"Caf\u00e9 \U0001F600\0"sv), "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
        TRenderCase{"LoneSurrogates", 1, Utf16Bytes(u"a\xD800" u"b\xDC00\0"sv), "a\xED\xA0\x80" "b\xED\xB0\x80"},
        TRenderCase{"ExpandableNotExpanded", 2, Utf16Bytes(u"%SystemRoot%\\x\0"sv), "%SystemRoot%\\x"},
        TRenderCase{"Link", 6, Utf16Bytes(u"\\Registry\\Machine\\Software"sv), "\\Registry\\Machine\\Software"}),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    MultiStrings, RenderRegDataTest,
    ::testing::Values(
        TRenderCase{"TwoPieces", 7, Utf16Bytes(u"a\0b\0\0"sv), "a | b"},
        TRenderCase{"InnerEmptyPieceStays", 7, Utf16Bytes(u"a\0\0b\0\0"sv), "a |  | b"},
        TRenderCase{"LeadingEmptyPieceStays", 7, Utf16Bytes(u"\0a\0\0"sv), " | a"},
        TRenderCase{"NoTerminator", 7, Utf16Bytes(u"a\0b"sv), "a | b"},
        TRenderCase{"OnlyNuls", 7, Utf16Bytes(u"\0\0"sv), ""},
        TRenderCase{"NoBytes", 7, {}, ""},
        TRenderCase{"EscapedPerPiece", 7, Utf16Bytes(u"a\tb\0c\r\0\0"sv), "a\\tb | c\\r"},
        TRenderCase{"OddByteCount", 7, Plus(Utf16Bytes(u"a\0b\0"sv), {0x63}), "a | b"},
        TRenderCase{"LoneSurrogatePiece", 7, Utf16Bytes(u"\xDBFF\0x\0\0"sv), "\xED\xAF\xBF | x"}),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Numbers, RenderRegDataTest,
    ::testing::Values(
        TRenderCase{"Dword", 4, Bytes({0x2A, 0, 0, 0}), "0x0000002A (42)"},
        TRenderCase{"DwordAllOnesIsSigned", 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "0xFFFFFFFF (-1)"},
        TRenderCase{"DwordMinimum", 4, Bytes({0, 0, 0, 0x80}), "0x80000000 (-2147483648)"},
        TRenderCase{"DwordExtraBytesIgnored", 4, Bytes({0x2A, 0, 0, 0, 0xFF}), "0x0000002A (42)"},
        TRenderCase{"DwordShortIsHexDump", 4, Bytes({0x01, 0x02}), "01 02"},
        TRenderCase{"DwordEmpty", 4, {}, ""},
        TRenderCase{"BigEndian", 5, Bytes({0, 0, 0x01, 0x2A}), "0x0000012A (298)"},
        TRenderCase{"BigEndianAllOnes", 5, Bytes({0xFF, 0xFF, 0xFF, 0xFE}), "0xFFFFFFFE (-2)"},
        TRenderCase{"BigEndianShortIsEmpty", 5, Bytes({0x01, 0x02, 0x03}), ""},
        TRenderCase{"Qword", 11, Bytes({0x2A, 0, 0, 0, 0, 0, 0, 0}), "0x000000000000002A (42)"},
        TRenderCase{"QwordHighBits", 11, Bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}),
                    "0x0807060504030201 (578437695752307201)"},
        TRenderCase{"QwordAllOnes", 11, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                    "0xFFFFFFFFFFFFFFFF (-1)"},
        TRenderCase{"QwordMinimum", 11, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80}),
                    "0x8000000000000000 (-9223372036854775808)"},
        TRenderCase{"QwordShortIsEmpty", 11, Bytes({1, 2, 3, 4, 5, 6, 7}), ""}),
    [](const auto& info) { return std::string(info.param.Name); });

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

TEST(RenderRegData, HexDumpCoversEveryByteValue) {
  std::vector<uint8_t> bytes;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    bytes.push_back(static_cast<uint8_t>(b));
    char pair[4];
    std::snprintf(pair, sizeof pair, "%.2X", b);
    if (b > 0) expected += ' ';
    expected += pair;
  }
  EXPECT_EQ(RenderRegData(kRegBinary, bytes), expected);
}

TEST(RenderRegData, LongStringKeepsEveryCharacter) {
  const std::u16string text(16383, u'\u00e9');
  std::vector<uint8_t> bytes = Utf16Bytes(text);
  bytes.push_back(0);
  bytes.push_back(0);
  std::string expected;
  for (std::size_t i = 0; i < text.size(); ++i) expected += "\xC3\xA9";
  EXPECT_EQ(RenderRegData(kRegSz, bytes), expected);
}

}  // namespace
}  // namespace hx
