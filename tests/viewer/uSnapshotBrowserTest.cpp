/*
 * Checks TSnapshotBrowser and its statement helpers against a real snapshot database.
 * BuildBrowserSnapshot writes one file when the suite starts, and the tests that read it open
 * their own browser on it and compare captions, counts, pages and display text with what was put
 * in. The expected numbers therefore hang on the builder's rows: adding or removing one there
 * shifts counts and page edges in several tests. The shared file must stay as built, so the tests
 * for refused files write their own beside it in the same folder.
 */
#include "viewer/uSnapshotBrowser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/uErrors.h"
#include "model/uModels.h"
#include "model/uUtil.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "snapshot/uSnapshotBuilder.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

using test::ReadFileBytes;
using test::TTempFolder;
using test::WriteFileBytes;

constexpr int64_t kFileTime = 133000000000000000LL;

// One snapshot with a few rows of every category, 500 files under C:\Pages\p and one more
// beside them, and paths that hold the characters a search must take literally.
void BuildBrowserSnapshot(const std::string& path) {
  TSnapshotScope scope;
  TSnapshotBuilder builder(path, "Browse me", &scope);
  builder.Open();
  // AddRegistryKey fills in these ids, and the values below attach to their key by id. The last
  // key is added without its parent, which gets no row of its own, so the category holds four
  // keys. It goes in last but sorts first, which the offset test on keys relies on.
  int64_t hklm = 0, software = 0, apfel = 0, odd = 0;
  builder.AddRegistryKey("HKEY_LOCAL_MACHINE", hklm);
  builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE", software);
  builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Äpfel", apfel);
  builder.AddRegistryKey("HKEY_CURRENT_USER\\It's 100%_done", odd);
  // An empty value name is what the display turns into (Default).
  builder.AddRegistryValue(software, "", 4, "0xFFFFFFFF (-1)");
  builder.AddRegistryValue(software, "Sale", 1, "50% off_now");
  builder.AddRegistryValue(apfel, "Odd", 99, "01 02");

  builder.AddFile("C:\\", true, 0, 0, 0x10);
  builder.AddFile("C:\\Pages", true, 0, kFileTime, 0x410);
  // Zero-padded names make text order equal number order, so p000 opens the first page and p499
  // closes it. The size equals the index, so p007 shows 7 B.
  for (int i = 0; i < 500; ++i) builder.AddFile(Format("C:\\Pages\\p%03d.dat", i), false, i, kFileTime, 0x20);
  builder.AddFile("C:\\Pages\\q.dat", false, 1024, kFileTime, 0);
  // As a LIKE pattern a_b would also find axb, and a%b would find these three; a literal search
  // must find each alone. No folder row is added for C:\Lit, so the folder count stays at two.
  builder.AddFile("C:\\Lit\\a_b.txt", false, 1, kFileTime, 0x20);
  builder.AddFile("C:\\Lit\\axb.txt", false, 1, kFileTime, 0x20);
  builder.AddFile("C:\\Lit\\a%b.txt", false, 1, kFileTime, 0x20);
  builder.AddFile("C:\\Lit\\O'Brien.txt", false, 1, kFileTime, 0x20);

  // Beta goes in first, and a byte-wise sort would keep it first because B precedes a. An order
  // that ignores case is needed to put alpha tool on top.
  builder.AddObject("Program", "HKLM64\\Software\\Uninstall\\{zeta-key}", "Beta App", "2.0", "Maker", "C:\\Beta",
                    "C:\\Beta\\un.exe");
  builder.AddObject("Program", "HKCU\\Software\\Uninstall\\alpha", "alpha tool", "1.0", "", "", "");
  builder.AddObject("Service", "Svc", "Service one", "C:\\svc.exe", "Automatic", "Own process", "");
  builder.AddObject("Driver", "Drv", "Driver one", "\\SystemRoot\\drv.sys", "Boot", "Kernel driver", "");
  builder.AddWarning("Registry", "second by name, first by id");
  builder.AddWarning("Files", "Drive is not accessible: D:\\");
  TSnapshotMeta meta;
  meta.Name = "Browse me";
  builder.Finish(meta);
}

class SnapshotBrowserTest : public ::testing::Test {
protected:
  // Googletest makes a new fixture object for each test, so what the suite shares has to be
  // static. SetUpTestSuite runs before the first of those objects exists, which means the snapshot
  // is built without FOverride in place.
  static inline std::unique_ptr<TTempFolder> FFolder;
  static inline std::string FPath;
  TMemSystemFacts FFacts;  // fixed decimal separator and no local-time offset
  TPlatformOverride FOverride{nullptr, nullptr, &FFacts};

  static void SetUpTestSuite() {
    FFolder = std::make_unique<TTempFolder>();
    FPath = *FFolder / "browse.hxsnap";
    BuildBrowserSnapshot(FPath);
  }
  static void TearDownTestSuite() { FFolder.reset(); }

