/*
 * Checks how a list of differences between two snapshots becomes one HTML page, from single text
 * helpers up to a full comparison of snapshot files on disk. The first tests call the escaping,
 * counting and shortening functions directly. The next group hands hand-made rows to the report
 * writer through a callback, reads the file back as bytes and compares whole lines or searches the
 * text. The last group builds two small snapshots and lets the exporter find and classify the
 * differences itself. A shared fixture fixes the clock, the separators and the target folder, so
 * expected lines can be written out literally. Failure tests check as well that temporary files
 * vanish and that earlier files beside or under the target name survive.
 */
#include "compare/uDiffExport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compare/uReportText.h"
#include "model/uUtil.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "snapshot/uSnapshotBuilder.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

// Three bytes long, which is why the report text is compared and then cut at offset 3.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The replacement character in UTF-8. The escaping functions put one in place of each byte or lone
// surrogate they cannot keep.
constexpr const char* kFffd = "\xEF\xBF\xBD";
constexpr const char* kLoneHigh = "\xED\xA0\x80";  // U+D800 as WTF-8 carries it
constexpr const char* kLoneLow = "\xED\xB3\xBF";   // U+DCFF
// Four bytes but two UTF-16 units, so byte counts and the report's character counts differ for it.
constexpr const char* kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units

// Hidden decides where a row goes: hrNone puts it in the main tables and the summary, while the
// other reasons send it to the background part of the report.
TDiffRow Row(TDiffCategory category, TDiffKind kind, std::string item, std::string type = "REG_SZ",
             std::string oldValue = "", std::string newValue = "", TDiffHideReason hidden = hrNone,
             std::string note = "") {
  TDiffRow row(category, kind, "", "", std::move(item), std::move(type), std::move(oldValue), std::move(newValue));
  row.Hidden = hidden;
  row.HideNote = std::move(note);
  return row;
}

// The type stays REG_SZ whatever the category, so a background row for a file is expected with
// REG_SZ in its type cell.
TDiffRow Background(TDiffCategory category, TDiffKind kind, std::string item, std::string oldValue = "",
                    std::string newValue = "") {
  return Row(category, kind, std::move(item), "REG_SZ", std::move(oldValue), std::move(newValue), hrBackground,
             "Windows background activity");
}

// Rows with hrHiveLoad are counted by hive and never listed, so neither the full item nor the note
// given here should show up in a page.
TDiffRow HiveRow(TDiffKind kind, std::string item) {
  return Row(dcRegistry, kind, std::move(item), "Key", "", "", hrHiveLoad, "loaded once");
}

// Splits at CR LF only; a lone CR or LF stays inside its line. Each line is copied, so the result
// may outlive the text it came from.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2)
    lines.emplace_back(text.substr(start, end - start));
  // After the loop, start stands just behind the last CR LF. For "a\r\nb\r\n" that is 6, the
  // length of the text; an unfinished last line would leave start short of the end.
  EXPECT_EQ(start, text.size()) << "the last line has no CR LF";
  return lines;
}

