#pragma once
// The rules of the main window's snapshot list and of its two pickers, apart from any window:
// the order of the list, the texts of its rows, groups, count and status, the header step, and
// which picker positions survive a refresh. List item i and picker entry i both stand for
// element i of the sorted list.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/uModels.h"

namespace hx {

// A snapshot without a computer name is grouped under this name.
inline constexpr const char* kUnknownComputer = "UNKNOWN";
std::string ComputerGroupName(const TSnapshotMeta& ASnapshot);

// By computer name, then creation time (older first), then name; the names with A to Z
// ignoring case, every other character by its code.
void SortSnapshotList(TSnapshotMetaList& AList);

// "yyyy-mm-dd hh:nn" with the user's time separator.
std::string ListTimeText(const TDateTime& AValue);
// "Registry", "Files" and "Programs" for what the snapshot holds, joined with ", ".
std::string SnapshotContentsText(const TSnapshotMeta& ASnapshot);
// "name - computer - (yyyy-mm-dd hh:nn)"; the computer as stored, possibly empty.
std::string PickerEntryText(const TSnapshotMeta& ASnapshot);
// "1 snapshot" or "%d snapshots".
std::string SnapshotCountText(std::size_t ACount);
// "%s, %s in %s": count, total size of the listed files, folder without its trailing backslash.
std::string FolderStatusText(const TSnapshotMetaList& AList, std::string_view AFolder);
// The header step for a folder of ACount snapshots: 0 before any, 2 after the first, 3 once
// there is a pair to compare.
int HeaderStepFor(std::size_t ACount);

// Picker positions after the pickers were refilled with ACount entries: the remembered ones
// where they still exist; -1 for no selection.
struct TPickerIndexes {
  int Compare = -1;
  int With = -1;
};
TPickerIndexes PickerIndexesAfterFill(int ACount, int AOldCompare, int AOldWith);

// The two list indexes older first by creation time; AI first when it is not later than AJ.
TPickerIndexes OlderFirst(const TSnapshotMetaList& AList, int AI, int AJ);

// The index of the snapshot whose file is APath (A to Z ignoring case), the last one in list
// order when several match; -1 when none does.
int FindSnapshotByPath(const TSnapshotMetaList& AList, std::string_view APath);
// Among the other snapshots created no later than snapshot ANew, the latest one (the first in
// list order on a tie); -1 when there is none.
int LatestEarlierSnapshot(const TSnapshotMetaList& AList, int ANew);

}  // namespace hx
