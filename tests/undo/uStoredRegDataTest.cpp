/*
 * Checks the way back from the text a snapshot stores for a registry value to the value's bytes.
 * RenderRegData makes the text, and StoredRegDataBytes returns either the bytes or a Doubt that
 * says why they cannot be known. Exact cases must survive the round trip, ambiguous or malformed
 * texts must give a reason and no bytes, and difficult inputs may do either, as long as returned
 * bytes render to the same text again.
 */
#include "undo/uStoredRegData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/uUtil.h"
#include "platform/uRegistryApi.h"
#include "platform/uUnicode.h"
#include "tests/support/uHardInputs.h"

namespace hx {
namespace {

std::vector<uint8_t> Bytes(std::string_view raw) { return {raw.begin(), raw.end()}; }

// The units and a terminating NUL.
std::vector<uint8_t> Sz(std::u16string units) {
  // One NUL ends a string. A list needs a second one, so list cases pass the first in the text:
  // u\"only\\0\" with length 5 becomes only, NUL, NUL.
  units += u'\0';
  std::vector<uint8_t> bytes;
  for (char16_t unit : units) {
    // Low byte first, the order in which Windows stores UTF-16.
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

struct TExactCase {
  const char* Label;
  uint32_t Type;
  std::vector<uint8_t> Data;
};

// Well-formed data of every kind comes back byte for byte from its stored text.
TEST(StoredRegDataTest, WellFormedDataComesBackByteForByte) {
  // Kept out of the literals below, because in u\"a\\xD800b\" the escape would also swallow the b
  // as a hex digit.
  const std::u16string surrogate(1, u'\xD800');
  // Data of the wrong length for its type, such as a dword of two bytes or a qword of nine, must
  // come back at that length and not be padded or cut. \\x1f in lower case can only be typed text,
  // as the escape for a control character is written in upper case.
  const std::vector<TExactCase> cases = {
      {"string", kRegSz, Sz(u"C:\\Program Files\\Vendor\\app.exe")},
      {"empty string", kRegSz, Sz(u"")},
      {"lone surrogate", kRegSz, Sz(u"a" + surrogate + u"b")},
      {"expandable", kRegExpandSz, Sz(u"%ProgramFiles%\\Vendor")},
      {"backslash x lower case", kRegSz, Sz(u"\\x1f and \\q")},
      {"one-string list", kRegMultiSz, Sz(std::u16string(u"only\0", 5))},
      {"empty list", kRegMultiSz, Sz(u"")},
      {"dword", kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"short dword", kRegDword, {0x01, 0x02}},
      {"big-endian dword", kRegDwordBigEndian, {0x00, 0x00, 0x01, 0x02}},
      {"qword", kRegQword, {1, 2, 3, 4, 5, 6, 7, 0x80}},
      {"long qword", kRegQword, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"binary", kRegBinary, {0x00, 0xFF, 0x10}},
      {"empty binary", kRegBinary, {}},
      {"type 99", 99, {0xAB}},
  };
  for (const TExactCase& c : cases) {
    const TStoredRegData restored = StoredRegDataBytes(c.Type, RenderRegData(c.Type, c.Data));
    // An empty Doubt is the sign that the bytes can be relied on; it is checked first because
    // Bytes is empty both for a refusal and for empty data.
    EXPECT_EQ(restored.Doubt, "") << c.Label;
    EXPECT_EQ(restored.Bytes, c.Data) << c.Label;
  }
}

struct TDoubtCase {
  const char* Label;
  uint32_t Type;
  std::string Text;
  const char* Doubt;  // the start of the reason
};

// Texts that two different byte sequences could have been made from, and texts that are no
// rendering at all, give no bytes.
TEST(StoredRegDataTest, AmbiguousTextsGiveNoBytes) {
  // A tab is stored as \\t, so C:\\temp may be typed text or may hold a tab. A number must agree
  // with itself: 0x2A is 42, so the text with 41 is refused. The dump of three bytes is no whole
  // number of 16-bit units.
  const std::vector<TDoubtCase> cases = {
      {"tab or typed", kRegSz, "C:\\temp", "its stored text holds a backslash sequence"},
      {"newline or typed", kRegExpandSz, "a\\nb", "its stored text holds a backslash sequence"},
      {"control escape", kRegSz, "a\\x1Fb", "its stored text holds a backslash sequence"},
      {"NUL escape in a list", kRegMultiSz, "a\\0", "its stored text holds a backslash sequence"},
      {"two strings or one", kRegMultiSz, "a | b", "its stored text joins strings with \" | \""},
      {"malformed string", kRegSz, "ab [bytes: 61 00 62]", "its stored text ends in a list of bytes"},
      {"link", kRegLink, "\\Registry\\Machine\\Software", "it is a symbolic link"},
      {"empty qword", kRegQword, "", "its stored text is empty"},
      {"empty big-endian", kRegDwordBigEndian, "", "its stored text is empty"},
      {"lower-case number", kRegDword, "0x0000002a (42)", "its stored text is not in the form"},
      {"wrong decimal", kRegDword, "0x0000002A (41)", "its stored text is not in the form"},
      {"raw control character", kRegSz, "a\tb", "its stored text is not in the form"},
      {"bad dump", kRegBinary, "0G", "its stored text is not in the form"},
  };
  for (const TDoubtCase& c : cases) {
    const TStoredRegData restored = StoredRegDataBytes(c.Type, c.Text);
    // rfind with position 0 finds the text only at the very start, so this checks how the reason
    // begins without fixing the rest of it.
    EXPECT_EQ(restored.Doubt.rfind(c.Doubt, 0), 0u) << c.Label << ": " << restored.Doubt;
    EXPECT_TRUE(restored.Bytes.empty()) << c.Label;
  }
}

// Whatever the hard data is, bytes given back are shown as the very same text: a snapshot of
// the restored value equals the stored one.
TEST(StoredRegDataTest, HardValuesComeBackAsTheirTextOrNotAtAll) {
  for (const test::THardValue& value : test::HardValues()) {
    const std::string text = RenderRegData(value.Type, Bytes(value.Bytes));
    const TStoredRegData restored = StoredRegDataBytes(value.Type, text);
    // A refusal is a valid outcome for these inputs; only bytes that were given back have to prove
    // themselves.
    if (restored.Doubt.empty()) {
      EXPECT_EQ(RenderRegData(value.Type, restored.Bytes), text) << value.Label;
    }
  }
}

}  // namespace
}  // namespace hx
