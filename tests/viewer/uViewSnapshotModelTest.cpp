/*
 * Tests TViewSnapshotModel, which holds the category, search and page on show, together with the
 * keyed paging of TSnapshotBrowser beneath it. Keyed paging continues from the first or last row
 * of a page instead of counting an offset, so pages read by offset serve as the reference it must
 * equal. Tests write their own snapshots, because some change tables through a raw
 * TSqliteConnection or overwrite bytes before the file is opened. The model is driven by Open,
 * then Refresh, then NextPage and PreviousPage; a file that cannot be opened throws, while a later
 * failure becomes text in the detail pane.
 */
#include "viewer/uViewSnapshotModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/uErrors.h"
#include "model/uModels.h"
#include "model/uUtil.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSqlite.h"
#include "tests/support/uTempFolder.h"

namespace hx {
namespace {

using test::TTempFolder;
using test::WriteFileBytes;

constexpr int64_t kFileTime = 133000000000000000LL;

struct TSnapshotContent {
  // Five digits keep text order equal to number order, and let a search for f00 pick out exactly
  // the first thousand files, f00000 to f00999.
  int Files = 0;        // C:\Data\f00000.dat ...
  bool Registry = false;
  int SameNamePrograms = 0;  // programs that all share one display name
};

void BuildSnapshot(const std::string& path, const TSnapshotContent& content) {
  TSnapshotScope scope;
  TSnapshotBuilder builder(path, "Model", &scope);
  builder.Open();
  if (content.Registry) {
    int64_t hklm = 0, software = 0;
    builder.AddRegistryKey("HKEY_LOCAL_MACHINE", hklm);
    builder.AddRegistryKey("HKEY_LOCAL_MACHINE\\SOFTWARE", software);
    builder.AddRegistryValue(software, "", 4, "0x00000010 (16)");
    builder.AddRegistryValue(software, "Name", 1, "R&D");
  }
  // The folder row comes only with files. Written unconditionally, it would make a registry-only
  // snapshot start on Folders, which outranks registry values, and the empty one would not be
  // empty.
  if (content.Files > 0) builder.AddFile("C:\\Data", true, 0, kFileTime, 0x10);
  for (int i = 0; i < content.Files; ++i)
    builder.AddFile(Format("C:\\Data\\f%05d.dat", i), false, i, kFileTime, 0x20);
  // Even numbers get A and odd ones b, so key order differs from the order of insertion: four
  // programs sort as A000, A002, b001, b003.
  for (int i = 0; i < content.SameNamePrograms; ++i)
    builder.AddObject("Program", Format("HKLM\\Uninstall\\{%c%03d}", i % 2 ? 'b' : 'A', i), "Same", "1.0", "", "",
                      "");
  TSnapshotMeta meta;
  meta.Name = "Model";
  builder.Finish(meta);
}

class ViewSnapshotModelTest : public ::testing::Test {
protected:
  TTempFolder FFolder;
  TMemSystemFacts FFacts;
  TPlatformOverride FOverride{nullptr, nullptr, &FFacts};

