/*
 * Checks the rules that hide background noise in a comparison, from matching a single wildcard to
 * the ignore list on disk. A TNoiseFilter holds its built-in rules first and the user's lines
 * after them, and the first rule that matches a row gives it its note. Tests that need a list
 * write its bytes first and then build the filter, because a later change to the file has no
 * effect until Reload. The built-in table has 131 rules, so the user's rules start at index 131;
 * adding a built-in rule shifts the counts and indexes used throughout.
 */
#include "compare/uNoiseFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compare/uIgnoreList.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uFolderList.h"
#include "platform/uPlatform.h"
#include "tests/support/uTempFolder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace hx {
namespace {

// The notes are spelled out here, so a change to their wording in the filter shows up as a failed
// test.
constexpr const char* kHardware = "Hardware list that Windows rebuilds at every start";
constexpr const char* kHistory = "Explorer and Start menu history (recent files, folder views, usage counts)";
constexpr const char* kActivity = "Windows background activity (telemetry, time sync, networking, scheduled tasks)";
constexpr const char* kTempFiles = "Temporary, cache and log files";
constexpr const char* kHousekeeping = "Database and web-page engine housekeeping files";
constexpr const char* kFolderDate = "Folder date changed because something inside it changed";
constexpr const char* kUserList = "Your ignore list";

// The UTF-8 byte-order mark, which the list writer puts at the start of the file.
constexpr const char* kBom = "\xEF\xBB\xBF";

// Returns an owning pointer because a TDiffRowList holds its rows that way, so the result can be
// pushed straight into one.
std::unique_ptr<TDiffRow> MakeRow(TDiffCategory category, TDiffKind kind, const std::string& item,
                                  const std::string& detailType, const std::string& oldValue = "",
                                  const std::string& newValue = "") {
  return std::make_unique<TDiffRow>(category, kind, "", "", item, detailType, oldValue, newValue);
}
// The detail type "Key" marks a registry row as a key. ValueRow gives a value type instead, which
// matters where a pattern is suggested: a value stands for the key that holds it.
std::unique_ptr<TDiffRow> KeyRow(const std::string& item) { return MakeRow(dcRegistry, dkAdded, item, "Key"); }
std::unique_ptr<TDiffRow> ValueRow(const std::string& item) { return MakeRow(dcRegistry, dkModified, item, "REG_SZ"); }
std::unique_ptr<TDiffRow> FileRow(const std::string& item) { return MakeRow(dcFiles, dkAdded, item, "File"); }

// Every test gets a private LOCALAPPDATA, so the ignore list lives in a temporary folder.
class NoiseFilterTest : public ::testing::Test {
protected:
  NoiseFilterTest() {
    FFacts.Env["LOCALAPPDATA"] = FTemp.Path();
    // The override receives the address of FFacts, not a copy made here, so FFacts has to outlive
    // it.
    FOverride = std::make_unique<TPlatformOverride>(nullptr, nullptr, &FFacts);
  }

  // Builds the path without creating anything; the tests of a missing list depend on the folder
  // not being there yet.
  std::string ListPath() const {
    return FTemp.Path() + kPathSeparator + "Quorvik" + kPathSeparator + "Halvexa" + kPathSeparator + "ignore-list.txt";
  }
  // Writes the bytes as they are, adding neither a byte-order mark nor a line end, so a test
  // controls the encoding itself. A failed assertion here returns from this helper, not from the
  // test that called it.
  void WriteList(const std::string& bytes) {
    ASSERT_TRUE(ForceDirectories(ExtractFileDir(ListPath())));
    test::WriteFileBytes(ListPath(), bytes);
  }
  // Folds the outcome into one string: the note when the row is hidden as background, empty when
  // it stays visible, and "other reason" for a different hide reason. It takes the row over, so a
  // caller that needs the row's text later must copy it first.
  static std::string Classified(const TNoiseFilter& filter, std::unique_ptr<TDiffRow> row) {
    filter.Classify(*row);
    return row->Hidden == hrBackground ? row->HideNote : (row->Hidden == hrNone ? "" : "other reason");
  }

