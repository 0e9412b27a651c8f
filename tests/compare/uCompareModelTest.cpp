/*
 * Checks what the Compare window shows for a pair of snapshots: the tree, the filtered list, the
 * labels, the detail text and the column widths. Load builds and compares two shapes and stores
 * the result in FRows. Fill lays a filter over those rows and yields a view, which holds row
 * numbers and leaves the texts in the store, so a test reads items back through FRows. The last
 * group of tests needs no snapshot files and works on plain strings or on rows made by hand.
 */
#include "compare/uCompareModel.h"

#include <gtest/gtest.h>

#include "compare/uNoiseFilter.h"
#include "model/uUtil.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"
#include "tests/support/uTempFolder.h"
#include "uCompareFixture.h"

namespace hx {
namespace {

using test::Plus;
using test::TShape;
using test::TShapeFile;
using test::TShapeKey;

// The common ground of both sides: nested keys with one value, two folders and no objects. Tests
// add to it with Plus or on a copy, so the rows they expect come from their additions alone.
const TShape kBase{{{"HKEY_LOCAL_MACHINE", {}},
                    {"HKEY_LOCAL_MACHINE\\SOFTWARE", {}},
                    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", {{"Path", test::kRegSz, "C:\\Vendor"}}}},
                   {{"C:\\", true, 0, 0, 0x10}, {"C:\\Data", true, 0, 0, 0x10}},
                   {}};

// Indents a caption by one space per level, so that comparing a flat list of strings also checks
// the nesting: "Files" is a level 0 node and " C:\" a level 1 node.
std::vector<std::string> Captions(const std::vector<TCompareTreeNode>& nodes) {
  std::vector<std::string> result;
  for (const auto& node : nodes) result.push_back(std::string(node.Level, ' ') + node.Caption);
  return result;
}

class CompareModel : public ::testing::Test {
protected:
  // Leaves older.hxsnap and newer.hxsnap in the temporary folder, where a test can compare them
  // again by another route. It may be called more than once in a test; the rows and the truncated
  // flag are then those of the last call.
  void Load(const TShape& older, const TShape& newer, int32_t maxRows = 0) {
    FRows.Assign(test::CompareShapes(FTemp.Path(), older, newer, IgnoreList(), maxRows, &FTruncated));
  }
  // Just the path. Load passes it on before a test has written the file, so the first
  // classification rests on the built-in rules.
  std::string IgnoreList() const { return FTemp / "ignore-list.txt"; }
  TCompareView Fill(const TCompareFilter& filter) {
    TCompareView view;
    view.Fill(FRows, filter);
    return view;
  }

  TMemSystemFacts FSystem;  // local time is UTC, so file times print the same everywhere
  // Holds a pointer to FSystem, so it is declared after it: members are destroyed in reverse
  // order, and the override goes before the facts it points to.
  TPlatformOverride FOverride{nullptr, nullptr, &FSystem};
  test::TTempFolder FTemp;
  TCompareRows FRows;
  // Starts as true so that a test expecting false proves that Load has set it.
  bool FTruncated = true;
};

TEST_F(CompareModel, NoDifferences) {
  Load(kBase, kBase);
  EXPECT_FALSE(FTruncated);
  EXPECT_TRUE(BuildCompareTree(FRows, true, false, {"C:\\"}).empty());
  const TCompareView view = Fill({});
  EXPECT_EQ(CountLabelText(view.VisibleCount(), view.Total(), FTruncated, ","), "0 changes");
  EXPECT_EQ(HiddenLabelText(view.BackgroundCount(), true, ","), "No background changes found.");
  EXPECT_EQ(EmptyDetailText(FRows.Count(), true, true, true), "No differences were found between these snapshots.");
}

// Values under HKLM\HARDWARE change at every start: the built-in rules hide all of them.
TEST_F(CompareModel, EverythingBackgroundWithTheSwitchOnAndOff) {
  const TShape hardware{{{"HKEY_LOCAL_MACHINE\\HARDWARE", {}},
                         {"HKEY_LOCAL_MACHINE\\HARDWARE\\Desc", {{"Boot", test::kRegSz, "1"}}}},
                        {},
                        {}};
  // Plus appends, so the last key of the newer side is HARDWARE\Desc and its value becomes "2".
  // The older side has Desc with "1" but no HARDWARE key of its own, which gives one added key and
  // one modified value.
  TShape newer = Plus(kBase, hardware);
  newer.Keys.back().Values[0].Data = "2";
  Load(Plus(kBase, {{{"HKEY_LOCAL_MACHINE\\HARDWARE\\Desc", {{"Boot", test::kRegSz, "1"}}}}, {}, {}}), newer);
  ASSERT_EQ(FRows.Count(), 2u);  // the added HARDWARE key, the modified value

  TCompareFilter filter;
  TCompareView view = Fill(filter);
  // The total leaves out hidden background rows. Were they counted, the label would take its "0 of
  // 2 changes" form.
  EXPECT_EQ(CountLabelText(view.VisibleCount(), view.Total(), false, ","), "0 changes");
  EXPECT_EQ(HiddenLabelText(view.BackgroundCount(), true, ","), "2 background changes hidden.");
  EXPECT_EQ(EmptyDetailText(FRows.Count(), true, true, true),
            "Every difference between these snapshots is a background change. Clear \"Hide background changes\" to "
            "see them.");
  EXPECT_TRUE(BuildCompareTree(FRows, true, false, {}).empty());

  filter.HideBackground = false;
  view = Fill(filter);
  EXPECT_EQ(CountLabelText(view.VisibleCount(), view.Total(), false, ","), "2 changes");
  EXPECT_EQ(HiddenLabelText(view.BackgroundCount(), false, ","), "2 background changes shown in grey.");
  EXPECT_EQ(Captions(BuildCompareTree(FRows, false, false, {})),
            (std::vector<std::string>{"Registry", " HKEY_LOCAL_MACHINE"}));
  // Index 1 is the modified value, as the added HARDWARE key sorts before it. A background row's
  // detail text opens with the reason it was marked, followed by the fields and the old and new
  // data.
  EXPECT_EQ(DetailText(FRows, view.Visible()[1]),
            "Background change: Hardware list that Windows rebuilds at every start\r\n\r\n"
            "Category: Registry\r\nChange: Modified\r\nGroup: HKEY_LOCAL_MACHINE\r\n"
            "Item: HKEY_LOCAL_MACHINE\\HARDWARE\\Desc\\Boot\r\nType: REG_SZ\r\n\r\nOld:\r\n1\r\n\r\nNew:\r\n2");
}

// The words of a value's data are searched like every other text, ignoring case beyond ASCII,
// and a lone surrogate in the data neither matches nor breaks anything.
TEST_F(CompareModel, SearchFindsDataOnlyWordsIgnoringCase) {
  const TShape added{{{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Cfg",
                       {{"A", test::kRegSz, "token=Quartz\xC3\x84pfel"},
                        {"B", test::kRegSz, "lone \xED\xA0\x80 surrogate"},
                        {"C", test::kRegSz, "plain"}}}},
                     {},
                     {}};
  Load(kBase, Plus(kBase, added));
  // The last but one search shows how a row's texts are joined for searching: category, group,
  // item, type, change, old value, new value, with one space between. An added row has an empty
  // old value, hence the two spaces before PLAIN. The search starting with "added registry" has
  // the words in another order and finds nothing. A needle holding the same surrogate bytes as the
  // data does find its row.
  const struct {
    const char* Search;
    std::vector<std::string> Items;
  } cases[] = {
      {"quartz\xC3\xA4PFEL", {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Cfg\\A"}},
      {"\xED\xA0\x80 SURR", {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Cfg\\B"}},
      {"added registry hkey_local_machine",  // the joined texts, across their boundaries
       {}},
      {"Registry HKEY_LOCAL_MACHINE HKEY_LOCAL_MACHINE\\SOFTWARE\\VENDOR\\CFG\\C REG_SZ ADDED  PLAIN",  // the empty old value between
       {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Cfg\\C"}},
      {"nowhere", {}},
  };
  for (const auto& c : cases) {
    TCompareFilter filter;
    filter.SearchText = c.Search;
    std::vector<std::string> items;
    const TCompareView view = Fill(filter);
    for (uint32_t row : view.Visible()) items.emplace_back(FRows.Item(row));
    EXPECT_EQ(items, c.Items) << c.Search;
  }
}

// 3,000 added and 456 removed files on two drives; twelve removed ones on C:\ hold the word.
TEST_F(CompareModel, RemovedWithSearchAndGroupCountsOfTheTotal) {
  TShape older = kBase, newer = kBase;
  for (int i = 0; i < 456; ++i) {
    const bool onC = i < 400;
    const bool word = i % 33 == 0 && i < 12 * 33;
    older.Files.push_back({std::string(onC ? "C:\\Gone\\" : "D:\\Gone\\") + (word && onC ? "keepsake" : "f") +
                           std::to_string(i) + ".txt"});
  }
  older.Files.push_back({"D:\\Gone\\keepsake-d.txt"});  // the word in the other drive
  for (int i = 0; i < 2999; ++i) newer.Files.push_back({"C:\\New\\n" + std::to_string(i) + (i < 5 ? "KEEPSAKE" : "")});
  Load(older, newer);
  ASSERT_EQ(FRows.Count(), 3456u);

  TCompareFilter filter;
  // Each part of the filter has rows to reject that pass the others: the kind drops the five added
  // KEEPSAKE files on C:\, the group drops keepsake-d.txt on D:\, and the search drops the other
  // removed files on C:\.
  SetKindFilterIndex(filter, 2);
  filter.SearchText = "KeepSake";
  filter.SelectedCategories = {dcFiles};
  filter.SelectedGroupKey = "c:\\";  // the group key matches ignoring ASCII case
  const TCompareView view = Fill(filter);
  EXPECT_EQ(CountLabelText(view.VisibleCount(), view.Total(), false, ","), "12 of 3,456 changes");
  EXPECT_EQ(CountLabelText(view.VisibleCount(), view.Total(), true, "."), "12 of 3.456 changes (limit)");
  // When the shown count equals the total the "of" part goes away, and 1 of 1 is written in the
  // singular. The "of" form keeps the plural even for a total of 1.
  EXPECT_EQ(CountLabelText(3456, 3456, false, ","), "3,456 changes");
  EXPECT_EQ(CountLabelText(1, 1, false, ","), "1 change");
  EXPECT_EQ(CountLabelText(0, 1, false, ","), "0 of 1 changes");
}

TEST_F(CompareModel, FullTreeListsEveryDriveAndRootAndAnEmptyGroupMatchesNothing) {
  Load(kBase, Plus(kBase, {{}, {{"C:\\Data\\new.txt"}}, {{"Service", "Svc", "Svc one", "C:\\s.exe", "Auto", "", ""}}}));
  EXPECT_EQ(Captions(BuildCompareTree(FRows, true, false, {"C:\\", "E:\\"})),
            (std::vector<std::string>{"Files", " C:\\", "Applications", " Services"}));
  // The full tree lists the given drives and the fixed roots even where nothing changed. The drive
  // given as "c:\" is not listed beside the "C:\" of the rows, because group keys are matched
  // ignoring case.
  const std::vector<TCompareTreeNode> full = BuildCompareTree(FRows, true, true, {"c:\\", "E:\\"});
  EXPECT_EQ(Captions(full),
            (std::vector<std::string>{"Files", " C:\\", " E:\\", "Registry", " HKEY_CLASSES_ROOT",
                                      " HKEY_CURRENT_CONFIG", " HKEY_CURRENT_USER", " HKEY_LOCAL_MACHINE", " HKEY_USERS",
                                      "Applications", " Programs", " Services", " Drivers"}));
  const TCompareNodeFilter& emptyDrive = full[2].Filter;
  TCompareFilter filter;
  filter.SelectedCategories = emptyDrive.Categories;
  filter.SelectedGroupKey = emptyDrive.GroupKey;
  filter.SearchText = "new";
  const TCompareView view = Fill(filter);
  EXPECT_EQ(view.VisibleCount(), 0u);
  EXPECT_EQ(EmptyDetailText(FRows.Count(), true, filter.SearchText.empty(), true),
            "No changes match the current filter.");
  filter.SelectedCategories = full[0].Filter.Categories;  // "Files": every file row
  filter.SelectedGroupKey.clear();
  EXPECT_EQ(Fill(filter).VisibleCount(), 1u);
}

TEST_F(CompareModel, TruncatedComparisonSaysLimit) {
  TShape newer = kBase;
  for (int i = 0; i < 30; ++i) newer.Files.push_back({"C:\\Data\\f" + std::to_string(i)});
  // Of 30 added files the comparer delivers 10, so the total is 10 too and the label's suffix is
  // the sole sign that rows are left out.
  Load(kBase, newer, 10);
  EXPECT_TRUE(FTruncated);
  const TCompareView view = Fill({});
  EXPECT_EQ(CountLabelText(view.VisibleCount(), view.Total(), FTruncated, ","), "10 changes (limit)");
  EXPECT_EQ(TruncationMessage(500000, ","),
            "These snapshots differ in more than 500,000 items, so only the first 500,000 are shown here.\r\n\r\n"
            "Use Export Report on the main window to save the complete list as an HTML report.");
}

// The ignore round trip on the rows: a key pattern hides the key's value, the key, its other
// values and everything below it; removing it shows them again.
TEST_F(CompareModel, ReclassifyAfterAnIgnorePatternHidesTheKeyAndBelow) {
  const TShape added{{{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App", {{"One", test::kRegSz, "1"}, {"Two", test::kRegSz, "2"}}},
                      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\Sub", {{"", test::kRegSz, "d"}}},
                      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\AppX", {}}},
                     {},
                     {}};
  Load(kBase, Plus(kBase, added));
  ASSERT_EQ(FRows.Count(), 6u);
  // This index is used again after both Reclassify calls, so those must change the marks and leave
  // the rows in their places.
  std::size_t valueRow = 0;
  while (FRows.Item(valueRow) != "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\One") ++valueRow;
  // The suggestion for a value is its key: the value name One is dropped and the root is shortened
  // to HKLM.
  const std::string pattern = SuggestIgnorePattern(FRows.Row(valueRow));
  EXPECT_EQ(pattern, "HKLM\\SOFTWARE\\Vendor\\App");

  TNoiseFilter::AddUserPattern(IgnoreList(), pattern);
  // Created after the pattern was written, so it reads the list with the pattern in it. A later
  // edit of the file reaches this object through Reload, and the rows through another Reclassify.
  TNoiseFilter noise(IgnoreList());
  FRows.Reclassify(noise);
  std::vector<std::string> shown;
  const TCompareView view = Fill({});
  for (uint32_t row : view.Visible()) shown.emplace_back(FRows.Item(row));
  // App, its two values, Sub and the value of Sub make the five hidden rows. AppX starts with the
  // same letters but is no child of App, so a pattern must end at a whole path segment.
  EXPECT_EQ(shown, (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\AppX"}));
  EXPECT_EQ(FRows.HideNote(valueRow), "Your ignore list");
  EXPECT_EQ(Fill({}).BackgroundCount(), 5);

  test::WriteFileBytes(IgnoreList(), "# nothing\r\n");
  noise.Reload();
  FRows.Reclassify(noise);
  EXPECT_EQ(Fill({}).VisibleCount(), 6u);
  EXPECT_EQ(FRows.HideNote(valueRow), "");
}

// Compared straight into the store, the rows are those of the list the main window would hand
// over (limit, classification and order included).
TEST_F(CompareModel, ComparingIntoTheStoreGivesTheListsRows) {
  TShape older = kBase, newer = kBase;
  // The keys are written from Gone39 down to Gone0, so the order of writing cannot pass for the
  // sorted order. The files end in two different ways to give the noise filter different names to
  // judge.
  for (int i = 0; i < 40; ++i) {
    newer.Files.push_back({"C:\\Data\\f" + std::to_string(i) + (i % 3 ? ".txt" : "-wal")});
    older.Keys.push_back({"HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone" + std::to_string(39 - i), {{"v", test::kRegSz, "x"}}});
  }
  for (int32_t limit : {0, 25, 60}) {
    SCOPED_TRACE(limit);
    Load(older, newer, limit);
    const bool listTruncated = FTruncated;
    TCompareRows streamed;
    // Starts as the opposite of the expected answer, so the check below fails if the call leaves
    // the flag alone.
    bool truncated = !listTruncated;
    CompareSnapshotsIntoRows(FTemp / "older.hxsnap", FTemp / "newer.hxsnap", TNoiseFilter(IgnoreList()), limit,
                             streamed, truncated);
    EXPECT_EQ(truncated, listTruncated);
    ASSERT_EQ(streamed.Count(), FRows.Count());
    for (std::size_t i = 0; i < FRows.Count(); ++i) {
      EXPECT_EQ(streamed.Item(i), FRows.Item(i)) << i;
      EXPECT_EQ(streamed.Hidden(i), FRows.Hidden(i)) << i;
      EXPECT_EQ(streamed.HideNote(i), FRows.HideNote(i)) << i;
      EXPECT_EQ(streamed.OldValue(i), FRows.OldValue(i)) << i;
    }
  }
}

TEST(CompareModelRules, NulCharactersAreShownAsTheirSymbol) {
  // The length 4 is needed because a plain literal would end at the first NUL. The expected text
  // is split in two since "\x80b" would be read as one longer hex escape.
  EXPECT_EQ(ShowNulCharacters(std::string("a\0b\0", 4)), "a\xE2\x90\x80" "b\xE2\x90\x80");
  EXPECT_EQ(ShowNulCharacters("x\xED\xA0\x80y"), "x\xED\xA0\x80y");
}

TEST(CompareModelRules, ValueColumnsShareTheSpace) {
  // Row 0 has just an old value, row 1 just a new one and row 2 neither. A column without text
  // among the visible rows shrinks to the 60 passed in: with 400 to share, row 0 alone gives 340
  // and 60. If both columns have text, or neither has, the space is halved and the odd unit goes
  // to the new column, so 401 gives 200 and 201. Below twice 60 the widths stay untouched and the
  // answer is false.
  TCompareRows rows;
  TDiffRowList list;
  list.push_back(std::make_unique<TDiffRow>(dcFiles, dkRemoved, "C:\\", "C:\\", "C:\\a", "File", "old", ""));
  list.push_back(std::make_unique<TDiffRow>(dcFiles, dkAdded, "C:\\", "C:\\", "C:\\b", "File", "", "new"));
  list.push_back(std::make_unique<TDiffRow>(dcRegistry, dkAdded, "HKEY_USERS", "HKEY_USERS", "HKEY_USERS\\k", "Key", "", ""));
  rows.Assign(std::move(list));
  const struct {
    std::vector<uint32_t> Visible;
    int Space;
    bool Changed;
    int Old, New;
  } cases[] = {
      {{0, 1}, 401, true, 200, 201}, {{0}, 400, true, 340, 60}, {{1}, 400, true, 60, 340},
      {{2}, 401, true, 200, 201},    {{}, 401, true, 200, 201}, {{0, 1}, 119, false, -1, -1},
      {{0, 1}, 120, true, 60, 60},
  };
  for (const auto& c : cases) {
    int oldWidth = -1, newWidth = -1;
    EXPECT_EQ(FitValueColumns(rows, c.Visible, c.Space, 60, oldWidth, newWidth), c.Changed) << c.Space;
    EXPECT_EQ(oldWidth, c.Old) << c.Space;
    EXPECT_EQ(newWidth, c.New) << c.Space;
  }
}

// The store's budget: its bytes stay within 1.3 times the rows' texts plus 48 bytes a row,
// its visible list included, with group labels, types and hide notes shared.
TEST(CompareModelRules, RowStoreStaysWithinItsMemoryBudget) {
  TDiffRowList list;
  std::size_t textBytes = 0;
  const int count = 100000;  // enough rows for the pool's fixed start to matter little
  for (int i = 0; i < count; ++i) {
    auto row = std::make_unique<TDiffRow>(dcRegistry, dkModified, "HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE",
                                          "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Key" + std::to_string(i) + "\\Value",
                                          "REG_SZ", "old data " + std::to_string(i), "new data " + std::to_string(i));
    if (i % 2) {
      row->Hidden = hrBackground;
      row->HideNote = "Windows background activity (telemetry, time sync, networking, scheduled tasks)";
    }
    // Counts a repeated group, type or hide note in full for each row, while the store keeps such
    // a text once. That saving is what the store's own bookkeeping has to fit into.
    textBytes += row->GroupKey.size() + row->GroupLabel.size() + row->Item.size() + row->DetailType.size() +
                 row->OldValue.size() + row->NewValue.size() + row->HideNote.size();
    list.push_back(std::move(row));
  }
  TCompareRows rows;
  rows.Assign(std::move(list));
  EXPECT_TRUE(list.empty());
  TCompareView view;
  TCompareFilter filter;
  // With background rows shown the view lists all 100,000 rows, its largest size, which is the
  // case the budget has to cover.
  filter.HideBackground = false;
  view.Fill(rows, filter);
  EXPECT_EQ(view.VisibleCount(), static_cast<std::size_t>(count));
  EXPECT_LE(rows.BytesHeld() + view.BytesHeld(), textBytes * 13 / 10 + 48u * count);
  EXPECT_EQ(rows.Item(7), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Key7\\Value");
  EXPECT_EQ(rows.NewValue(7), "new data 7");
  // Equal pointers prove that the two odd rows share one stored note; equal text would not show
  // it.
  EXPECT_EQ(rows.HideNote(7).data(), rows.HideNote(9).data());
}

}  // namespace
}  // namespace hx
