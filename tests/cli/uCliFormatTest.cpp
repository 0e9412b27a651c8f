/*
 * Pins the exact text that the TSV, JSON and console formatters produce. A parameterised suite
 * sends each awkward string through both field escapers, and the plain tests then check whole diff
 * rows and registry hits, where the same escapes must appear inside columns and objects. The row
 * writers append to a string the caller owns, so a test clears it before reusing it. Expected
 * texts are literals, so changing a column name, its order or an escape breaks a test here.
 */
#include "cli/uCliFormat.h"
#include "cli/uCliHitFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace hx {
namespace {

// One table of hard field texts through both forms.
struct TEscapeCase {
  const char* Name;
  std::string Text;
  std::string Tsv;
  // Holds the surrounding quotes too, because JsonString returns a complete JSON literal; even
  // empty text gives two quote characters.
  std::string Json;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TEscapeCase. Failures then show the case name, not raw control bytes.
void PrintTo(const TEscapeCase& c, std::ostream* os) { *os << c.Name; }

class CliEscapeTest : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(CliEscapeTest, TsvAndJson) {
  const TEscapeCase& c = GetParam();
  EXPECT_EQ(TsvField(c.Text), c.Tsv);
  EXPECT_EQ(JsonString(c.Text), c.Json);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliEscapeTest,
    ::testing::Values(
        TEscapeCase{"Empty", "", "", R"("")"},
        TEscapeCase{"Plain", "HKEY_LOCAL_MACHINE\\SOFTWARE", "HKEY_LOCAL_MACHINE\\SOFTWARE",
                    R"("HKEY_LOCAL_MACHINE\\SOFTWARE")"},
        TEscapeCase{"Tab", "a\tb", "a\\tb", R"("a\tb")"},
        TEscapeCase{"CrLf", "line1\r\nline2\n", "line1\\r\\nline2\\n", R"("line1\r\nline2\n")"},
        TEscapeCase{"BackslashBeforeT", "C:\\temp\\new", "C:\\temp\\new", R"("C:\\temp\\new")"},
        TEscapeCase{"Quote", "say \"hi\"", "say \"hi\"", R"("say \"hi\"")"},
        TEscapeCase{"OtherControls", std::string("\x01\b\f\x1F\x7F", 5), R"(\x01\x08\x0C\x1F\x7F)",
                    R"("\u0001\b\f\u001F\u007F")"},
        TEscapeCase{"EmbeddedNul", std::string("a\0b", 3), R"(a\0b)", R"("a\u0000b")"},
        TEscapeCase{"EscapeSequence", "\x1B[31mred\x1B]0;title\x07", R"(\x1B[31mred\x1B]0;title\x07)",
                    R"("\u001B[31mred\u001B]0;title\u0007")"},
        TEscapeCase{"C1Controls", "a\xC2\x9B" "31m\xC2\x80\xC2\xA0", "a\\x9B31m\\x80\xC2\xA0",
                    "\"a\\u009B31m\\u0080\xC2\xA0\""},
        TEscapeCase{"NonAscii", "Gr\xC3\xBC\xC3\x9F \xE2\x9C\x93 \xF0\x9F\x98\x80", "Gr\xC3\xBC\xC3\x9F \xE2\x9C\x93 \xF0\x9F\x98\x80",
                    "\"Gr\xC3\xBC\xC3\x9F \xE2\x9C\x93 \xF0\x9F\x98\x80\""},
        TEscapeCase{"LoneHighSurrogate", "x\xED\xA0\x80y", "x\xED\xA0\x80y", R"("x\uD800y")"},
        TEscapeCase{"LoneLowSurrogateAtEnd", "\xC3\xA9\xED\xBF\xBF", "\xC3\xA9\xED\xBF\xBF", "\"\xC3\xA9\\uDFFF\""},
        TEscapeCase{"ReversedPair", "\xED\xB0\x80\xED\xA0\x80", "\xED\xB0\x80\xED\xA0\x80", R"("\uDC00\uD800")"},
        TEscapeCase{"NotUtf8", "a\xFF" "b", "a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""}),
    [](const ::testing::TestParamInfo<TEscapeCase>& info) { return std::string(info.param.Name); });

// The console's last guard keeps the output's own line ends and tabs and writes out the rest.
TEST(CliFormatTest, ConsoleSafeKeepsLinesAndFieldsOnly) {
  EXPECT_EQ(ConsoleSafe("a\tb\nc\r\nd"), "a\tb\nc\r\nd");
  // The carriage return is written out here because no line feed follows it, unlike the \r\n
  // above. The length 15 counts the NUL and both bytes of C2 9B.
  EXPECT_EQ(ConsoleSafe(std::string("PC\x1B[2J\rname\0\x7F\xC2\x9B", 15)), R"(PC\x1B[2J\rname\0\x7F\x9B)");
  EXPECT_EQ(ConsoleSafe("Stra\xC3\x9F" "e \xED\xA0\x80"), "Stra\xC3\x9F" "e \xED\xA0\x80");
  EXPECT_EQ(ConsoleSafe("\xC2"), "\xC2") << "a cut sequence is not a control";
}

// Old holds a tab and New a line feed, so both writers have to escape inside a full row.
TDiffRow HiddenRow() {
  TDiffRow row(dcRegistry, dkModified, "HKLM", "HKEY_LOCAL_MACHINE\\HARDWARE", "HKEY_LOCAL_MACHINE\\HARDWARE\\X [v]",
               "REG_SZ", "old\tvalue", "new\nvalue");
  row.Hidden = hrBackground;
  row.HideNote = "Hardware list";
  return row;
}

TEST(CliFormatTest, RowsWithAndWithoutTheHideColumns) {
  EXPECT_EQ(DiffTsvHeader(false), "Category\tKind\tGroup\tItem\tType\tOld\tNew\n");
  EXPECT_EQ(DiffTsvHeader(true), "Category\tKind\tGroup\tItem\tType\tOld\tNew\tHidden\tNote\n");
  const TDiffRow row = HiddenRow();
  std::string tsv;
  // The row is hidden, yet a line is still written: the flag chooses columns and does not filter
  // rows.
  AppendDiffTsvLine(tsv, row, false);
  EXPECT_EQ(tsv, "Registry\tModified\tHKEY_LOCAL_MACHINE\\HARDWARE\tHKEY_LOCAL_MACHINE\\HARDWARE\\X [v]\tREG_SZ\t"
                 "old\\tvalue\tnew\\nvalue\n");
  tsv.clear();
  AppendDiffTsvLine(tsv, row, true);
  const std::string tail = "\tnew\\nvalue\tbackground\tHardware list\n";
  // Without this stop, a shorter line would make the unsigned subtraction below wrap round and
  // substr throw.
  ASSERT_GT(tsv.size(), tail.size());
  EXPECT_EQ(tsv.substr(tsv.size() - tail.size()), tail);
  std::string json;
  AppendDiffJsonObject(json, row, true);
  EXPECT_EQ(json, R"({"Category":"Registry","Kind":"Modified","Group":"HKEY_LOCAL_MACHINE\\HARDWARE",)"
                  R"("Item":"HKEY_LOCAL_MACHINE\\HARDWARE\\X [v]","Type":"REG_SZ","Old":"old\tvalue",)"
                  R"("New":"new\nvalue","Hidden":"background","Note":"Hardware list"})");
}

TEST(CliFormatTest, HideReasonWordsAndFixedDates) {
  EXPECT_STREQ(HideReasonWord(hrNone), "none");
  EXPECT_STREQ(HideReasonWord(hrDuplicate), "duplicate");
  EXPECT_STREQ(HideReasonWord(hrBackground), "background");
  EXPECT_STREQ(HideReasonWord(hrHiveLoad), "hiveload");
  // Single digits are padded to two, and the 999 milliseconds are dropped, not rounded up to
  // 09:03:08.
  EXPECT_EQ(FixedDateTimeText(TDateTime{2026, 1, 5, 9, 3, 7, 999}), "2026-01-05 09:03:07");
}

TEST(CliHitFormatTest, KeyAndValueHitsAsTsvAndJson) {
  EXPECT_EQ(HitTsvHeader(), "Rating\tKind\tKey\tValue\tType\tChanged\tProtected\tTicked\tFound in\tReason\tData\n");

  TRegHit key;
  key.KeyPath = "HKEY_CURRENT_USER\\Software\\FooCorp";
  key.MatchedIn = "Key name";
  key.LastWrite = {2025, 3, 4, 5, 6, 7, 8};
  key.Rating = rrLeftover;
  key.Reason = "Settings key for a program that is no longer installed.";
  key.Checked = true;
  std::string tsv;
  AppendHitTsvLine(tsv, key);
  EXPECT_EQ(tsv, "Likely leftover\tkey\tHKEY_CURRENT_USER\\Software\\FooCorp\t\t\t2025-03-04 05:06\tno\tyes\tKey name\t"
                 "Settings key for a program that is no longer installed.\t\n")
      << "a key hit has no type, and the time is cut to the minute";

  // The default value, data with line breaks, a time that could not be read, protected.
  TRegHit value;
  // ValueName and LastWrite stay unset, so the Value and Changed columns must come out empty while
  // their tabs remain.
  value.Kind = hkValue;
  value.KeyPath = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Foo";
  value.ValueType = 7;
  value.DataText = "a\tb | \"c\"\r\n";
  value.MatchedIn = "Data";
  value.Rating = rrLeaveAlone;
  value.Reason = "Windows internal data. Protected: Regedit will probably not be allowed to remove it.";
  value.Locked = true;
  tsv.clear();
  AppendHitTsvLine(tsv, value);
  EXPECT_EQ(tsv, "Leave alone\tvalue\tHKEY_LOCAL_MACHINE\\SOFTWARE\\Foo\t\tREG_MULTI_SZ\t\tyes\tno\tData\t" +
                     value.Reason + "\ta\\tb | \"c\"\\r\\n\n");
  std::string json;
  AppendHitJsonObject(json, value);
  // Protected and Ticked are bare true and false here, where TSV says yes and no. Reason can be
  // spliced in unescaped only because its text has no quote, backslash or control character.
  EXPECT_EQ(json, R"({"Rating":"Leave alone","Kind":"value","Key":"HKEY_LOCAL_MACHINE\\SOFTWARE\\Foo","Value":"",)"
                  R"("Type":"REG_MULTI_SZ","Changed":"","Protected":true,"Ticked":false,"Found in":"Data",)"
                  R"("Reason":")" + value.Reason + R"(","Data":"a\tb | \"c\"\r\n"})");
}

}  // namespace
}  // namespace hx