  static TPageRows Page(TSnapshotBrowser& browser, TViewCategory category, const std::string& search,
                        int64_t offset = 0, int64_t limit = 500) {
    // Starts with a row already in the vector, so a LoadPage that appended, or returned without
    // clearing on an empty result, would show up as an extra row in the caller's comparison.
    TPageRows rows = {{"stale"}};
    browser.LoadPage(category, search, offset, limit, rows);
    return rows;
  }
};

TEST_F(SnapshotBrowserTest, CategoryTable) {
  struct TCase {
    TViewCategory Category;
    const char* Caption;
    std::vector<std::string> Columns;
    std::vector<int> Widths;
  };
  const TCase cases[] = {
      {vcRegKeys, "Registry keys", {"Key path"}, {820}},
      {vcRegValues, "Registry values", {"Key path", "Value name", "Type", "Data"}, {370, 160, 100, 520}},
      {vcFolders, "Folders", {"Folder path", "Modified", "Attributes"}, {620, 150, 120}},
      {vcFiles, "Files", {"File path", "Size", "Modified", "Attributes"}, {520, 90, 150, 120}},
      {vcPrograms,
       "Programs",
       {"Name", "Version", "Publisher", "Install location", "Uninstall command", "Stable key"},
       {220, 100, 160, 230, 230, 230}},
      {vcServices,
       "Services",
       {"Service key", "Display name", "Image path", "Start type", "Type"},
       {180, 200, 320, 130, 180}},
      {vcDrivers,
       "Drivers",
       {"Service key", "Display name", "Image path", "Start type", "Type"},
       {180, 200, 320, 130, 180}},
      {vcWarnings, "Warnings", {"Section", "Detail"}, {160, 700}},
  };
  TSnapshotBrowser browser(FPath);
  for (const TCase& c : cases) {
    EXPECT_EQ(CategoryCaption(c.Category), c.Caption);
    EXPECT_EQ(CategoryColumns(c.Category), c.Columns) << c.Caption;
    EXPECT_EQ(CategoryColumnWidths(c.Category), c.Widths) << c.Caption;
    // Every category's statement runs, and each row has one text per column caption.
    const TPageRows rows = Page(browser, c.Category, "");
    ASSERT_FALSE(rows.empty()) << c.Caption;
    for (const TPageRow& row : rows) EXPECT_EQ(row.size(), c.Columns.size()) << c.Caption;
  }
}

TEST_F(SnapshotBrowserTest, Statements) {
  // The order ends in rowid so that equal paths still have one fixed order; without it a row could
  // appear on two pages or on none.
  EXPECT_EQ(PageSql(vcFiles, "setup", 0, 500),
            "SELECT f.path, f.size, f.mtime, f.attrs FROM files f WHERE (f.is_dir = 0) AND "
            "(instr(lower(COALESCE(f.path, '' )), lower(:q)) > 0) ORDER BY f.path COLLATE NOCASE, f.rowid LIMIT 500 OFFSET 0");
  // The term is bound as :q, so the text does not depend on what is searched. The OR over the
  // columns sits in one pair of brackets, which keeps a category's own condition, such as is_dir =
  // 0, applying to the entire match.
  EXPECT_EQ(CountSql(vcWarnings, " x "),
            "SELECT COUNT(*) FROM warnings w WHERE (instr(lower(COALESCE(w.section, '' )), lower(:q)) > 0 OR "
            "instr(lower(COALESCE(w.detail, '' )), lower(:q)) > 0)");
  // Blanks and control characters alone are no search: nothing is bound.
  EXPECT_EQ(WherePart(vcFiles, "   \t\r\n"), " WHERE f.is_dir = 0");
  EXPECT_EQ(WherePart(vcRegKeys, "    "), "");
  // The user's text never becomes part of the statement.
  EXPECT_EQ(WherePart(vcRegKeys, "x') OR 1=1 --").find("OR 1=1"), std::string::npos);
}

TEST_F(SnapshotBrowserTest, CountsPerCategory) {
  TSnapshotBrowser browser(FPath);
  EXPECT_EQ(browser.Count(vcRegKeys, ""), 4);
  EXPECT_EQ(browser.Count(vcRegValues, ""), 3);
  EXPECT_EQ(browser.Count(vcFolders, ""), 2);
  EXPECT_EQ(browser.Count(vcFiles, ""), 505);
  EXPECT_EQ(browser.Count(vcPrograms, ""), 2);
  EXPECT_EQ(browser.Count(vcServices, ""), 1);
  EXPECT_EQ(browser.Count(vcDrivers, ""), 1);
  EXPECT_EQ(browser.Count(vcWarnings, ""), 2);
  EXPECT_EQ(browser.Count(vcFiles, "     "), 505) << "spaces only are no search";
}