// Compares whole lines, so a match also proves that nothing stands before or after the expected
// text on that line.
bool Contains(const std::vector<std::string>& lines, std::string_view line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The search resumes one byte after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Occurrences(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Well-formed UTF-8 as a browser requires it: no encoded surrogates, no stray bytes.
bool IsValidUtf8(std::string_view text) {
  // Bytes are read as unsigned because plain char may be signed, and then the comparisons with
  // 0x80 and above would fail.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned c = p[i];
    std::size_t length = 0;
    // The allowed range of the second byte. Four lead bytes narrow it below, because the lead byte
    // alone cannot rule out every forbidden code point.
    unsigned low = 0x80, high = 0xBF;
    if (c < 0x80) {
      length = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      // A smaller second byte would encode a value below U+0800, which has a shorter form.
      if (c == 0xE0) low = 0xA0;
      // Higher second bytes would encode the surrogates U+D800 to U+DFFF, so kLoneHigh (ED A0 80)
      // is rejected here.
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      // As with 0xE0, this shuts out overlong forms, here of values below U+10000.
      if (c == 0xF0) low = 0x90;
      // U+10FFFF is F4 8F BF BF, so a larger second byte would pass the end of Unicode.
      if (c == 0xF4) high = 0x8F;
    } else {
      // Reached for a continuation byte without a lead (0x80 to 0xBF), for 0xC0 and 0xC1, which
      // could only start overlong forms, and for 0xF5 and above.
      return false;
    }
    // Must come before the following bytes are read: a sequence cut off at the end of the text
    // would otherwise be read past its end.
    if (i + length > n) return false;
    if (length > 1 && (p[i + 1] < low || p[i + 1] > high)) return false;
    // From the third byte on there are no special ranges; the top two bits must be 10.
    for (std::size_t k = 2; k < length; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// Both snapshots get the same computer, system and scope, so only the name and the creation time
// tell the two header rows apart.
TSnapshotMeta Meta(std::string name, TDateTime created) {
  TSnapshotMeta meta;
  meta.Name = std::move(name);
  meta.CreatedLocal = created;
  meta.ComputerName = "PC-1";
  meta.OsCaption = "Windows 11 Pro";
  meta.OsVersion = "23H2";
  meta.Architecture = "x64";
  meta.ScopeDescription = "Registry;HKLM;Files;C:\\";
  return meta;
}

// Redirects the platform facts for the length of a test and keeps the text of the last report in
// FText, so a test can search across line ends after looking at single lines.
class DiffExportTest : public ::testing::Test {
protected:
  DiffExportTest() {
    FFacts.Env["LOCALAPPDATA"] = FTemp.Path();
    // A fixed clock makes the footer predictable. The seconds given here do not appear in it.
    FFacts.Now = {2026, 1, 31, 14, 5, 9, 0};
    // The override gets a pointer to FFacts, not a copy, so a test can still change a separator in
    // its own body before it writes a report.
    FOverride = std::make_unique<TPlatformOverride>(nullptr, nullptr, &FFacts);
  }

  std::string Target() const { return FTemp / "report.html"; }

  // Writes the report of the rows and returns its lines (after checking the byte-order mark).
  std::vector<std::string> Report(const std::vector<TDiffRow>& rows, int64_t* total = nullptr,
                                  int64_t rowsInPage = kReportRowsInPage) {
    // The writer calls the lambda to get its rows, and its return value is the number of rows
    // added, background and hive rows included.
    const int64_t written = WriteDifferenceReport(
        Target(), FOlder, FNewer, [&](TReportBody& body) {
          for (const TDiffRow& row : rows) body.Add(row);
        },
        rowsInPage);
    if (total != nullptr) *total = written;
    // The file is read as raw bytes, so the mark and the CR LF line ends are checked as they stand
    // on disk.
    FText = test::ReadFileBytes(Target());
    EXPECT_EQ(FText.substr(0, 3), kBom);
    // The page is put together from more than one file. A second mark would mean that one of them
    // was copied in from its very start.
    EXPECT_EQ(Occurrences(FText, kBom), 1u) << "a part file's mark was copied into the page";
    EXPECT_TRUE(IsValidUtf8(FText));
    ExpectOnlyTarget();
    // Skips the mark, so that index 0 is the doctype line.
    return SplitLines(std::string_view(FText).substr(3));
  }

  // Looks only at the three temporary names and says nothing about the target, so it serves after
  // a success and after a failure alike.
  void ExpectOnlyTarget() const {
    for (const char* suffix : {".part", ".part2", ".tmp"}) EXPECT_FALSE(FileExists(Target() + suffix)) << suffix;
  }
  void ExpectNothingLeft() const {
    EXPECT_FALSE(FileExists(Target()));
    ExpectOnlyTarget();
  }

  test::TTempFolder FTemp;
  // Declared before FOverride and therefore destroyed after it, so the pointer the override was
  // given stays valid as long as the override exists.
  TMemSystemFacts FFacts;
  std::unique_ptr<TPlatformOverride> FOverride;
  TSnapshotMeta FOlder = Meta("Before", {2026, 1, 2, 3, 4, 5, 0});
  TSnapshotMeta FNewer = Meta("After", {2026, 1, 3, 17, 30, 0, 0});
  std::string FText;
};

TEST(ReportTextTest, EscapesTheFiveCharactersAndKeepsTheRest) {
  // The members are std::string rather than char pointers, so a text with a NUL inside keeps its
  // full length.
  struct TCase {
    std::string Text;
    std::string Expected;
  };
  // Replacement goes byte by byte for malformed input: FF C0 80 gives three replacement characters
  // and a sequence cut after E2 82 gives two. A high and a low surrogate encoded separately are
  // not joined into one character but give two. An existing "&amp;" is escaped again, so the
  // reader sees the text as it was.
  const TCase cases[] = {
      {"", ""},
      {"plain C:\\Windows\\x.dll", "plain C:\\Windows\\x.dll"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a&b &amp;", "a&amp;b &amp;amp;"},
      {"\"double\" 'single'", "&quot;double&quot; &#39;single&#39;"},
      {"line\r\nnext\ttab", "line\r\nnext\ttab"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
      {"caf\xC3\xA9 \xE2\x82\xAC " + std::string(kEmoji), "caf\xC3\xA9 \xE2\x82\xAC " + std::string(kEmoji)},
      {std::string("a") + kLoneHigh + "b", std::string("a") + kFffd + "b"},
      {std::string(kLoneLow) + "<", std::string(kFffd) + "&lt;"},
      {std::string(kLoneHigh) + kLoneLow, std::string(kFffd) + kFffd},
      {"\xFF\xC0\x80", std::string(kFffd) + kFffd + kFffd},
      {"cut \xE2\x82", std::string("cut ") + kFffd + kFffd},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(HtmlEscape(c.Text), c.Expected) << c.Text;
    // Checks the rule itself besides the expected text: whatever goes in, valid UTF-8 comes out.
    EXPECT_TRUE(IsValidUtf8(HtmlEscape(c.Text))) << c.Text;
  }
}

// The rows' data stands inside script elements: nothing in it may end one or start a comment
// there, and the page stays valid UTF-8; what the page reads back is the text.
TEST(ReportTextTest, JsonEscapingKeepsScriptElementsClosedAndReadsBack) {
  // ReadBack is filled only where escaping loses information, that is, where broken input was
  // replaced. Left empty, it means that the original text must come back.
  struct TCase {
    std::string Text;
    std::string Expected;
    std::string ReadBack;  // when not the text itself
  };
  const TCase cases[] = {
      {"", "", ""},
      {"plain C:\\Windows\\x.dll & 'q'", "plain C:\\\\Windows\\\\x.dll & 'q'", ""},
      {"say \"hi\"", "say \\\"hi\\\"", ""},
      {"</script><!--<script>", "\\u003c/script\\u003e\\u003c!--\\u003cscript\\u003e", ""},
      {"line\r\nnext\ttab", "line\\r\\nnext\\ttab", ""},
      {std::string("nul\0\x01\x1f\x7f", 7), "nul\\u0000\\u0001\\u001f\x7f", ""},
      {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a\\u2028b\\u2029c", ""},
      {"caf\xC3\xA9 " + std::string(kEmoji), "caf\xC3\xA9 " + std::string(kEmoji), ""},
      {std::string("a") + kLoneHigh + "b" + kLoneLow, std::string("a") + kFffd + "b" + kFffd,
       std::string("a") + kFffd + "b" + kFffd},
      {"\xFF\xC0<", std::string(kFffd) + kFffd + "\\u003c", std::string(kFffd) + kFffd + "<"},
  };
  for (const TCase& c : cases) {
    std::string escaped;
    AppendJsonEscaped(escaped, c.Text);
    EXPECT_EQ(escaped, c.Expected) << c.Text;
    EXPECT_TRUE(IsValidUtf8(escaped)) << c.Text;
    std::size_t pos = 0;
    // ReadJsonString starts behind an opening quote, so only the closing one is added. The comma
    // stands for whatever follows in a real array.
    const std::string quoted = escaped + "\",";
    EXPECT_EQ(ReadJsonString(quoted, pos), c.ReadBack.empty() ? c.Text : c.ReadBack) << c.Text;
    // The position ends just behind the closing quote and before the comma. For the empty text,
    // that is 1.
    EXPECT_EQ(pos, escaped.size() + 1);
  }
  for (const test::THardName& name : test::HardNames()) {
    std::string escaped;
    AppendJsonEscaped(escaped, name.Text);
    // The length 5 is given so that the NUL belongs to the searched set; without it, the set would
    // end at "\n".
    EXPECT_EQ(escaped.find_first_of(std::string("<>\r\n\0", 5)), std::string::npos) << name.Label;
    EXPECT_TRUE(IsValidUtf8(escaped)) << name.Label;
  }
}

TEST(ReportTextTest, FormatsCountsWithTheThousandsSeparator) {
  struct TCase {
    int64_t Value;
    const char* Separator;
    const char* Expected;
  };
  // A separator may be longer than one byte, as the no-break space is, or empty, which leaves the
  // digits alone. The minus sign is not a digit of the first group: -12345 gives "-12,345".
  const TCase cases[] = {
      {0, ",", "0"},           {999, ",", "999"},           {1000, ",", "1,000"},
      {1234567, ".", "1.234.567"}, {100001, "\xC2\xA0", "100\xC2\xA0" "001"}, {-12345, ",", "-12,345"},
      {1000000, "", "1000000"},
  };
  for (const TCase& c : cases) EXPECT_EQ(FormatCount(c.Value, c.Separator), c.Expected) << c.Value;
}

TEST(ReportTextTest, ShortensOnlyValuesOver240CharactersCountedInUtf16Units) {
  // The limit itself still passes whole. One character more cuts the value to 200, so a shortened
  // value loses at least 41 characters.
  EXPECT_EQ(ShortenReportValue(std::string(240, 'a'), ","), std::string(240, 'a'));
  EXPECT_EQ(ShortenReportValue(std::string(241, 'a'), ","), std::string(200, 'a') + "... (241 characters in all)");
  // The count in the note is formatted with the same separator as the other counts in the report.
  EXPECT_EQ(ShortenReportValue(std::string(1234567, 'x'), "."), std::string(200, 'x') + "... (1.234.567 characters in all)");

  std::string accents;  // 240 characters in 480 bytes: not shortened
  for (int i = 0; i < 240; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(ShortenReportValue(accents, ","), accents);
  // 200 units of a two-byte character are 400 bytes. Cutting at 200 bytes instead would keep only
  // half of the expected text.
  EXPECT_EQ(ShortenReportValue(accents + "\xC3\xA9", ","), accents.substr(0, 400) + "... (241 characters in all)");

  std::string pairs;  // 121 pairs are 242 units; the first 200 units are 100 whole pairs
  for (int i = 0; i < 121; ++i) pairs += kEmoji;
  // 100 whole pairs of four bytes each are the 400 bytes kept here, and the note counts units: 121
  // times 2 is 242.
  EXPECT_EQ(ShortenReportValue(pairs, ","), pairs.substr(0, 400) + "... (242 characters in all)");

  // One unit more in front and the 200th unit is the first half of a pair: it stays alone and
  // is escaped to U+FFFD, so the page remains valid UTF-8.
  const std::string split = ShortenReportValue("a" + pairs, ",");
  // The "a" and 99 pairs fill 199 units, which is 1 + 396 bytes. The 200th unit is then the first
  // half of the next pair, and 243 is 1 + 242.
  EXPECT_EQ(HtmlEscape(split), "a" + pairs.substr(0, 396) + kFffd + "... (243 characters in all)");
}

TEST_F(DiffExportTest, TwoIdenticalSnapshotsGiveTheEmptyReport) {
  // Starts at a value no report returns, so the zero below must come from the writer.
  int64_t total = -1;
  const std::vector<std::string> lines = Report({}, &total);
  EXPECT_EQ(total, 0);
  // The checks below index into the lines, so the test stops here when the count differs. It is 4
  // head lines, one of style, one of script and 19 for the rest.
  ASSERT_EQ(lines.size(), 25u);
  const std::vector<std::string> head = {
      "<!DOCTYPE html>",
      "<html lang=\"en\"><head><meta charset=\"utf-8\">",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
      "<title>Halvexa changes: Before to After</title>",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), head);
  // For the style and script lines only the two ends are compared, so their content can change
  // without touching this test. Each has to stay on a single line, though.
  EXPECT_EQ(lines[4].substr(0, 12), "<style>body{");
  EXPECT_EQ(lines[4].substr(lines[4].size() - 8), "</style>");
  EXPECT_EQ(lines[5].substr(0, 8), "<script>");
  EXPECT_EQ(lines[5].substr(lines[5].size() - 9), "</script>");
  // All five categories appear in the summary even without a row, as plain names, because there is
  // no section to link to. The filter bar is left out when there is nothing to filter.
  const std::vector<std::string> rest = {
      "</head><body>",
      "<h1>Halvexa changes: Before to After</h1>",
      "<div class=\"sub\">Changes from the older snapshot to the newer one.</div>",
      "<div class=\"card\"><table class=\"info\">",
      "<tr><td>Older snapshot</td><td><b>Before</b> &middot; 2026-01-02 03:04:05 &middot; PC-1 &middot; Windows 11 "
      "Pro 23H2 x64<br><span class=\"sub\">Scope: Registry;HKLM;Files;C:\\</span></td></tr>",
      "<tr><td>Newer snapshot</td><td><b>After</b> &middot; 2026-01-03 17:30:00 &middot; PC-1 &middot; Windows 11 "
      "Pro 23H2 x64<br><span class=\"sub\">Scope: Registry;HKLM;Files;C:\\</span></td></tr>",
      "</table></div>",
      "<div class=\"card\"><table><thead><tr><th>Category</th><th class=\"num\">Added</th><th class=\"num\">Removed"
      "</th><th class=\"num\">Modified</th><th class=\"num\">Total</th></tr></thead><tbody>",
      "<tr><td>Files</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">"
      "<b>0</b></td></tr>",
      "<tr><td>Registry</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">"
      "<b>0</b></td></tr>",
      "<tr><td>Programs</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">"
      "<b>0</b></td></tr>",
      "<tr><td>Services</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">"
      "<b>0</b></td></tr>",
      "<tr><td>Drivers</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">"
      "<b>0</b></td></tr>",
      "<tr><td><b>All</b></td><td></td><td></td><td></td><td class=\"num\"><b>0</b></td></tr>",
      "</tbody></table>",
      "</div>",
      "<div class=\"card\">No differences were found.</div>",
      "<footer>Generated by Halvexa 1.1.0 on 2026-01-31 14:05.</footer>",
      "</body></html>",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), rest);
}

TEST_F(DiffExportTest, FooterAndCreationTimesUseTheUsersTimeSeparator) {
  // Set after the fixture's constructor has run and still takes effect, since the override reads
  // FFacts through its pointer.
  FFacts.TimeSep = ".";
  const std::vector<std::string> lines = Report({});
  // The footer is the last line but one, ahead of the closing tags.
  EXPECT_EQ(lines[lines.size() - 2], "<footer>Generated by Halvexa 1.1.0 on 2026-01-31 14.05.</footer>");
  // Index 10 is the row of the older snapshot. Only the separator between the time parts changes;
  // the date keeps its hyphens.
  EXPECT_NE(lines[10].find("&middot; 2026-01-02 03.04.05 &middot;"), std::string::npos) << lines[10];
}

TEST_F(DiffExportTest, ListedRowsFormOneTablePerCategoryAndAreCountedInTheSummary) {
  // Differs from the default separator, so a count that was formatted without the user's setting
  // would be noticed.
  FFacts.Thousand = ".";
  std::vector<TDiffRow> rows = {
      Row(dcFiles, dkAdded, "C:\\new.txt", "File", "", "1.0 KB | 2026-01-03 10:00:00 | Attr 0x20"),
      Row(dcFiles, dkModified, "C:\\changed.txt", "File", "1 B", "2 B"),
      Row(dcRegistry, dkRemoved, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone", "Key"),
  };
  // Brings the registry to 1000 added and 1 removed, so that the summary needs the separator:
  // 1.000 and 1.001. With two files and one driver, the whole is 1004.
  for (int i = 0; i < 1000; ++i) rows.push_back(Row(dcRegistry, dkAdded, "HKEY_CURRENT_USER\\K" + std::to_string(i)));
  rows.push_back(Row(dcDrivers, dkModified, "disk", "Driver", "Name: disk | Image: a", "Name: disk | Image: b"));
  int64_t total = 0;
  const std::vector<std::string> lines = Report(rows, &total);
  EXPECT_EQ(total, 1004);

  // A category with listed rows links to its heading; Programs, which has none, stays plain text.
  EXPECT_TRUE(Contains(lines,
                       "<tr><td><a href=\"#files\">Files</a></td><td class=\"num\">1</td><td class=\"num\">0</td><td "
                       "class=\"num\">1</td><td class=\"num\"><b>2</b></td></tr>"));
  EXPECT_TRUE(Contains(lines,
                       "<tr><td><a href=\"#registry\">Registry</a></td><td class=\"num\">1.000</td><td "
                       "class=\"num\">1</td><td class=\"num\">0</td><td class=\"num\"><b>1.001</b></td></tr>"));
  EXPECT_TRUE(Contains(lines,
                       "<tr><td>Programs</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td>"
                       "<td class=\"num\"><b>0</b></td></tr>"));
  EXPECT_TRUE(Contains(lines, "<tr><td><b>All</b></td><td></td><td></td><td></td><td class=\"num\"><b>1.004</b></td></tr>"));

  const std::string tableHead =
      "<div class=\"card\"><table class=\"d\"><thead><tr><th>Change</th><th>Item</th><th>Type</th><th>Old value</th>"
      "<th>New value</th></tr></thead><tbody>";
  EXPECT_TRUE(Contains(lines, "<h2 id=\"files\">Files</h2>"));
  EXPECT_TRUE(Contains(lines, "<h2 id=\"registry\">Registry</h2>"));
  EXPECT_TRUE(Contains(lines, "<h2 id=\"drivers\">Drivers</h2>"));
  // One table for each of the three categories that have rows. Programs and Services get neither a
  // heading nor an empty table.
  EXPECT_EQ(Occurrences(FText, tableHead), 3u);
  EXPECT_EQ(Occurrences(FText, "</tbody></table></div>"), 3u);
  EXPECT_TRUE(Contains(lines,
                       "<tr class=\"add\"><td class=\"k\">Added</td><td class=\"i\">C:\\new.txt</td><td>File</td><td "
                       "class=\"v\"></td><td class=\"v\">1.0 KB | 2026-01-03 10:00:00 | Attr 0x20</td></tr>"));
  EXPECT_TRUE(Contains(lines,
                       "<tr class=\"rem\"><td class=\"k\">Removed</td><td class=\"i\">HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone"
                       "</td><td>Key</td><td class=\"v\"></td><td class=\"v\"></td></tr>"));
  EXPECT_TRUE(Contains(lines,
                       "<tr class=\"mod\"><td class=\"k\">Modified</td><td class=\"i\">disk</td><td>Driver</td><td "
                       "class=\"v\">Name: disk | Image: a</td><td class=\"v\">Name: disk | Image: b</td></tr>"));

  // The tables follow the filter bar in production order; nothing is said about background rows.
  const std::size_t bar = FText.find("<div class=\"tools\">");
  ASSERT_NE(bar, std::string::npos);
  // A missing heading gives npos, which is larger than any position and would pass this
  // comparison. That the headings exist is settled by the line checks above.
  EXPECT_LT(bar, FText.find("<h2 id=\"files\">"));
  EXPECT_LT(FText.find("<h2 id=\"files\">"), FText.find("<h2 id=\"registry\">"));
  EXPECT_LT(FText.find("<h2 id=\"registry\">"), FText.find("<h2 id=\"drivers\">"));
  // With no background rows, the sentence under the summary and the folding section must both be
  // absent, and so must the two messages for reports without listed rows.
  EXPECT_EQ(FText.find("Not counted above"), std::string::npos);
  EXPECT_EQ(FText.find("<details"), std::string::npos);
  EXPECT_EQ(FText.find("<div class=\"card\">No differences"), std::string::npos);
  EXPECT_EQ(FText.find("<div class=\"card\">Every difference"), std::string::npos);
  EXPECT_EQ(FText.find("This report is large"), std::string::npos);
}

TEST_F(DiffExportTest, OnlyBackgroundChangesAreListedAtTheEndAndNotLinked) {
  // One row for each hide reason. The first two are listed in the background section, while the
  // hive row only adds to its count.
  const std::vector<TDiffRow> rows = {
      Background(dcFiles, dkModified, "C:\\Windows\\Temp\\x.log", "1 B", "2 B"),
      Row(dcRegistry, dkAdded, "HKEY_CLASSES_ROOT\\.abc", "Key", "", "", hrDuplicate,
          "Also listed under HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes"),
      HiveRow(dkAdded, "HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase"),
  };
  int64_t total = 0;
  const std::vector<std::string> lines = Report(rows, &total);
  EXPECT_EQ(total, 3);

  // Background rows leave the summary at zero, though the returned total counts them.
  EXPECT_TRUE(Contains(lines,
                       "<tr><td>Files</td><td class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">0</td><td "
                       "class=\"num\"><b>0</b></td></tr>"));
  // The summary links lead to the main tables only, and these rows have none. Their own headings
  // carry ids that begin with "hidden-".
  EXPECT_EQ(FText.find("<a href=\"#files\">"), std::string::npos);
  EXPECT_EQ(FText.find("<a href=\"#registry\">"), std::string::npos);
  EXPECT_TRUE(Contains(lines,
                       "<p class=\"sub\">Not counted above: <a href=\"#hidden\">3 background changes</a> that Windows "
                       "makes on its own, or keys listed twice under another registry path. They are at the end of "
                       "this report.</p>"));
  EXPECT_TRUE(Contains(lines,
                       "<div class=\"tools\"><input type=\"search\" id=\"q\" placeholder=\"Filter rows\" "
                       "oninput=\"f()\"><label><input type=\"checkbox\" id=\"ca\" checked onchange=\"run()\"> Added"
                       "</label><label><input type=\"checkbox\" id=\"cr\" checked onchange=\"run()\"> Removed</label>"
                       "<label><input type=\"checkbox\" id=\"cm\" checked onchange=\"run()\"> Modified</label></div>"));
  EXPECT_TRUE(Contains(lines, "<div class=\"card\">Every difference is a background change. They are listed below.</div>"));
  // The 3 is made of two listed rows and one counted hive entry, the same number as in the
  // sentence under the summary.
  EXPECT_TRUE(Contains(lines, "<details class=\"hid\" id=\"hidden\"><summary>Background changes (3)</summary>"));
  EXPECT_TRUE(Contains(lines, "<h2 id=\"hidden-files\">Files</h2>"));
  EXPECT_TRUE(Contains(lines, "<h2 id=\"hidden-registry\">Registry</h2>"));
  // Background tables have a sixth column for the note. There are two of them, for files and for
  // the registry.
  EXPECT_EQ(Occurrences(FText,
                        "<div class=\"card\"><table class=\"d\"><thead><tr><th>Change</th><th>Item</th><th>Type</th>"
                        "<th>Old value</th><th>New value</th><th>Why hidden</th></tr></thead><tbody>"),
            2u);
  EXPECT_TRUE(Contains(lines,
                       "<tr class=\"mod\"><td class=\"k\">Modified</td><td class=\"i\">C:\\Windows\\Temp\\x.log</td><td>"
                       "REG_SZ</td><td class=\"v\">1 B</td><td class=\"v\">2 B</td><td class=\"w\">Windows background "
                       "activity</td></tr>"));
  EXPECT_TRUE(Contains(lines, "</details>"));
  // The message has to stand before the section it points to with "below".
  EXPECT_LT(FText.find("<div class=\"card\">Every difference"), FText.find("<details"));
}

TEST_F(DiffExportTest, RowsOfAOneSidedHiveAreCountedByHiveAndKindButNeverListed) {
  std::vector<TDiffRow> rows;
  // Rows are grouped by the first two parts of the path and the kind of change.
  // "HKEY_LOCAL_MACHINE\DRIVERS\A\B" and its neighbours all count as "HKEY_LOCAL_MACHINE\DRIVERS
  // (added)", however deep the key lies.
  for (const char* key : {"HKEY_LOCAL_MACHINE\\DRIVERS\\A", "HKEY_LOCAL_MACHINE\\DRIVERS\\A\\B", "HKEY_LOCAL_MACHINE\\DRIVERS\\C"})
    rows.push_back(HiveRow(dkAdded, key));
  // Values count like keys, which brings the group from 3 to 5. Their data is marked so that a
  // search can prove it never reaches the page.
  rows.push_back(Row(dcRegistry, dkAdded, "HKEY_LOCAL_MACHINE\\DRIVERS\\A\\Val1", "REG_SZ", "", "secret-1", hrHiveLoad, "x"));
  rows.push_back(Row(dcRegistry, dkAdded, "HKEY_LOCAL_MACHINE\\DRIVERS\\(Default)", "REG_SZ", "", "secret-2", hrHiveLoad, "x"));
  rows.push_back(HiveRow(dkRemoved, "HKEY_LOCAL_MACHINE\\ELAM\\X"));
  // A path of one part has no second part to group by and is counted under the root alone.
  rows.push_back(HiveRow(dkModified, "HKEY_LOCAL_MACHINE"));
  rows.push_back(Row(dcRegistry, dkAdded, "HKEY_CURRENT_USER\\Visible", "Key"));

  // Only shows that the callback ran, since the checks inside it would otherwise pass unnoticed.
  // It is compared with null afterwards and never followed.
  TReportBody* seen = nullptr;
  int64_t total = 0;
  const int64_t written = WriteDifferenceReport(Target(), FOlder, FNewer, [&](TReportBody& body) {
    for (const TDiffRow& row : rows) body.Add(row);
    seen = &body;
    // The counts are already complete here, as the rows are added and before the writer has
    // finished the page: 5 + 1 + 1.
    EXPECT_EQ(body.HiveTotal(), 7);
    EXPECT_EQ(body.HiveCounts(), (THiveCounts{{"HKEY_LOCAL_MACHINE\\DRIVERS (added)", 5},
                                              {"HKEY_LOCAL_MACHINE\\ELAM (removed)", 1},
                                              {"HKEY_LOCAL_MACHINE (modified)", 1}}));
    // Hive rows enter neither list. The one visible key is the only listed row.
    EXPECT_EQ(body.Shown().Total(), 1);
    EXPECT_EQ(body.Hidden().Total(), 0);
  });
  ASSERT_NE(seen, nullptr);
  total = written;
  // The seven hive entries and the one shown row; entries that are counted but not listed belong
  // to the returned total.
  EXPECT_EQ(total, 8);
  // This test calls the writer itself instead of going through Report, so it has to skip the mark
  // on its own.
  const std::vector<std::string> lines = SplitLines(test::ReadFileBytes(Target()).substr(3));
  FText = test::ReadFileBytes(Target());

  EXPECT_TRUE(Contains(lines, "<details class=\"hid\" id=\"hidden\"><summary>Background changes (7)</summary>"));
  EXPECT_TRUE(Contains(lines, "<h2>Registry hives loaded during only one snapshot</h2>"));
  EXPECT_TRUE(Contains(lines,
                       "<div class=\"card\"><p class=\"sub\">Windows loads these parts of the registry only while it "
                       "works with drivers or updates. Each was loaded while one snapshot was taken and not the other, "
                       "so everything in it would otherwise be listed as added or removed. The entries are counted "
                       "here, not listed.</p>"));
  EXPECT_TRUE(Contains(lines, "<table><thead><tr><th>Hive</th><th class=\"num\">Entries</th></tr></thead><tbody>"));
  EXPECT_TRUE(Contains(lines, "<tr><td>HKEY_LOCAL_MACHINE\\DRIVERS (added)</td><td class=\"num\">5</td></tr>"));
  EXPECT_TRUE(Contains(lines, "<tr><td>HKEY_LOCAL_MACHINE\\ELAM (removed)</td><td class=\"num\">1</td></tr>"));
  EXPECT_TRUE(Contains(lines, "<tr><td>HKEY_LOCAL_MACHINE (modified)</td><td class=\"num\">1</td></tr>"));
  EXPECT_EQ(FText.find("secret-"), std::string::npos);
  // Not even the keys below the hive are named, only the hive itself.
  EXPECT_EQ(FText.find("DRIVERS\\A"), std::string::npos);
  // No hidden rows: the hidden section contributes no table.
  EXPECT_EQ(FText.find("Why hidden"), std::string::npos);
  EXPECT_NE(FText.find("<a href=\"#hidden\">7 background changes</a>"), std::string::npos);
}

// Hidden rows keep only the shortened value; a shown one is shortened in its cell and whole in
// a box that opens, so that a value of megabytes does not fill the page.
TEST_F(DiffExportTest, LongValuesAreShortenedAndOnlyShownRowsKeepThemWhole) {
  // Exactly at the limit, so this value must come through unshortened in both rows.
  const std::string v240(240, 'q');
  // The "<" is the 241st character. It shows that length is measured before escaping (241, not
  // 244) and that the tail is present only where the whole value is kept.
  const std::string v241 = std::string(240, 'r') + "<";
  const std::vector<TDiffRow> rows = {
      Row(dcRegistry, dkModified, "HKEY_CURRENT_USER\\Shown", "REG_SZ", v241, v240),
      Background(dcRegistry, dkModified, "HKEY_CURRENT_USER\\Hidden", v241, v240),
  };
  const std::vector<std::string> lines = Report(rows);
  const std::string escaped241 = std::string(240, 'r') + "&lt;";
  // The shown row carries the value twice, cut to 200 characters in the cell and complete in the
  // opening box, where the last character appears escaped.
  EXPECT_TRUE(Contains(lines,
                       "<tr class=\"mod\"><td class=\"k\">Modified</td><td class=\"i\">HKEY_CURRENT_USER\\Shown</td><td>"
                       "REG_SZ</td><td class=\"v\">" + std::string(200, 'r') + "... (241 characters in all)"
                       "<details class=\"all\"><summary>Show all</summary><div>" + escaped241 + "</div></details>"
                       "</td><td class=\"v\">" + v240 + "</td></tr>"));
  // The same value in a background row ends after the note about its length; there is no box and
  // so no trace of the "<".
  EXPECT_TRUE(Contains(lines,
                       "<tr class=\"mod\"><td class=\"k\">Modified</td><td class=\"i\">HKEY_CURRENT_USER\\Hidden</td>"
                       "<td>REG_SZ</td><td class=\"v\">" + std::string(200, 'r') + "... (241 characters in all)</td>"
                       "<td class=\"v\">" + v240 + "</td><td class=\"w\">Windows background activity</td></tr>"));
}

TEST_F(DiffExportTest, HardTextsStayInsideTheirCellsAsText) {
  const std::string item = "HKEY_CURRENT_USER\\<script>alert('x')</script>&\"q\"\r\nnext";
  // The "&amp;" at the end is part of the data and not markup. It has to become "&amp;amp;" for a
  // reader to see it as it is.
  const std::string value = std::string("<img src=x onerror=alert(1)> ") + kLoneHigh + " " + kEmoji + " a&amp;b";
  std::vector<TDiffRow> rows = {
      Row(dcRegistry, dkAdded, item, "REG_SZ", "", value),
      Background(dcRegistry, dkAdded, item, "", value),
  };
  // Notes, hive names, snapshot names and computer names reach the page by other ways than items
  // and values, so each gets its own markup to escape.
  rows[1].HideNote = "<b>note</b>";
  rows.push_back(HiveRow(dkAdded, "HKEY_LOCAL_MACHINE\\<i>hive\\x"));
  FOlder.Name = "<script>old</script>";
  FNewer.ComputerName = "PC&\"'";
  const std::vector<std::string> lines = Report(rows);

  // Holds only while the rows are written as table rows, since data blocks would add script
  // elements of their own.
  EXPECT_EQ(Occurrences(FText, "<script"), 1u) << "only the page's own script element";
  EXPECT_EQ(Occurrences(FText, "<img"), 0u);
  EXPECT_EQ(Occurrences(FText, "<i>"), 0u);
  EXPECT_EQ(Occurrences(FText, "<b>note"), 0u);
  const std::string escapedItem = "HKEY_CURRENT_USER\\&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;q&quot;";
  const std::string escapedValue =
      std::string("&lt;img src=x onerror=alert(1)&gt; ") + kFffd + " " + kEmoji + " a&amp;amp;b";
  // The CR LF inside the item is written as it is, so the row's line continues on the next.
  EXPECT_NE(FText.find("<td class=\"i\">" + escapedItem + "\r\nnext</td><td>REG_SZ</td><td class=\"v\"></td>"
                       "<td class=\"v\">" + escapedValue + "</td></tr>"),
            std::string::npos);
  EXPECT_NE(FText.find("<td class=\"w\">&lt;b&gt;note&lt;/b&gt;</td>"), std::string::npos);
  // The hive name ends at the second backslash, so the final "x" is gone, and the name is escaped
  // like any other text.
  EXPECT_TRUE(Contains(lines, "<tr><td>HKEY_LOCAL_MACHINE\\&lt;i&gt;hive (added)</td><td class=\"num\">1</td></tr>"));
  EXPECT_TRUE(Contains(lines, "<title>Halvexa changes: &lt;script&gt;old&lt;/script&gt; to After</title>"));
  EXPECT_TRUE(Contains(lines, "<h1>Halvexa changes: &lt;script&gt;old&lt;/script&gt; to After</h1>"));
  EXPECT_NE(FText.find("&middot; PC&amp;&quot;&#39; &middot;"), std::string::npos);
}

// Up to the limit the page has every listed row as a table row (for printing and the browser's
// own search); above it, the rows are data in blocks the page draws from. Hive entries are not
// listed and do not count. No page carries a note that it is large.
TEST_F(DiffExportTest, ListedRowsAreTableRowsUpToTheLimitAndDataAbove) {
  struct TCase {
    int Shown;
    int Hidden;
    int Hive;
    bool Data;
  };
  const int limit = static_cast<int>(kReportRowsInPage);
  // The first case lists exactly the limit, and its five hive entries would push it over if they
  // counted. In the second, neither list passes the limit alone, but (limit - 1) + 2 is one above
  // it, so shown and background rows are added together.
  for (const TCase& c : {TCase{limit, 0, 5, false}, TCase{limit - 1, 2, 0, true}, TCase{2 * limit, 1, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.Shown) + " + " + std::to_string(c.Hidden) + " + " + std::to_string(c.Hive));
    // Each round starts without the report of the round before, so the checks cannot succeed on an
    // old page.
    DeleteFileAt(Target());
    std::vector<TDiffRow> rows(c.Shown, Row(dcFiles, dkAdded, "C:\\f", "File"));
    rows.insert(rows.end(), c.Hidden, Background(dcFiles, dkAdded, "C:\\h"));
    rows.insert(rows.end(), c.Hive, HiveRow(dkAdded, "HKEY_LOCAL_MACHINE\\DRIVERS\\x"));
    int64_t total = 0;
    const std::vector<std::string> lines = Report(rows, &total);
    EXPECT_EQ(total, c.Shown + c.Hidden + c.Hive);
    // The pattern stops after "C:\" and therefore matches both the shown and the background rows.
    const std::size_t tableRows = Occurrences(FText, "<tr class=\"add\"><td class=\"k\">Added</td><td class=\"i\">C:\\");
    const std::size_t blocks = Occurrences(FText, "<script type=\"application/json\">[");
    EXPECT_EQ(tableRows, c.Data ? 0u : std::size_t(c.Shown + c.Hidden));
    // Rounds up, so one row more than a full block needs a second block, and no rows need none.
    // Shown and background rows never share a block, which is why the two results are added rather
    // than the row counts.
    const auto blocksOf = [](int rows) { return rows == 0 ? 0 : (rows + kRowsPerBlock - 1) / kRowsPerBlock; };
    EXPECT_EQ(blocks, c.Data ? std::size_t(blocksOf(c.Shown) + blocksOf(c.Hidden)) : 0u);
    if (c.Data) {
      // The first row of a block has no comma before it and the later ones do, which keeps the
      // block a valid JSON array.
      EXPECT_TRUE(Contains(lines, "[0,\"C:\\\\f\",\"File\",\"\",\"\"]"));
      EXPECT_TRUE(Contains(lines, ",[0,\"C:\\\\f\",\"File\",\"\",\"\"]"));
      // A background row has its note as a sixth element; shown rows end after the new value.
      EXPECT_TRUE(Contains(lines, "[0,\"C:\\\\h\",\"REG_SZ\",\"\",\"\",\"Windows background activity\"]"));
    }
    EXPECT_EQ(FText.find("This report is large"), std::string::npos);
  }
}

// The same hard texts as data: only the page's own script and the data blocks are script
// elements, markup stays inside JSON strings, the page stays valid UTF-8 (Report checks).
TEST_F(DiffExportTest, HardTextsInDataBlocksStayInsideTheirStrings) {
  std::vector<TDiffRow> rows;
  for (const test::THardName& name : test::HardNames()) {
    // Each hard text is placed as item, new value, old value and note, so that every text field of
    // a row meets it.
    rows.push_back(Row(dcRegistry, dkAdded, "HKEY_CURRENT_USER\\" + name.Text, "REG_SZ", "", name.Text));
    rows.push_back(Background(dcRegistry, dkModified, name.Text, name.Text, ""));
    rows.back().HideNote = name.Text;
  }
  // Tag names in HTML ignore case and may be followed by a space, so "</SCRIPT >" would close the
  // element just as the plain form does.
  rows.push_back(Row(dcServices, dkModified, "x", "Service", std::string(32767, 'v'), "</SCRIPT >"));
  // A limit of 0 turns even a handful of rows into data blocks.
  Report(rows, nullptr, 0);
  // The three tables are shown registry rows, background registry rows and shown services.
  EXPECT_EQ(Occurrences(FText, "<script"), 4u) << "the page's script and one block for each of the three tables";
  EXPECT_EQ(Occurrences(FText, "</script"), 4u);
  EXPECT_EQ(Occurrences(FText, "</SCRIPT"), 0u);
  EXPECT_EQ(Occurrences(FText, "<!--"), 0u);
  EXPECT_EQ(Occurrences(FText, "<img"), 0u);
  // The raw line separator U+2028 must appear only in its escaped form.
  EXPECT_EQ(Occurrences(FText, "\xE2\x80\xA8"), 0u);
  // Data blocks carry a shown value once and whole, without the shortened copy that a table cell
  // has.
  EXPECT_NE(FText.find("\"" + std::string(32767, 'v') + "\""), std::string::npos) << "a shown value is whole";
}

TEST_F(DiffExportTest, AnExistingReportIsReplaced) {
  // A long run of one letter, so any rest of the old content behind or within the new page would
  // be found.
  test::WriteFileBytes(Target(), std::string(100000, 'o'));
  Report({Row(dcFiles, dkAdded, "C:\\x", "File")});
  EXPECT_EQ(FText.find("ooo"), std::string::npos);
}

TEST_F(DiffExportTest, AFailureRemovesOnlyItsOwnFilesAndKeepsAnEarlierReport) {
  const TDiffRow row = Row(dcFiles, dkAdded, "C:\\x", "File");
  test::WriteFileBytes(Target(), "earlier report");
  // Cancelled (or a bad input, a full disk) while the rows arrive.
  EXPECT_THROW(WriteDifferenceReport(Target(), FOlder, FNewer,
                                     [&](TReportBody& body) {
                                       body.Add(row);
                                       // Both part files are open for rows by the time the
                                       // callback runs, so the failure below happens with real
                                       // files to clean up.
                                       EXPECT_TRUE(FileExists(Target() + ".part"));
                                       EXPECT_TRUE(FileExists(Target() + ".part2"));
                                       throw EScanCanceled("The comparison was cancelled.");
                                     }),
               EScanCanceled);
  ExpectOnlyTarget();
  // The earlier report is untouched because the rows went into other files and the target name is
  // not used until the page is complete.
  EXPECT_EQ(test::ReadFileBytes(Target()), "earlier report");

  // The final name is taken by a folder: the page is complete but cannot be put in place.
  ASSERT_TRUE(DeleteFileAt(Target()));
  ASSERT_TRUE(ForceDirectories(Target()));
  // The folder is given content, so it cannot simply be replaced or removed as an empty one might
  // be.
  ASSERT_TRUE(ForceDirectories(Target() + kPathSeparator + "inside"));
  EXPECT_THROW(WriteDifferenceReport(Target(), FOlder, FNewer, [&](TReportBody& body) { body.Add(row); }), Exception);
  ExpectOnlyTarget();
  // Cleaning up after the failure must not reach into what already stood under the target name.
  EXPECT_TRUE(DirectoryExists(Target() + kPathSeparator + "inside"));
}

TEST_F(DiffExportTest, AMissingTargetFolderFailsWithAClearMessage) {
  const std::string target = FTemp / "no-such-folder" + std::string(1, kPathSeparator) + "report.html";
  try {
    // Creating the first part file fails before any row is asked for, so the callback must not
    // run.
    WriteDifferenceReport(target, FOlder, FNewer, [](TReportBody&) { FAIL() << "filled without a part file"; });
    // Without this, a writer that returned normally would let the test pass with no check made.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The file " + target + ".part could not be created.");
  }
  // The missing folder is reported and not created on the way.
  EXPECT_FALSE(DirectoryExists(FTemp / "no-such-folder"));
}

// Works with real snapshot files, so here the comparison and the classification of background
// changes decide which rows exist.
class DiffExportSnapshotTest : public DiffExportTest {
protected:
  void Build(const std::string& path, bool newer) {
    TSnapshotScope scope;
    TSnapshotBuilder builder(path, newer ? "After" : "Before", &scope);
    builder.Open();
    int64_t id = 0;
    // Fills in id, which ties the values below to this key.
    builder.AddRegistryKey("HKEY_CURRENT_USER\\Software\\Vendor", id);
    builder.AddRegistryValue(id, "Kept", 1, "same");
    // Present only in the newer snapshot, so it becomes one added registry row. Its data is markup
    // that must come out escaped.
    if (newer) builder.AddRegistryValue(id, "Payload", 1, "<script>document.title='pwned'</script>");
    // The size changes from 10 to 20 while time and attributes stay the same, which makes one
    // modified file, and one that counts as background because of its folder.
    builder.AddFile("C:\\Windows\\Temp\\scratch.tmp", false, newer ? 20 : 10, 133000000000000000LL, 0x20);
    // The same in both snapshots and therefore never part of a report.
    builder.AddFile("C:\\Users\\me\\notes.txt", false, 5, 133000000000000000LL, 0x20);
    if (newer) builder.AddObject("Program", "{app}", "Tool", "1.0", "Maker", "", "");
    TSnapshotMeta meta;
    builder.Finish(meta);
  }

  // Runs after the base constructor, so the platform override is in place while the snapshots are
  // built. The paths have to be set first, since Build and the export both use them.
  void SetUp() override {
    FOlder.FilePath = FTemp / "a.hxsnap";
    FNewer.FilePath = FTemp / "b.hxsnap";
    Build(FOlder.FilePath, false);
    Build(FNewer.FilePath, true);
  }
};

TEST_F(DiffExportSnapshotTest, ExportsTheComparisonWithItsBackgroundChangesClassified) {
  std::vector<std::string> phases;
  const int64_t total = ExportDifferencesHtml(Target(), FOlder, FNewer, {}, [&](const std::string& phase, int64_t) {
    phases.push_back(phase);
  });
  // The added value, the added program and the background change of the temporary file.
  EXPECT_EQ(total, 3);
  EXPECT_FALSE(phases.empty());
  FText = test::ReadFileBytes(Target());
  EXPECT_TRUE(IsValidUtf8(FText));
  ExpectOnlyTarget();
  EXPECT_NE(FText.find("<td class=\"i\">HKEY_CURRENT_USER\\Software\\Vendor\\Payload</td><td>REG_SZ</td><td "
                       "class=\"v\"></td><td class=\"v\">&lt;script&gt;document.title=&#39;pwned&#39;&lt;/script&gt;"
                       "</td></tr>"),
            std::string::npos);
  EXPECT_NE(FText.find("<td class=\"i\">Tool</td><td>Program</td>"), std::string::npos);
  // The temporary file changed only in size: Windows' own noise, listed at the end.
  const std::size_t details = FText.find("<details class=\"hid\" id=\"hidden\"><summary>Background changes (1)");
  ASSERT_NE(details, std::string::npos);
  // The first place where the file is named lies behind the start of the background section, so no
  // main table lists it.
  EXPECT_GT(FText.find("C:\\Windows\\Temp\\scratch.tmp"), details);
  // The summary counts the added value alone. The key above it exists in both snapshots and is no
  // difference.
  EXPECT_NE(FText.find("<tr><td><a href=\"#registry\">Registry</a></td><td class=\"num\">1</td>"), std::string::npos);
  EXPECT_EQ(FText.find("notes.txt"), std::string::npos);
}

TEST_F(DiffExportSnapshotTest, ACancelledOrFailedExportKeepsAnEarlierReport) {
  test::WriteFileBytes(Target(), "earlier report");
  int asked = 0;
  // Answers no three times and yes from the fourth question on, so the export is cancelled after
  // it has begun and not at its first check.
  EXPECT_THROW(ExportDifferencesHtml(Target(), FOlder, FNewer, [&] { return ++asked > 3; }), EScanCanceled);
  EXPECT_GT(asked, 3);
  ExpectOnlyTarget();
  EXPECT_EQ(test::ReadFileBytes(Target()), "earlier report");

  // Now the comparison cannot even start. The error has to say which of the two files is missing.
  FNewer.FilePath = FTemp / "missing.hxsnap";
  try {
    ExportDifferencesHtml(Target(), FOlder, FNewer);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The second snapshot file does not exist.");
  }
  ExpectOnlyTarget();
  EXPECT_EQ(test::ReadFileBytes(Target()), "earlier report");
}

// However the target spells one of the snapshot files, nothing is written and the snapshot is
// untouched; the message names both.
TEST_F(DiffExportSnapshotTest, ASnapshotFileIsNeverTheTarget) {
  const std::string newer = FNewer.FilePath;
  const std::string bytes = test::ReadFileBytes(newer);
  const std::string sep(1, kPathSeparator);
  // The second path goes into a subfolder and back out, so it names the same file with different
  // text.
  std::vector<std::string> spellings = {newer, FTemp / "sub" + sep + ".." + sep + "b.hxsnap"};
  // The subfolder has to exist, because some systems follow ".." through the real folder.
  ASSERT_TRUE(ForceDirectories(FTemp / "sub"));
#ifdef _WIN32
  std::string upper = newer;
  // The cast is needed because toupper is undefined for negative values, which a signed char gives
  // for bytes above 0x7F.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  spellings.push_back(upper);
#else
  const std::string link = FTemp / "link.hxsnap";
  // A hard link is a second name for the same file with nothing in common in the path, so
  // comparing paths is not enough to detect it.
  std::filesystem::create_hard_link(newer, link);
  spellings.push_back(link);
#endif
  for (const std::string& target : spellings) {
    SCOPED_TRACE(target);
    try {
      ExportDifferencesHtml(target, FOlder, FNewer);
      FAIL() << "no exception";
    } catch (const Exception& e) {
      // The message gives the target as the caller spelled it and the snapshot by its own path, so
      // the user can see that both mean one file.
      EXPECT_EQ(e.Message(), "The report cannot be written to " + target + ": that is the snapshot file " + newer +
                                 " it compares. Choose another file name.");
    }
    EXPECT_EQ(test::ReadFileBytes(newer), bytes);
    // The refusal has to come before any temporary file is created beside the target.
    for (const char* suffix : {".part", ".part2", ".tmp"}) EXPECT_FALSE(FileExists(target + suffix)) << suffix;
  }
}

// Files named as the report's temporary files would be (a browser's unfinished download, one of
// the compared snapshots) stay as they are, whether the report is written or fails.
TEST_F(DiffExportSnapshotTest, FilesNamedLikeTheTemporaryFilesStay) {
  // The older snapshot itself takes the name that the first part file would normally have, so the
  // export must read it while writing its own files under other names.
  const std::string older = Target() + ".part";
  ASSERT_TRUE(MoveFileTo(FOlder.FilePath, older));
  FOlder.FilePath = older;
  const std::string olderBytes = test::ReadFileBytes(older);
  const std::string download = Target() + ".part2", page = Target() + ".tmp";
  test::WriteFileBytes(download, "half a download");
  test::WriteFileBytes(page, "notes");
  ExportDifferencesHtml(Target(), FOlder, FNewer);
  EXPECT_NE(test::ReadFileBytes(Target()).find("Halvexa"), std::string::npos);
  // The second run fails on purpose. Its cleanup may remove only files it created itself, although
  // the usual names are all taken by others.
  EXPECT_THROW(WriteDifferenceReport(Target(), FOlder, FNewer,
                                     [](TReportBody&) { throw EScanCanceled("The comparison was cancelled."); }),
               EScanCanceled);
  EXPECT_EQ(test::ReadFileBytes(older), olderBytes);
  EXPECT_EQ(test::ReadFileBytes(download), "half a download");
  EXPECT_EQ(test::ReadFileBytes(page), "notes");
  std::size_t files = 0;
  // Searching backwards from position 0 can match only at the start of the name, so this counts
  // every file whose name begins with "report.html", including a temporary one under a name the
  // test does not know.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(Target()).parent_path()))
    if (entry.path().filename().string().rfind("report.html", 0) == 0) ++files;
  EXPECT_EQ(files, 4u) << "the report and the three files beside it, and no temporary file left";
}

}  // namespace
}  // namespace hx