  std::string Make(const char* name, const TSnapshotContent& content) {
    const std::string path = FFolder / name;
    BuildSnapshot(path, content);
    return path;
  }
};

// Walks every page forwards by continuing from the last row and back again from the first,
// comparing each with the page read by offset.
void ExpectKeyedPagesMatchOffsets(TSnapshotBrowser& browser, TViewCategory category, const std::string& search,
                                  int64_t limit) {
  SCOPED_TRACE(CategoryCaption(category) + " / '" + search + "'");
  const int64_t total = browser.Count(category, search);
  std::vector<TPageRows> expected;
  for (int64_t offset = 0; offset < total; offset += limit) {
    TPageRows rows;
    browser.LoadPage(category, search, offset, limit, rows);
    expected.push_back(rows);
  }
  // Also protects the loop that walks back: size() - 1 is unsigned and would wrap on an empty
  // vector. The ASSERT leaves this helper, not the test that called it.
  ASSERT_FALSE(expected.empty());
  TKeyedPage page;
  browser.LoadKeyedPage(category, search, psOffset, TPageKey(), 0, limit, page);
  std::vector<TKeyedPage> forward{page};
  for (std::size_t index = 1; index < expected.size(); ++index) {
    // The reference points into forward, so it must not be used after the push_back below, which
    // may move the elements.
    const TPageKey& last = forward.back().Last;
    // A key that is not usable, such as a NULL name, offers nothing to compare with, so the next
    // page is read by offset instead, at the page's index times the limit.
    if (last.Usable) browser.LoadKeyedPage(category, search, psAfter, last, 0, limit, page);
    else browser.LoadKeyedPage(category, search, psOffset, TPageKey(), static_cast<int64_t>(index) * limit, limit, page);
    forward.push_back(page);
  }
  for (std::size_t index = 0; index < expected.size(); ++index) EXPECT_EQ(forward[index].Rows, expected[index]) << index;
  // Reading backwards has to deliver the rows in display order, since they are compared with the
  // offset page as they stand. The index is at least 1 here, so there is a page before it, and
  // that page is a full one.
  for (std::size_t index = expected.size() - 1; index > 0; --index) {
    if (!forward[index].First.Usable) continue;
    browser.LoadKeyedPage(category, search, psBefore, forward[index].First, 0, limit, page);
    EXPECT_EQ(page.Rows, expected[index - 1]) << "back from " << index;
  }
}

TEST_F(ViewSnapshotModelTest, ContinuedPagesAreTheOffsetPagesTiesIncluded) {
  const std::string path = Make("ties.hxsnap", {.Files = 40, .Registry = true, .SameNamePrograms = 11});
  // Sort keys a real capture never writes: paths equal but for case or entirely equal (the
  // unique index gone), and programs without a name. The order must still be total.
  {
    TSqliteConnection conn(path, TSqliteConnection::omCreate);
    conn.Exec("DROP INDEX idx_files_path; DROP INDEX idx_objects_key;");
    // Four rows now share the path f00007 under NOCASE, and rowid alone separates them. Counted
    // from 0 they are rows 7 to 10, so at a limit of 3 the third page ends at row 8, inside the
    // group; continuing by path alone would skip or repeat its rest.
    conn.Exec("INSERT INTO files(path, is_dir, size, mtime, attrs) VALUES "
              "('C:\\Data\\f00007.dat', 0, 1, 0, 0), ('c:\\data\\F00007.DAT', 0, 2, 0, 0), "
              "('C:\\Data\\f00007.dat', 0, 3, 0, 0), ('C:\\Data\\f00020.dat', 0, 4, 0, 0);");
    conn.Exec("INSERT INTO objects(kind, key, name) VALUES ('Program', 'k1', NULL), ('Program', 'k0', NULL), "
              "('Program', 'k1', 'Same'), ('Service', 's', 'x'), ('Service', 's', 'x'), ('Service', 'S', 'X');");
    conn.Exec("INSERT INTO warnings(section, detail) VALUES ('A', '1'), ('A', '1'), (NULL, NULL);");
  }
  TSnapshotBrowser browser(path);
  for (int64_t limit : {1, 3, 7}) {
    ExpectKeyedPagesMatchOffsets(browser, vcFiles, "", limit);
    ExpectKeyedPagesMatchOffsets(browser, vcFiles, "f0000", limit);
    ExpectKeyedPagesMatchOffsets(browser, vcFolders, "", limit);
    ExpectKeyedPagesMatchOffsets(browser, vcRegKeys, "", limit);
    ExpectKeyedPagesMatchOffsets(browser, vcRegValues, "", limit);
    ExpectKeyedPagesMatchOffsets(browser, vcPrograms, "", limit);
    ExpectKeyedPagesMatchOffsets(browser, vcServices, "", limit);
    ExpectKeyedPagesMatchOffsets(browser, vcWarnings, "", limit);
  }
  // A row whose sort key is NULL cannot be continued from; the browser says so instead of
  // guessing.
  TKeyedPage page;
  browser.LoadKeyedPage(vcPrograms, "", psOffset, TPageKey(), 0, 1, page);
  ASSERT_EQ(page.Rows.size(), 1u);
  EXPECT_FALSE(page.Last.Usable);
  EXPECT_THROW(browser.LoadKeyedPage(vcPrograms, "", psAfter, page.Last, 0, 1, page), Exception);
}

// A continued page seeks in the index: no sort of the whole category, no walk to the key.
TEST_F(ViewSnapshotModelTest, ContinuedPagesSeekInTheIndex) {
  const std::string path = Make("plan.hxsnap", {.Files = 3, .Registry = true});
  TSqliteConnection conn(path, TSqliteConnection::omReadOnly);
  for (TViewCategory category : {vcFiles, vcFolders, vcRegKeys, vcRegValues, vcWarnings})
    for (TPageStart start : {psAfter, psBefore})
      for (const char* search : {"", "x"}) {
        // EXPLAIN QUERY PLAN describes the statement without running it, so the key and the search
        // term need no binding. Column 3 of each row is the readable detail: SQLite writes SEARCH
        // for a seek, SCAN for a full walk and USE TEMP B-TREE for a separate sort. The search x
        // adds an instr condition that no index can serve, yet the seek by key has to remain.
        TSqliteStatement plan = conn.Prepare("EXPLAIN QUERY PLAN " + KeyedPageSql(category, search, start, 0, 500));
        std::string text;
        while (plan.Step()) text += plan.ColumnText(3) + "\n";
        SCOPED_TRACE(CategoryCaption(category) + (start == psAfter ? " after" : " before") + "\n" + text);
        EXPECT_EQ(text.find("TEMP B-TREE"), std::string::npos);
        EXPECT_EQ(text.find("SCAN"), std::string::npos);
      }
}

TEST_F(ViewSnapshotModelTest, StartCategoryAndTree) {
  // Categories are filled from the lowest rank up, so each step shows that the new one outranks
  // those before it. Sizes play no part: three keys lose to two values.
  std::array<int64_t, kViewCategoryCount> counts{};
  EXPECT_EQ(StartCategory(counts), vcFiles) << "nothing at all";
  counts[vcWarnings] = 1;
  EXPECT_EQ(StartCategory(counts), vcWarnings);
  counts[vcRegKeys] = 3;
  EXPECT_EQ(StartCategory(counts), vcRegKeys);
  counts[vcRegValues] = 2;
  EXPECT_EQ(StartCategory(counts), vcRegValues);
  counts[vcFolders] = 1;
  EXPECT_EQ(StartCategory(counts), vcFolders);
  counts[vcFiles] = 1;
  EXPECT_EQ(StartCategory(counts), vcFiles);

  EXPECT_EQ(CategoryNodeText(vcRegKeys, 412337), "Registry keys (412337)");
  std::vector<TViewCategory> shown;
  for (const TViewTreeGroup& group : ViewTreeGroups()) shown.insert(shown.end(), group.Categories.begin(), group.Categories.end());
  EXPECT_EQ(shown, (std::vector<TViewCategory>{vcFolders, vcFiles, vcRegKeys, vcRegValues, vcPrograms, vcServices,
                                               vcDrivers, vcWarnings}));

  // A registry-only snapshot opens on its values; an empty one on Files with nothing in it.
  TViewSnapshotModel registry;
  registry.Open(Make("registry.hxsnap", {.Registry = true}));
  EXPECT_EQ(registry.Category(), vcRegValues);
  EXPECT_EQ(registry.CategoryCount(vcFiles), 0);
  EXPECT_EQ(registry.CategoryCount(vcRegKeys), 2);

  TViewSnapshotModel empty;
  empty.Open(Make("empty.hxsnap", {}));
  EXPECT_EQ(empty.Category(), vcFiles);
  empty.Refresh(empty.Category(), "");
  EXPECT_EQ(empty.PageLabel(), "0 rows");
  EXPECT_FALSE(empty.CanNext());
  EXPECT_FALSE(empty.CanPrevious());
  EXPECT_EQ(empty.DetailText(0), "No records in this category.");
  EXPECT_EQ(empty.Columns(), CategoryColumns(vcFiles));
}

TEST_F(ViewSnapshotModelTest, PagerEdges) {
  struct TCase {
    int Files;
    const char* Search;
    std::vector<std::string> Labels;  // page after page, by Next
  };
  // A page holds 500 rows, so 1250 files need three pages and the last runs from 1001 to 1250. The
  // term f00 matches exactly 1000, a multiple of the page size, and must not produce an empty
  // third page.
  const TCase cases[] = {
      {500, "", {"1 - 500 of 500"}},
      {501, "", {"1 - 500 of 501", "501 - 501 of 501"}},
      {1250, "", {"1 - 500 of 1250", "501 - 1000 of 1250", "1001 - 1250 of 1250"}},
      {1250, "   ", {"1 - 500 of 1250", "501 - 1000 of 1250", "1001 - 1250 of 1250"}},  // blanks: no search
      {1250, " f00 ", {"1 - 500 of 1000", "501 - 1000 of 1000"}},
      {3, "nothing like it", {"0 rows"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Format("%d files, search '%s'", c.Files, c.Search));
    TViewSnapshotModel model;
    // The cases with 1250 files write to the same path again. The model and the browser are locals
    // of the loop body, so both have let go of the file by then.
    const std::string path = Make(Format("pager%d.hxsnap", c.Files).c_str(), {.Files = c.Files});
    model.Open(path);
    model.Refresh(vcFiles, c.Search);
    TSnapshotBrowser offsets(path);
    std::vector<TPageRows> pages;
    for (std::size_t index = 0; index < c.Labels.size(); ++index) {
      if (index > 0) {
        ASSERT_TRUE(model.CanNext());
        model.NextPage();
        EXPECT_EQ(model.LastPageStart(), psAfter);
      }
      EXPECT_EQ(model.PageLabel(), c.Labels[index]);
      EXPECT_EQ(model.CanPrevious(), index > 0);
      TPageRows expected;
      offsets.LoadPage(vcFiles, c.Search, static_cast<int64_t>(index) * kViewPageSize, kViewPageSize, expected);
      EXPECT_EQ(model.Rows(), expected);
      pages.push_back(model.Rows());
    }
    EXPECT_FALSE(model.CanNext()) << "the last page";
    model.NextPage();
    EXPECT_EQ(model.PageLabel(), c.Labels.back()) << "Next past the end does nothing";
    for (std::size_t index = pages.size() - 1; index > 0; --index) {
      model.PreviousPage();
      EXPECT_EQ(model.Rows(), pages[index - 1]);
      EXPECT_EQ(model.PageLabel(), c.Labels[index - 1]);
      // Going back from the third page to the second continues by key, but the first page is read
      // by offset, since its place is known to be 0.
      EXPECT_EQ(model.LastPageStart(), index - 1 > 0 ? psBefore : psOffset);
    }
    EXPECT_FALSE(model.CanPrevious());
  }
}

TEST_F(ViewSnapshotModelTest, PagingKeepsTheSearchOfTheLastRefresh) {
  TViewSnapshotModel model;
  model.Open(Make("search.hxsnap", {.Files = 1250}));
  model.Refresh(vcFiles, "\tf00 ");
  EXPECT_EQ(model.Search(), "f00");
  model.NextPage();
  // NextPage takes no search, so a total of 1000 instead of 1250 shows that it used the one
  // Refresh trimmed and kept.
  EXPECT_EQ(model.PageLabel(), "501 - 1000 of 1000");
  EXPECT_EQ(model.Rows().back()[0], "C:\\Data\\f00999.dat");
}

TEST_F(ViewSnapshotModelTest, RecordPane) {
  TViewSnapshotModel model;
  model.Open(Make("pane.hxsnap", {.Files = 2, .Registry = true}));
  model.Refresh(vcRegValues, "");
  ASSERT_EQ(model.Rows().size(), 2u);
  EXPECT_EQ(model.DetailText(0),
            "Key path: HKEY_LOCAL_MACHINE\\SOFTWARE\r\nValue name: (Default)\r\nType: REG_DWORD\r\n"
            "Data: 0x00000010 (16)\r\n");
  EXPECT_EQ(model.DetailText(1), "Key path: HKEY_LOCAL_MACHINE\\SOFTWARE\r\nValue name: Name\r\nType: REG_SZ\r\nData: R&D\r\n");
  // -1 lies before the rows and 2 is the first index past them. With rows on the page an index
  // outside asks for a selection; with none, as below, even row 0 gets the no-records text.
  for (int64_t outside : {-1, 2, 500}) EXPECT_EQ(model.DetailText(outside), "Select a record to see all of its fields.");

  model.Refresh(vcRegKeys, "no such key");
  EXPECT_EQ(model.DetailText(0), "No records in this category.");
  EXPECT_EQ(model.Columns(), (std::vector<std::string>{"Key path"}));
  EXPECT_EQ(model.ColumnWidths(), (std::vector<int>{820}));
}

// A file from elsewhere whose tables lack columns: it opens and counts, but a page of files and
// a search of programs fail. Each failure is the pane's text; the model stays usable.
TEST_F(ViewSnapshotModelTest, FailuresAfterOpeningLeaveTheModelUsable) {
  const std::string path = Make("columns.hxsnap", {.Files = 3, .Registry = true});
  {
    TSqliteConnection conn(path, TSqliteConnection::omCreate);
    // A count without a search needs neither column, so Open succeeds. The page of files selects
    // attrs and fails after its count has worked; d4 comes in once a search covers the programs'
    // columns, so there the count itself fails.
    conn.Exec("ALTER TABLE files DROP COLUMN attrs; ALTER TABLE objects DROP COLUMN d4;");
  }
  TViewSnapshotModel model;
  model.Open(path);
  EXPECT_EQ(model.Category(), vcFiles);
  model.Refresh(vcFiles, "");
  // The count of 3 is kept although the page failed, while the label and the pager follow the rows
  // on show, of which there are none.
  EXPECT_EQ(model.TotalRows(), 3);
  EXPECT_TRUE(model.Rows().empty());
  EXPECT_EQ(model.Columns(), CategoryColumns(vcFiles));
  EXPECT_EQ(model.PageLabel(), "0 rows");
  EXPECT_FALSE(model.CanNext());
  EXPECT_FALSE(model.CanPrevious());
  EXPECT_EQ(model.DetailText(0).rfind("Could not load records for this page.\r\n\r\n", 0), 0u) << model.DetailText(0);
  EXPECT_NE(model.DetailText(0).find("attrs"), std::string::npos);
  EXPECT_NE(model.DetailText(0).find(path + ": "), std::string::npos) << "names the file";

  model.Refresh(vcPrograms, "x");
  EXPECT_EQ(model.TotalRows(), 0);
  EXPECT_EQ(model.PageLabel(), "0 rows");
  EXPECT_EQ(model.DetailText(0).rfind("Could not read this category.\r\n\r\n" + path + ": ", 0), 0u)
      << model.DetailText(0);

  model.Refresh(vcRegKeys, "");
  EXPECT_EQ(model.PageLabel(), "1 - 2 of 2");
  EXPECT_TRUE(model.Failure().empty());
}

// Each failure names the file: the window's box and pane show only the snapshot's name.
TEST_F(ViewSnapshotModelTest, FilesThatCannotBeOpened) {
  const std::string corrupt = FFolder / "corrupt.hxsnap";
  WriteFileBytes(corrupt, std::string(8192, 'x'));
  // Cut short by a copy that failed, and damaged past its schema: the second one opens, and
  // fails when its files are counted.
  const std::string truncated = Make("truncated.hxsnap", {.Files = 2000});
  const std::string damaged = Make("damaged.hxsnap", {.Files = 2000});
  {
    const std::string whole = test::ReadFileBytes(truncated);
    WriteFileBytes(truncated, whole.substr(0, whole.size() / 2));
    // Keeps the original length, unlike the truncated copy, and the subtraction makes up for an
    // odd size: 9 bytes would split into 4 and 5. The start of the file, where SQLite stores the
    // schema's root page, stays intact.
    WriteFileBytes(damaged, whole.substr(0, whole.size() / 2) + std::string(whole.size() - whole.size() / 2, 'x'));
  }
  for (const std::string& path : {corrupt, truncated, damaged, FFolder / "vanished.hxsnap"}) {
    TViewSnapshotModel model;
    try {
      model.Open(path);
      // ADD_FAILURE lets the loop go on to the other files, where FAIL would leave the test.
      ADD_FAILURE() << path << " opened";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // A failed Open must leave the model closed, even when the failure comes as late as the
    // counting.
    EXPECT_FALSE(model.IsOpen());
    model.Refresh(vcFiles, "");  // nothing to read: harmless
    EXPECT_EQ(model.PageLabel(), "0 rows");
  }
  EXPECT_EQ(OpenFailureText("The snapshot file does not exist."),
            "The snapshot could not be opened.\r\n\r\nThe snapshot file does not exist.");
  EXPECT_EQ(CountFailureText("x"), "Could not read this category.\r\n\r\nx");
  EXPECT_EQ(PageFailureText("y"), "Could not load records for this page.\r\n\r\ny");
}

}  // namespace
}  // namespace hx
