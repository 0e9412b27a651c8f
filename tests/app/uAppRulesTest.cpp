// The main window's rules without a window: the list's order and texts, the pickers' positions,
// the pair rules, the last comparison's counting and texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/uDateNumber.h"
#include "app/uLastComparison.h"
#include "app/uSnapshotFiles.h"
#include "app/uSnapshotList.h"
#include "platform/uPlatform.h"
#include "platform/uSystemApi.h"

namespace hx {
namespace {

// Year and month are fixed to March 2026, so the day and the time alone decide which of two dates
// is earlier.
TDateTime At(int ADay, int AHour, int AMinute, int ASecond = 0, int AMs = 0) {
  return {2026, 3, ADay, AHour, AMinute, ASecond, AMs};
}

// The path is derived from the name: "old" gives C:\Snaps\old.hxsnap. Entries with different names
// therefore get different paths unless a test overwrites one.
std::unique_ptr<TSnapshotMeta> Meta(std::string AName, std::string AComputer, TDateTime ACreated) {
  auto meta = std::make_unique<TSnapshotMeta>();
  meta->Name = std::move(AName);
  meta->ComputerName = std::move(AComputer);
  meta->CreatedLocal = ACreated;
  meta->FilePath = "C:\\Snaps\\" + meta->Name + ".hxsnap";
  return meta;
}

std::vector<std::string> Names(const TSnapshotMetaList& AList) {
  std::vector<std::string> names;
  for (const auto& meta : AList) names.push_back(meta->Name);
  return names;
}

// Words are dropped from the end while they look like a version or a bitness. "Eta 2 Pro" keeps
// its 2 because "Pro" ends the run, "9-Reader" survives as the first word despite its digit, and
// the V of "Vision" is no version because no digit follows it.
TEST(AppRules, ProgramBaseNameDropsVersionWordsButNeverTheFirst) {
  struct TCase {
    const char* Name;
    const char* Base;
  };
  const TCase cases[] = {{"Alpha Tool 2.3.1 (x64)", "Alpha Tool"},
                         {"Beta 64-bit V3", "Beta"},
                         {"9-Reader 23.01", "9-Reader"},
                         {"Gamma 365", "Gamma"},
                         {"Delta Suite x86 32-bit", "Delta Suite"},
                         {"  Epsilon v2 ", "Epsilon"},
                         {"Zeta Vision", "Zeta Vision"},
                         {"Eta 2 Pro", "Eta 2 Pro"},
                         {"", ""}};
  for (const TCase& c : cases) EXPECT_EQ(ProgramBaseName(c.Name), c.Base) << c.Name;
}

// From 60 seconds on, the text splits into minutes and seconds: 125 is 2 * 60 + 5. The seconds
// part stays even when it is 0.
TEST(AppRules, TookTextAndNameWithTime) {
  EXPECT_EQ(TookText(0), "0 s");
  EXPECT_EQ(TookText(59), "59 s");
  EXPECT_EQ(TookText(60), "1 min 0 s");
  EXPECT_EQ(TookText(125), "2 min 5 s");
  // A time of 0 means that no time is known, so the name stands alone.
  EXPECT_EQ(NameWithTime("Before", 0), "Before");
  // The separator is asked from the system, since the expected text depends on the machine's
  // regional settings.
  const std::string sep = System().TimeSeparator();
  EXPECT_EQ(NameWithTime("Before", DateTimeToNumber(At(5, 14, 2, 29, 990))), "Before (14" + sep + "02)");
  // A time just short of the next minute is not rounded into it.
  EXPECT_EQ(NameWithTime("After", DateTimeToNumber(At(5, 23, 59, 59, 999))), "After (23" + sep + "59)");
}

// Day 0 is 30 December 1899, so 31 December is 1 and 1 January 1900 is 2. The time is the fraction
// of a day: 18 hours of 24 give .75.
TEST(AppRules, DateNumbersCountDaysFromTheEndOf1899) {
  EXPECT_EQ(DateTimeToNumber({1899, 12, 30}), 0);
  EXPECT_EQ(DateTimeToNumber({1900, 1, 1}), 2);
  EXPECT_EQ(DateTimeToNumber({2000, 1, 1, 18}), 36526.75);
}

// The entries go in out of order, with computer names differing in case, to show that "Alpha",
// "ALPHA" and "alpha" form one group. Within it "apple" and "Zed" share 09:00, so the name
// decides, while "a-second" follows because it is an hour later. The empty computer name sorts
// first.
TEST(AppRules, ListIsSortedByComputerThenTimeThenName) {
  TSnapshotMetaList list;
  list.push_back(Meta("b-late", "beta", At(2, 9, 0)));
  list.push_back(Meta("a-second", "Alpha", At(1, 10, 0)));
  list.push_back(Meta("Zed", "ALPHA", At(1, 9, 0)));
  list.push_back(Meta("apple", "alpha", At(1, 9, 0)));
  list.push_back(Meta("nameless", "", At(3, 9, 0)));
  list.push_back(Meta("b-early", "Beta", At(1, 8, 0)));
  list.push_back(Meta("under", "_x", At(1, 8, 0)));
  SortSnapshotList(list);
  // Letters compare as capitals and everything else by its code, so "_" (0x5F) follows every letter.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"nameless", "apple", "Zed", "a-second", "b-early", "b-late", "under"}));
  EXPECT_EQ(ComputerGroupName(*list[0]), "UNKNOWN");
  // The picker text leaves an empty computer name empty, hence the two spaces between the dashes,
  // where the group heading says UNKNOWN.
  EXPECT_EQ(PickerEntryText(*list[0]), "nameless -  - (2026-03-03 09" + System().TimeSeparator() + "00)");
}

// One non-zero count is enough to name a kind: drivers alone count as Programs and folders alone
// as Files. The order of the words is fixed, so Files lands between the other two although its
// count is set last.
TEST(AppRules, ContentsCountAndStatusTexts) {
  TSnapshotMeta meta;
  EXPECT_EQ(SnapshotContentsText(meta), "");
  meta.RegKeyCount = 1;
  meta.DriverCount = 1;
  EXPECT_EQ(SnapshotContentsText(meta), "Registry, Programs");
  meta.FolderCount = 1;
  EXPECT_EQ(SnapshotContentsText(meta), "Registry, Files, Programs");
  EXPECT_EQ(SnapshotCountText(0), "0 snapshots");
  EXPECT_EQ(SnapshotCountText(1), "1 snapshot");
  EXPECT_EQ(SnapshotCountText(2), "2 snapshots");
  // The folder is shown without its trailing backslash.
  EXPECT_EQ(FolderStatusText({}, "C:\\Snaps\\"), "0 snapshots, 0 B in C:\\Snaps");
  EXPECT_EQ(HeaderStepFor(0), 0);
  EXPECT_EQ(HeaderStepFor(1), 2);
  EXPECT_EQ(HeaderStepFor(5), 3);
}

// A position at or beyond the count is gone. Compare then falls back to 0, and With takes the
// first entry that is not Compare's, or -1 if there is none. For {1, 4, 0}, 4 is gone, so Compare
// becomes 0; With also held 0, and no second entry exists, so it becomes -1. For {3, 2, 2},
// Compare keeps 2 and With moves to 0.
TEST(AppRules, PickersKeepPositionsThatStillExist) {
  struct TCase {
    int Count, OldCompare, OldWith, Compare, With;
  };
  const TCase cases[] = {{0, 3, 4, -1, -1}, {1, -1, -1, 0, -1}, {1, 4, 0, 0, -1}, {2, -1, -1, 0, 1},
                         {3, 2, 0, 2, 0},   {3, 2, 2, 2, 0},    {3, 0, 0, 0, 1},  {3, 5, 7, 0, 1},
                         {2, 1, 5, 1, 0}};
  for (const TCase& c : cases) {
    const TPickerIndexes got = PickerIndexesAfterFill(c.Count, c.OldCompare, c.OldWith);
    EXPECT_EQ(got.Compare, c.Compare) << c.Count << " " << c.OldCompare << " " << c.OldWith;
    EXPECT_EQ(got.With, c.With) << c.Count << " " << c.OldCompare << " " << c.OldWith;
  }
}

// The list is deliberately not in time order: "later" (4 March) stands before "new" (3 March), so
// a search relying on position would give wrong answers. Results are indexes into this list.
TEST(AppRules, PairsRunOlderFirstAndTheNewSnapshotFindsTheLatestEarlierOne) {
  TSnapshotMetaList list;
  list.push_back(Meta("old", "PC", At(1, 9, 0)));
  list.push_back(Meta("tie-a", "PC", At(2, 9, 0)));
  list.push_back(Meta("tie-b", "PC", At(2, 9, 0)));
  list.push_back(Meta("later", "PC", At(4, 9, 0)));
  list.push_back(Meta("new", "PC", At(3, 9, 0)));
  EXPECT_EQ(OlderFirst(list, 3, 0).Compare, 0);
  EXPECT_EQ(OlderFirst(list, 0, 3).Compare, 0);
  // Equal times keep the given order.
  EXPECT_EQ(OlderFirst(list, 2, 1).Compare, 2);
  // Three entries are earlier than 3 March; the two of 2 March tie as the latest, and the first of
  // them, index 1, is taken.
  EXPECT_EQ(LatestEarlierSnapshot(list, 4), 1);
  EXPECT_EQ(LatestEarlierSnapshot(list, 0), -1);
  // Paths match without regard to letter case.
  EXPECT_EQ(FindSnapshotByPath(list, "c:\\snaps\\NEW.hxsnap"), 4);
  EXPECT_EQ(FindSnapshotByPath(list, "C:\\Snaps\\gone.hxsnap"), -1);
  // With two entries on one path, the search returns the later index.
  list[2]->FilePath = list[1]->FilePath;
  EXPECT_EQ(FindSnapshotByPath(list, list[1]->FilePath), 2);

  TSnapshotMetaList first;
  first.push_back(Meta("only", "PC", At(1, 9, 0)));
  EXPECT_EQ(LatestEarlierSnapshot(first, 0), -1);
}

// Times may differ by less than a second. The base is 09:00:00.500, so 09:00:01.499 is still the
// same snapshot and 09:00:01.500, exactly one second later, is not. The path plays no part, which
// lets a copy elsewhere be recognised.
TEST(AppRules, SameSnapshotNeedsNameComputerTimeAndCounts) {
  TSnapshotMeta base = *Meta("Before", "PC-1", At(1, 9, 0, 0, 500));
  base.RegKeyCount = 10;
  base.FileCount = 3;
  struct TCase {
    const char* Change;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*Apply)(TSnapshotMeta&);
    bool Same;
  };
  const TCase cases[] = {
      {"nothing", [](TSnapshotMeta&) {}, true},
      {"letter case", [](TSnapshotMeta& m) { m.Name = "BEFORE"; m.ComputerName = "pc-1"; }, true},
      {"another path", [](TSnapshotMeta& m) { m.FilePath = "D:\\x.dvsnap"; }, true},
      {"0.999 s later", [](TSnapshotMeta& m) { m.CreatedLocal = At(1, 9, 0, 1, 499); }, true},
      {"1 s later", [](TSnapshotMeta& m) { m.CreatedLocal = At(1, 9, 0, 1, 500); }, false},
      {"another name", [](TSnapshotMeta& m) { m.Name = "After"; }, false},
      {"another computer", [](TSnapshotMeta& m) { m.ComputerName = "PC-2"; }, false},
      {"one more value", [](TSnapshotMeta& m) { m.RegValueCount = 1; }, false},
      {"one more folder", [](TSnapshotMeta& m) { m.FolderCount = 1; }, false},
      {"one more program", [](TSnapshotMeta& m) { m.ProgramCount = 1; }, false},
  };
  for (const TCase& c : cases) {
    TSnapshotMeta other = base;
    c.Apply(other);
    EXPECT_EQ(SameSnapshot(base, other), c.Same) << c.Change;
    // Swapping the arguments must not change the answer, even when the second snapshot is the
    // earlier one.
    EXPECT_EQ(SameSnapshot(other, base), c.Same) << c.Change;
  }
}

// Of the seven rows, three are hidden and count solely as Hidden. The visible ones are two added,
// one removed and one modified.
TEST(AppRules, LastComparisonCountsVisibleRowsByKindAndTakesTheFirstProgram) {
  TDiffRowList rows;
  auto add = [&rows](TDiffCategory ACategory, TDiffKind AKind, const char* AItem, TDiffHideReason AHidden = hrNone) {
    rows.push_back(std::make_unique<TDiffRow>(ACategory, AKind, "", "", AItem, "", "", ""));
    rows.back()->Hidden = AHidden;
  };
  add(dcPrograms, dkAdded, "Hidden Tool 1.0", hrBackground);
  add(dcPrograms, dkModified, "Updated Tool 2.0");
  add(dcRegistry, dkAdded, "HKLM\\a");
  add(dcRegistry, dkRemoved, "HKLM\\b", hrDuplicate);
  add(dcPrograms, dkRemoved, "Gone Tool 3.1");
  add(dcPrograms, dkAdded, "New Tool 1.0");
  add(dcFiles, dkModified, "C:\\x", hrHiveLoad);
  TSnapshotMeta older = *Meta("Before", "PC", At(1, 9, 0)), newer = *Meta("After", "PC", At(1, 10, 30));
  const TLastComparison last = MakeLastComparison(older, newer, rows, 2.6);
  EXPECT_TRUE(last.Valid);
  EXPECT_EQ(last.PathA, older.FilePath);
  EXPECT_EQ(last.NameB, "After");
  EXPECT_EQ(last.WhenB, DateTimeToNumber(newer.CreatedLocal));
  EXPECT_EQ(last.Added, 2);
  EXPECT_EQ(last.Removed, 1);
  EXPECT_EQ(last.Changed, 1);
  EXPECT_EQ(last.Hidden, 3);
  // "Hidden Tool" is passed over as hidden and "Updated Tool" as merely modified, so the first
  // visible program that was added or removed is "Gone Tool".
  EXPECT_EQ(last.ProgramName, "Gone Tool 3.1");
  // The duration is rounded to whole seconds: 2.6 becomes 3.
  EXPECT_EQ(last.Seconds, 3);
}

// The question shows the names unchanged, while the file name replaces characters that Windows
// forbids there: the colon and the question mark of "After: new?" each become an underscore.
TEST(AppRules, CompareTexts) {
  TSnapshotMeta older = *Meta("Before", "PC", At(1, 9, 0)), newer = *Meta("After: new?", "PC", At(1, 10, 0));
  older.ScopeDescription = "Registry;HKLM";
  newer.ScopeDescription = "Files;C:\\";
  EXPECT_EQ(DifferentScopeQuestion(older, newer),
            "These snapshots recorded different items:\r\n\r\nBefore: Registry;HKLM\r\nAfter: new?: Files;C:\\\r\n\r\n"
            "Everything recorded in only one of them will show as added or removed, which can be a very long list. "
            "Compare anyway?");
  EXPECT_EQ(ReportFileName(older, newer), "Halvexa changes - Before to After_ new_.html");
}

}  // namespace
}  // namespace hx