TEST_F(SnapshotBrowserTest, PagingEdges) {
  TSnapshotBrowser browser(FPath);
  // Exactly 500 matches: one full page and nothing after it.
  EXPECT_EQ(browser.Count(vcFiles, "\\Pages\\p"), 500);
  TPageRows first = Page(browser, vcFiles, "\\Pages\\p", 0);
  ASSERT_EQ(first.size(), 500u);
  EXPECT_EQ(first.front()[0], "C:\\Pages\\p000.dat");
  EXPECT_EQ(first.back()[0], "C:\\Pages\\p499.dat");
  EXPECT_TRUE(Page(browser, vcFiles, "\\Pages\\p", 500).empty());

  // 501 matches: the second page holds the one left over.
  EXPECT_EQ(browser.Count(vcFiles, "\\pages\\"), 501);
  // The lower-case search matches C:\Pages through ASCII case folding, and ending in a backslash
  // it lets q.dat in as well: 500 + 1 = 501.
  EXPECT_EQ(Page(browser, vcFiles, "\\pages\\", 0).size(), 500u);
  const TPageRows second = Page(browser, vcFiles, "\\pages\\", 500);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0][0], "C:\\Pages\\q.dat");

  EXPECT_TRUE(Page(browser, vcFiles, "", 100000).empty()) << "an offset past the end";
  // Every page is the same whatever was shown before.
  EXPECT_EQ(Page(browser, vcFiles, "\\Pages\\p", 0), first);
}

TEST_F(SnapshotBrowserTest, SearchMatchesTextLiterally) {
  TSnapshotBrowser browser(FPath);
  struct TCase {
    TViewCategory Category;
    const char* Search;
    int64_t Count;
  };
  // Folding is done by SQLite's lower(), which by default changes ASCII letters only. ÄPFEL and
  // the stored Äpfel both fold to Äpfel and match, while äpfel keeps its ä and differs. SOFT
  // counts two because the child key's full path contains SOFTWARE as well.
  const TCase cases[] = {
      {vcRegKeys, "SOFT", 2},            // ASCII letters ignore case
      {vcRegKeys, "Äpfel", 1},
      {vcRegKeys, "ÄPFEL", 1},          // the ASCII letters fold, Ä is the same
      {vcRegKeys, "äpfel", 0},          // a non-ASCII capital matches only itself
      {vcRegKeys, "It's", 1},
      {vcRegKeys, "100%_", 1},
      {vcRegValues, "50%", 1},          // in the data
      {vcRegValues, "sale", 1},         // in the name
      {vcRegValues, "äpfel", 0},
      {vcFiles, "a_b", 1},              // not a wildcard: axb is not found
      {vcFiles, "a%b", 1},
      {vcFiles, "%", 1},
      {vcFiles, "_", 1},
      {vcFiles, "'", 1},
      {vcFiles, "O'Brien", 1},
      {vcFiles, "x') OR 1=1 --", 0},
      {vcFiles, "' OR ''='", 0},
      {vcPrograms, "zeta-key", 1},      // the stable key is searched, though shown last
      {vcPrograms, "MAKER", 1},
      {vcWarnings, "files", 1},
      {vcServices, "automatic", 1},
      {vcDrivers, "kernel", 1},
  };
  for (const TCase& c : cases) {
    // Count and LoadPage run separate statements, so each case is checked through both; a
    // difference would give the pager a total its rows do not reach.
    EXPECT_EQ(browser.Count(c.Category, c.Search), c.Count) << CategoryCaption(c.Category) << ": " << c.Search;
    EXPECT_EQ(static_cast<int64_t>(Page(browser, c.Category, c.Search).size()), c.Count) << c.Search;
  }
  EXPECT_EQ(Page(browser, vcFiles, "  a_b\t")[0][0], "C:\\Lit\\a_b.txt") << "the term is trimmed";
}