  // The order of these members matters. The constructor needs FTemp for the environment, and
  // FOverride, declared last, is destroyed first, while the FFacts it points to still exists.
  test::TTempFolder FTemp;
  TMemSystemFacts FFacts;
  std::unique_ptr<TPlatformOverride> FOverride;
};

TEST(WildcardMatchTest, MatchesWholeTextOnly) {
  struct TCase {
    const char* Pattern;
    const char* Text;
    bool Expected;
  };
  // "*ab" against "aab" needs a matcher that backs up: if the star takes nothing, "ab" fails at
  // the second a, so the star has to take one a and try again. The last rows count "?" in UTF-16
  // code units although the text is UTF-8, so the three bytes of the euro sign are one unit and
  // the four bytes of the emoji are two.
  const TCase cases[] = {
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "any\\thing at all", true},
      {"**", "", true},
      {"*?", "", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "abbc", false},
      {"*\\bar", "foo\\bar", true},
      {"*\\bar", "\\bar", true},
      {"*\\bar", "foo\\bar\\baz", false},
      {"*\\bar\\*", "foo\\bar\\baz", true},
      {"a*b*c", "axxbyybc", true},
      {"a*b*c", "axxbyybcd", false},
      {"*ab", "aab", true},
      {"abc", "ABC", false},  // exact: callers lower-case both sides
      {"?", "\xC3\xA9", true},  // e acute: one code unit
      {"??", "\xC3\xA9", false},
      {"?", "\xE2\x82\xAC", true},  // euro sign: one code unit
      {"??", "\xF0\x9F\x98\x80", true},  // a character beyond the BMP: two code units
      {"?", "\xF0\x9F\x98\x80", false},
      {"*?x", "\xF0\x9F\x98\x80x", true},
      {"*??z*", "\xE2\x82\xACzq", false},  // a star never gives up half a character
      {"?", "\xED\xA0\x80", true},  // an unpaired surrogate is one code unit
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WildcardMatch(c.Pattern, c.Text), c.Expected) << c.Pattern << " / " << c.Text;
}