TEST_F(SnapshotBrowserTest, RowsAreFormattedForDisplay) {
  TSnapshotBrowser browser(FPath);
  // Must not be blank, or the checks below could not tell a real time from the blank shown for a
  // time of 0.
  const std::string when = FileTimeToText(kFileTime);
  ASSERT_FALSE(when.empty());

  const TPageRows values = Page(browser, vcRegValues, "");
  ASSERT_EQ(values.size(), 3u);
  // 0xFFFFFFFF is 2^32 - 1 = 4294967295, which replaces the -1 in the stored text. Type 99 further
  // down has no name and shows as its number.
  EXPECT_EQ(values[0], (TPageRow{"HKEY_LOCAL_MACHINE\\SOFTWARE", "(Default)", "REG_DWORD", "0xFFFFFFFF (4294967295)"}));
  EXPECT_EQ(values[1], (TPageRow{"HKEY_LOCAL_MACHINE\\SOFTWARE", "Sale", "REG_SZ", "50% off_now"}));
  EXPECT_EQ(values[2], (TPageRow{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Äpfel", "Odd", "REG_99", "01 02"}));

  const TPageRows folders = Page(browser, vcFolders, "");
  EXPECT_EQ(folders, (TPageRows{{"C:\\", "", "0x10"}, {"C:\\Pages", when, "0x410"}}));

  // 1024 bytes reach the next larger unit, and attributes of 0 still print as 0x0 instead of a
  // blank. The dot in 1.0 depends on the decimal separator fixed by FFacts.
  EXPECT_EQ(Page(browser, vcFiles, "q.dat"), (TPageRows{{"C:\\Pages\\q.dat", "1.0 KB", when, "0x0"}}));
  EXPECT_EQ(Page(browser, vcFiles, "p007")[0][1], "7 B");

  const TPageRows programs = Page(browser, vcPrograms, "");
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[0], (TPageRow{"alpha tool", "1.0", "", "", "", "HKCU\\Software\\Uninstall\\alpha"}))
      << "ordered by name ignoring case";
  EXPECT_EQ(programs[1], (TPageRow{"Beta App", "2.0", "Maker", "C:\\Beta", "C:\\Beta\\un.exe",
                                   "HKLM64\\Software\\Uninstall\\{zeta-key}"}));

  EXPECT_EQ(Page(browser, vcServices, ""),
            (TPageRows{{"Svc", "Service one", "C:\\svc.exe", "Automatic", "Own process"}}));
  EXPECT_EQ(Page(browser, vcWarnings, ""),
            (TPageRows{{"Registry", "second by name, first by id"}, {"Files", "Drive is not accessible: D:\\"}}));
  // In full the keys run HKEY_CURRENT_USER\It's 100%_done, HKEY_LOCAL_MACHINE, its SOFTWARE, then
  // SOFTWARE\Äpfel. Offset 1 skips the first and limit 2 stops before the last.
  EXPECT_EQ(Page(browser, vcRegKeys, "", 1, 2),
            (TPageRows{{"HKEY_LOCAL_MACHINE"}, {"HKEY_LOCAL_MACHINE\\SOFTWARE"}}))
      << "limit and offset over the NOCASE order";
}

TEST_F(SnapshotBrowserTest, OpensReadOnly) {
  const std::string before = ReadFileBytes(FPath);
  {
    // The inner block closes the browser before the bytes are compared, so anything written on
    // closing would be caught too.
    TSnapshotBrowser browser(FPath);
    browser.Count(vcFiles, "x");
    Page(browser, vcRegValues, "");
  }
  EXPECT_EQ(ReadFileBytes(FPath), before);
  EXPECT_FALSE(FileExists(FPath + "-journal"));
}

TEST_F(SnapshotBrowserTest, FilesThatAreNotSnapshots) {
  const std::string missing = *FFolder / "missing.hxsnap";
  try {
    TSnapshotBrowser browser(missing);
    FAIL() << "a missing file opened";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "The snapshot file does not exist.");
  }
  EXPECT_FALSE(FileExists(missing)) << "opening never creates a database";

  const std::string text = *FFolder / "notes.hxsnap";
  WriteFileBytes(text, std::string(4096, 'x'));
  // SQLite may open a file without looking at its header until the first read, so the constructor
  // and the first query share one statement: the error may come from either.
  EXPECT_THROW(
      {
        TSnapshotBrowser browser(text);
        browser.Count(vcFiles, "");
      },
      Exception);

  // An empty file is a valid, empty database without the tables: refused at once, by name.
  const std::string empty = *FFolder / "empty.hxsnap";
  WriteFileBytes(empty, "");
  try {
    TSnapshotBrowser browser(empty);
    FAIL() << "a file without tables opened";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), empty + " is not a Halvexa snapshot: it has no table reg_keys.");
  }
  EXPECT_EQ(ReadFileBytes(empty), "");

  // Every table in place, but written by a newer version: refused as every other reader does.
  const std::string newer = *FFolder / "newer.hxsnap";
  WriteFileBytes(newer, ReadFileBytes(FPath));
  // The connection is a temporary and closes at the end of this statement, so the update is in the
  // file before its bytes are taken as the reference.
  TSqliteConnection(newer, TSqliteConnection::omCreate).Exec("UPDATE meta SET schema_version = 2;");
  const std::string bytes = ReadFileBytes(newer);
  try {
    TSnapshotBrowser browser(newer);
    FAIL() << "a newer snapshot opened";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), newer + ": This snapshot was created by a newer version of Halvexa.");
  }
  EXPECT_EQ(ReadFileBytes(newer), bytes);
}

}  // namespace
}  // namespace hx