TEST(ShortRootPathTest, ShortensOnlyWholeRootNames) {
  // The root is recognised in either letter case and the rest of the path keeps its own.
  // HKEY_USERSX shows that the name must end at a backslash or at the end of the text. A path that
  // is already short comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"HKEY_LOCAL_MACHINE", "HKLM"},
      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Foo", "HKLM\\SOFTWARE\\Foo"},
      {"hkey_current_user\\Software", "HKCU\\Software"},
      {"HKEY_USERS\\S-1-5-18", "HKU\\S-1-5-18"},
      {"HKEY_CLASSES_ROOT\\.txt", "HKCR\\.txt"},
      {"HKEY_CURRENT_CONFIG\\System", "HKCC\\System"},
      {"HKEY_USERSX\\a", "HKEY_USERSX\\a"},
      {"HKLM\\SOFTWARE", "HKLM\\SOFTWARE"},
      {"C:\\Windows", "C:\\Windows"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(ShortRootPath(path), expected) << path;
}

TEST(SuggestIgnorePatternTest, ProposesTheKeyOfAValue) {
  struct TCase {
    std::unique_ptr<TDiffRow> Row;
    const char* Expected;
  };
  // A value loses its last part before the root is shortened: HKEY_CURRENT_USER\Software\Foo\Bar
  // becomes HKCU\Software\Foo. For "\Lonely" that cut would leave an empty pattern, so the item
  // itself is returned. Keys and files keep their full path, and "key" in lower case still counts
  // as a key.
  TCase cases[] = {
      {ValueRow("HKEY_CURRENT_USER\\Software\\Foo\\Bar"), "HKCU\\Software\\Foo"},
      {ValueRow("HKEY_LOCAL_MACHINE\\(Default)"), "HKLM"},
      {ValueRow("\\Lonely"), "\\Lonely"},
      {KeyRow("HKEY_CURRENT_USER\\Software\\Foo\\Bar"), "HKCU\\Software\\Foo\\Bar"},
      {MakeRow(dcRegistry, dkRemoved, "HKEY_USERS\\S-1-5-18\\X", "key"), "HKU\\S-1-5-18\\X"},
      {FileRow("C:\\Data\\Notes\\a.txt"), "C:\\Data\\Notes\\a.txt"},
  };
  for (const TCase& c : cases) EXPECT_EQ(SuggestIgnorePattern(*c.Row), c.Expected) << c.Row->Item;
}

TEST_F(NoiseFilterTest, BuildsTheBuiltInTableInOrder) {
  const TNoiseFilter filter(ListPath());
  const std::vector<TNoiseRule>& rules = filter.Rules();
  // An assertion that ends the test, because the fixed indexes below would otherwise read past the
  // end of a shorter table.
  ASSERT_EQ(rules.size(), 131u);
  EXPECT_EQ(rules.front().Pattern, "hklm\\hardware");
  EXPECT_EQ(rules.front().Note, kHardware);
  // Rules 57 and 58 lie on either side of the border between two notes, so a rule inserted or
  // removed before them is noticed. Patterns are stored in lower case with short root names.
  EXPECT_EQ(rules[57].Pattern, "hku\\s-1-5-1?\\software\\microsoft\\windows\\currentversion\\internet settings\\wpad");
  EXPECT_EQ(rules[57].Note, kActivity);
  EXPECT_EQ(rules[58].Pattern, "?:\\windows\\prefetch");
  EXPECT_EQ(rules[58].Note, kTempFiles);
  EXPECT_EQ(rules[109].Pattern, "*-wal");
  EXPECT_EQ(rules[109].Note, kHousekeeping);
  EXPECT_EQ(rules.back().Pattern, "*\\appdata\\local\\microsoft\\windows\\sharedwebview\\*");
}

TEST_F(NoiseFilterTest, EachBuiltInNoteIsReached) {
  struct TCase {
    std::unique_ptr<TDiffRow> Row;
    const char* Note;  // empty: stays visible
  };
  // A rule covers the item it names and what lies below it, but not a longer name: HARDWARE is
  // hidden and HARDWAREX is not. The drive letter and letter case do not matter, as
  // d:\WINDOWS\temp shows. The last two rows carry items that would match a rule, yet stay visible
  // because programs and services are not judged by these patterns.
  TCase cases[] = {
      {KeyRow("HKEY_LOCAL_MACHINE\\HARDWARE"), kHardware},
      {ValueRow("HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\Identifier"), kHardware},
      {KeyRow("HKEY_LOCAL_MACHINE\\HARDWAREX"), ""},
      {ValueRow("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\{G}\\Count\\X"),
       kHistory},
      {ValueRow("HKEY_USERS\\S-1-5-21-1\\Software\\Microsoft\\Windows\\Shell\\BagMRU\\(Default)"), kHistory},
      {ValueRow("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{A}\\T1"),
       kActivity},
      {ValueRow("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{A}\\T12"), ""},
      {ValueRow("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{A}"
                "\\LeaseObtainedTime"),
       kActivity},
      {KeyRow("HKEY_USERS\\S-1-5-19\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Wpad\\{X}"),
       kActivity},
      {FileRow("C:\\Windows\\Prefetch\\APP.EXE-1234.pf"), kTempFiles},
      {FileRow("d:\\WINDOWS\\temp\\x.tmp"), kTempFiles},
      {FileRow("D:\\pagefile.sys"), kTempFiles},
      {MakeRow(dcFiles, dkAdded, "C:\\Users\\me\\AppData\\Local\\Temp", "Folder"), kTempFiles},
      {FileRow("C:\\Users\\me\\AppData\\Local\\Quorvik\\Halvexa\\settings.ini"), kTempFiles},
      // The parent folder the first saved ignore list creates is ours; what else is in it is not.
      {MakeRow(dcFiles, dkAdded, "C:\\Users\\me\\AppData\\Local\\Quorvik", "Folder"), "Halvexa's own data folder"},
      {FileRow("C:\\Users\\me\\AppData\\Local\\Quorvik"), ""},
      {MakeRow(dcFiles, dkAdded, "C:\\Users\\me\\AppData\\Local\\Quorvik\\Other", "Folder"), ""},
      {FileRow("C:\\Users\\me\\NTUSER.DAT{1}.TM.blf"), kTempFiles},
      {FileRow("C:\\Data\\app.db-wal"), kHousekeeping},
      {ValueRow("HKEY_CURRENT_USER\\Software\\Foo\\cache-wal"), kHousekeeping},
      {FileRow("C:\\Users\\me\\AppData\\Local\\Vendor\\App\\EBWebView\\Default\\Preferences"), kHousekeeping},
      {FileRow("C:\\Program Files\\Vendor\\app.exe"), ""},
      {KeyRow("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product"), ""},
      {MakeRow(dcPrograms, dkAdded, "HKEY_LOCAL_MACHINE\\HARDWARE", "Program"), ""},
      {MakeRow(dcServices, dkRemoved, "C:\\Windows\\Temp", "Service"), ""},
  };
  const TNoiseFilter filter(ListPath());
  for (TCase& c : cases) {
    // Copied before the row is moved into Classified, which destroys it; the failure message still
    // needs the text.
    const std::string item = c.Row->Item;
    EXPECT_EQ(Classified(filter, std::move(c.Row)), c.Note) << item;
  }
}

// An item spelled like each built-in pattern, in the long root form rows carry, and one below
// it: the quick rejections in front of the wildcard match must never turn a rule away.
TEST_F(NoiseFilterTest, EveryBuiltInRuleHidesTheItemItNames) {
  const TNoiseFilter filter(ListPath());
  for (const TNoiseRule& rule : filter.Rules()) {
    std::string item;
    // Turns the pattern into an item it must match: "?:\windows\prefetch" gives
    // "C:\windows\prefetch", and "*-wal" gives "Any-wal".
    for (char c : rule.Pattern) item += c == '*' ? std::string("Any") : c == '?' ? std::string("C") : std::string(1, c);
    const std::pair<std::string, std::string> roots[] = {
        {"hklm\\", "HKEY_LOCAL_MACHINE\\"}, {"hkcu\\", "HKEY_CURRENT_USER\\"}, {"hku\\", "HKEY_USERS\\"}};
    // At most one root is replaced, since an item that already starts with a long name matches
    // none of the short ones. "hklm\hardware" becomes "HKEY_LOCAL_MACHINE\hardware", which the
    // filter has to shorten again.
    for (const auto& [shortName, longName] : roots)
      if (item.rfind(shortName, 0) == 0) item = longName + item.substr(shortName.size());
    // Tests for some note, not a particular one, because an earlier rule may also match the item
    // and decide first. A pattern is tried on a key row and on a file row, whichever kind of path
    // it describes.
    EXPECT_NE(Classified(filter, KeyRow(item)), "") << rule.Pattern;
    EXPECT_NE(Classified(filter, FileRow(item + "\\Below")), "") << rule.Pattern;
  }
}

TEST_F(NoiseFilterTest, FolderDateRuleHidesOnlyADateChange) {
  // The two texts differ in the middle part, the date; the part before it and the attributes after
  // it are the same.
  const std::string before = "Folder | 2026-01-01 10:00:00 | Attr 0x10";
  const std::string after = "Folder | 2026-01-02 11:00:00 | Attr 0x10";
  struct TCase {
    std::unique_ptr<TDiffRow> Row;
    const char* Note;
  };
  // The date rule needs "Folder" at the front of both texts and the same attributes at the end. So
  // 0x10 to 0x11 stays visible, as does a row whose old text describes a file, or one whose texts
  // have no third part to compare. In C:\Windows\Temp the attributes differ too, but there a path
  // rule hides the row regardless.
  TCase cases[] = {
      {MakeRow(dcFiles, dkModified, "C:\\Data", "Folder", before, after), kFolderDate},
      {MakeRow(dcFiles, dkModified, "C:\\Data", "folder", "folder | x | Attr 0x10", "FOLDER | y | Attr 0x10"),
       kFolderDate},
      {MakeRow(dcFiles, dkModified, "C:\\Data", "Folder", before, "Folder | 2026-01-02 11:00:00 | Attr 0x11"), ""},
      {MakeRow(dcFiles, dkModified, "C:\\Windows\\Temp\\Sub", "Folder", before, "Folder | y | Attr 0x11"), kTempFiles},
      {MakeRow(dcFiles, dkModified, "C:\\Data", "Folder", "1.0 KB | x | Attr 0x10", after), ""},
      {MakeRow(dcFiles, dkModified, "C:\\Data", "Folder", "Folder | no attributes", "Folder | none"), ""},
      {MakeRow(dcFiles, dkModified, "C:\\Data\\a.txt", "File", "1 B | x | Attr 0x20", "1 B | y | Attr 0x20"), ""},
      {MakeRow(dcFiles, dkAdded, "C:\\Data", "Folder", "", after), ""},
  };
  const TNoiseFilter filter(ListPath());
  for (TCase& c : cases) {
    const std::string detail = c.Row->OldValue + " -> " + c.Row->NewValue;
    EXPECT_EQ(Classified(filter, std::move(c.Row)), c.Note) << detail;
  }
}

TEST_F(NoiseFilterTest, OtherHideReasonsAreKept) {
  TDiffRowList rows;
  // This item falls under the built-in rule hklm\hardware, so without the reason set below it
  // would be marked as background.
  rows.push_back(KeyRow("HKEY_LOCAL_MACHINE\\HARDWARE\\X"));
  rows.back()->Hidden = hrDuplicate;
  rows.back()->HideNote = "Same as elsewhere";
  rows.push_back(KeyRow("HKEY_LOCAL_MACHINE\\DRIVERS\\X"));
  rows.back()->Hidden = hrHiveLoad;
  rows.back()->HideNote = "Loaded once";
  const TNoiseFilter filter(ListPath());
  filter.ClassifyAll(rows);
  // Classifying a single row must respect the earlier reason just as the pass over the whole list
  // does.
  filter.Classify(*rows[0]);
  EXPECT_EQ(rows[0]->Hidden, hrDuplicate);
  EXPECT_EQ(rows[0]->HideNote, "Same as elsewhere");
  EXPECT_EQ(rows[1]->Hidden, hrHiveLoad);
  EXPECT_EQ(rows[1]->HideNote, "Loaded once");
}

TEST_F(NoiseFilterTest, UserPatternsAreNormalised) {
  // Five of these lines become rules. Comments and the blank line are skipped, and the line of
  // backslashes is empty once trimmed. A lone carriage return ends a line too, so the Logs pattern
  // and "C:\Keep me" are separate rules, and the last line counts without a line end. A # starts a
  // comment only at the front of a line.
  WriteList(std::string(kBom) +
            "# comment\r\n"
            "   # indented comment\r\n"
            "\r\n"
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\LongRoot\r\n"
            "  HKLM\\SOFTWARE\\Vendor\\Product\\\\\\  \r\n"
            "\t\\\\\\\r\n"
            "*\\AppData\\Local\\Vendor\\Logs\rC:\\Keep me  # not a comment\n"
            "?:\\Windows");
  const TNoiseFilter filter(ListPath());
  // 131 built-in rules + 5 from the list, at indexes 131 to 135 in the order of the lines.
  ASSERT_EQ(filter.Rules().size(), 136u);
  const TNoiseRule& product = filter.Rules()[132];
  // Outer spaces and trailing backslashes are gone and the text is in lower case. With no wildcard
  // in it, the prefix and the anchor are both the whole pattern.
  EXPECT_EQ(product.Pattern, "hklm\\software\\vendor\\product");
  EXPECT_EQ(product.Prefix, product.Pattern);
  EXPECT_EQ(product.Anchor, product.Pattern);
  EXPECT_EQ(product.Note, kUserList);
  // The pattern starts with a star, so no fixed text comes before the first wildcard, and the
  // anchor is what follows the star.
  EXPECT_EQ(filter.Rules()[133].Prefix, "");
  EXPECT_EQ(filter.Rules()[133].Anchor, "\\appdata\\local\\vendor\\logs");
  EXPECT_EQ(filter.Rules()[134].Pattern, "c:\\keep me  # not a comment");

  struct TCase {
    std::unique_ptr<TDiffRow> Row;
    const char* Note;
  };
  // The first row stays visible because the pattern keeps its long root as written, while rows are
  // compared under the short one. The two Windows rows show the order of the rules: notepad.exe
  // reaches the user's "?:\Windows", but a file in Temp is taken by a built-in rule before it.
  TCase cases[] = {
      {KeyRow("HKEY_LOCAL_MACHINE\\SOFTWARE\\LongRoot"), ""},
      {KeyRow("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product"), kUserList},
      {ValueRow("hkey_local_machine\\software\\VENDOR\\product\\Cache\\Size"), kUserList},
      {KeyRow("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\ProductX"), ""},
      {FileRow("C:\\Users\\me\\AppData\\Local\\Vendor\\Logs\\today.log"), kUserList},
      {FileRow("C:\\KEEP ME  # NOT A COMMENT"), kUserList},
      {FileRow("C:\\Keep me"), ""},
      {FileRow("C:\\Windows\\notepad.exe"), kUserList},
      {FileRow("C:\\Windows\\Temp\\x.tmp"), kTempFiles},  // the first matching rule decides
  };
  for (TCase& c : cases) {
    const std::string item = c.Row->Item;
    EXPECT_EQ(Classified(filter, std::move(c.Row)), c.Note) << item;
  }
}

TEST_F(NoiseFilterTest, AnchorIsTheLongestPieceAndTheFirstOnATie) {
  WriteList("a*bc?de*fgh\r\nab*cd\r\n*\r\n");
  const TNoiseFilter filter(ListPath());
  ASSERT_EQ(filter.Rules().size(), 134u);
  EXPECT_EQ(filter.Rules()[131].Prefix, "a");
  // The pieces between wildcards are a, bc, de and fgh; the last is the longest with three
  // characters. In "ab*cd" both pieces have two, so the first one wins.
  EXPECT_EQ(filter.Rules()[131].Anchor, "fgh");
  EXPECT_EQ(filter.Rules()[132].Anchor, "ab");
  // A lone star has no fixed text at all. An empty anchor must let a row through to the match
  // instead of rejecting it, as the check below confirms.
  EXPECT_EQ(filter.Rules()[133].Anchor, "");
  EXPECT_EQ(Classified(filter, FileRow("C:\\anything")), kUserList);
}

TEST_F(NoiseFilterTest, ReloadPicksUpAChangedList) {
  WriteList("HKCU\\Software\\Foo\r\nHKCU\\Software\\Bar\r\n");
  TNoiseFilter filter(ListPath());
  TDiffRowList rows;
  rows.push_back(ValueRow("HKEY_CURRENT_USER\\Software\\Foo\\Size"));
  rows.push_back(KeyRow("HKEY_CURRENT_USER\\Software\\Bar"));
  rows.push_back(KeyRow("HKEY_CURRENT_USER\\Software\\Baz"));
  filter.ClassifyAll(rows);
  EXPECT_EQ(rows[0]->Hidden, hrBackground);
  EXPECT_EQ(rows[1]->Hidden, hrBackground);
  EXPECT_EQ(rows[2]->Hidden, hrNone);

  WriteList("HKCU\\Software\\Baz\r\n");
  filter.ClassifyAll(rows);  // the file alone changes nothing until the filter reloads
  EXPECT_EQ(rows[0]->Hidden, hrBackground);
  filter.Reload();
  filter.ClassifyAll(rows);
  // Rows hidden as background are judged afresh on each pass, so a row whose pattern has gone
  // becomes visible again and loses its note. Rows hidden for other reasons are not reopened in
  // this way.
  EXPECT_EQ(rows[0]->Hidden, hrNone);
  EXPECT_EQ(rows[0]->HideNote, "");
  EXPECT_EQ(rows[1]->Hidden, hrNone);
  EXPECT_EQ(rows[2]->Hidden, hrBackground);
  EXPECT_EQ(rows[2]->HideNote, kUserList);
}

TEST_F(NoiseFilterTest, ListsAreDecodedByTheirByteOrderMark) {
  // "C:\Données" in each encoding.
  const std::string utf16le("\xFF\xFE" "C\0:\0\\\0D\0o\0n\0n\0\xE9\0e\0s\0\r\0\n\0", 26);
  // The length is given because the text contains zero bytes: 2 for the mark + 12 characters of 2
  // bytes, line end included, makes 26.
  const std::string utf16be("\xFE\xFF" "\0C\0:\0\\\0D\0o\0n\0n\0\xE9\0e\0s\0\r\0\n", 26);
  // The literal is split after \xA9 because the e that follows is a hexadecimal digit and would be
  // read as part of the escape.
  const std::string lists[] = {std::string(kBom) + "C:\\Donn\xC3\xA9" "es\r\n", utf16le, utf16be};
  for (const std::string& list : lists) {
    WriteList(list);
    const TNoiseFilter filter(ListPath());
    ASSERT_EQ(filter.Rules().size(), 132u);
    // Whatever the encoding of the list, the stored pattern is the same UTF-8 text, and rows are
    // matched against that.
    EXPECT_EQ(filter.Rules().back().Pattern, "c:\\donn\xC3\xA9" "es");
    EXPECT_EQ(Classified(filter, FileRow("C:\\Donn\xC3\xA9" "es\\a.txt")), kUserList);
  }
}

TEST_F(NoiseFilterTest, AListWithoutByteOrderMarkIsReadInTheDefaultCodePage) {
  WriteList("C:\\Plain\\Folder");
  EXPECT_EQ(TNoiseFilter(ListPath()).Rules().back().Pattern, "c:\\plain\\folder");
#ifdef _WIN32
  // Skipping ends the test at this point, but the plain ASCII check above has already run. On code
  // page 1252 the byte E9 is an e acute; on another page it may be a different character.
  if (::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is not 1252";
  EXPECT_EQ(DecodeListText("Donn\xE9" "es"), "Donn\xC3\xA9" "es");
#else
  // Elsewhere a list without a mark is taken as UTF-8, so the bytes come back unchanged.
  EXPECT_EQ(DecodeListText("Donn\xC3\xA9" "es"), "Donn\xC3\xA9" "es");
#endif
}

TEST_F(NoiseFilterTest, AMissingListIsReadWithoutATraceAndMadeOnDemand) {
  const std::string folder = ExtractFileDir(ListPath());
  ASSERT_FALSE(DirectoryExists(folder));
  EXPECT_EQ(TNoiseFilter(ListPath()).Rules().size(), 131u);  // a missing list is no error
  EXPECT_FALSE(DirectoryExists(folder));  // reading leaves no trace a later comparison would show
  // The parent folder is checked as well, since creating the list's folder would create that too.
  EXPECT_FALSE(DirectoryExists(FTemp / "Quorvik"));

  // Creates the missing folders along with the file, which then holds the mark and the header and
  // nothing else.
  TNoiseFilter::EnsureUserList(ListPath());
  const std::string header = test::ReadFileBytes(ListPath());
  EXPECT_EQ(header, std::string(kBom) + IgnoreListHeader());
  EXPECT_EQ(header.substr(header.size() - 2), "\r\n");
  EXPECT_NE(header.find("\r\n#   *  any characters (including \\)     ?  any single character\r\n"),
            std::string::npos);
  EXPECT_EQ(TNoiseFilter(ListPath()).Rules().size(), 131u);  // the header holds comments only

  // An existing list stays as it is, byte for byte, even though this one has neither a mark nor a
  // header.
  WriteList("mine\r\n");
  TNoiseFilter::EnsureUserList(ListPath());
  EXPECT_EQ(test::ReadFileBytes(ListPath()), "mine\r\n");
}

TEST_F(NoiseFilterTest, AddUserPatternAppendsALineOfItsOwn) {
  // A blank pattern is dropped before the file is touched, so no empty list appears.
  TNoiseFilter::AddUserPattern(ListPath(), "   ");
  EXPECT_FALSE(FileExists(ListPath()));

  TNoiseFilter::AddUserPattern(ListPath(), "  HKCU\\Software\\First  ");
  EXPECT_EQ(test::ReadFileBytes(ListPath()), std::string(kBom) + IgnoreListHeader() + "HKCU\\Software\\First\r\n");

  // The old last line must be ended before the new one is added; otherwise the two would join into
  // "HKLM\AHKCU\B". The whole file is rewritten, which is how it gains the mark.
  WriteList("HKLM\\A");  // no final line end, no byte-order mark
  TNoiseFilter::AddUserPattern(ListPath(), "HKCU\\B");
  EXPECT_EQ(test::ReadFileBytes(ListPath()), std::string(kBom) + "HKLM\\A\r\nHKCU\\B\r\n");

  // A UTF-16 list of one line, x. Adding to it converts the text to UTF-8 first, since bytes in a
  // second encoding appended to the old ones would be unreadable. The old line keeps its bare line
  // feed, and the new one ends in \r\n.
  WriteList(std::string("\xFF\xFE" "x\0\n\0", 6));
  TNoiseFilter::AddUserPattern(ListPath(), "y");
  EXPECT_EQ(test::ReadFileBytes(ListPath()), std::string(kBom) + "x\ny\r\n");
  EXPECT_EQ(TNoiseFilter(ListPath()).Rules().size(), 133u);
}

TEST_F(NoiseFilterTest, AListThatCannotBeWrittenRaisesAndLeavesNothingBehind) {
  ASSERT_TRUE(ForceDirectories(ListPath()));  // a folder where the file should be
  EXPECT_THROW(TNoiseFilter::AddUserPattern(ListPath(), "HKCU\\Software\\Foo"), Exception);
  // No half-finished temporary file may stay beside the list after the failure.
  EXPECT_FALSE(FileExists(ListPath() + ".tmp"));
  // A list that cannot be read as a file adds no rules, and the built-in ones still work.
  EXPECT_EQ(TNoiseFilter(ListPath()).Rules().size(), 131u);
}

}  // namespace
}  // namespace hx
