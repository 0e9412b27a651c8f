#pragma once
// The rows of one comparison as the Compare window keeps them for as long as it is open: up to
// half a million differences, so every row is a small fixed record and its texts live in one
// block. Item, old and new value are stored once per row, one after the other; the group, the
// type and the hide note repeat across thousands of rows and are kept once each in a pool.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/uModels.h"

namespace hx {

class TNoiseFilter;
class TCompareRows;

// Compares two snapshot files straight into the store, as the main window compares for the
// Compare window: every row classified by the noise filter as it arrives, at most AMaxRows of
// them (ATruncated says the limit stopped the comparison), then sorted. No list of TDiffRow is
// ever held, so the process does not keep that list's memory once the window has the rows.
int64_t CompareSnapshotsIntoRows(const std::string& PathA, const std::string& PathB, const TNoiseFilter& ANoise,
                                 int32_t AMaxRows, TCompareRows& ARows, bool& ATruncated,
                                 const TSnapshotCancelFunc& ACancel = {}, const TSnapshotProgressProc& AProgress = {});

class TCompareRows {
public:
  TCompareRows();
  TCompareRows(TCompareRows&&) noexcept = default;
  TCompareRows& operator=(TCompareRows&&) noexcept = default;

  // Takes the rows over, in their order, and frees each one as soon as it is copied.
  void Assign(TDiffRowList&& ARows);
  // Appends a copy of one row.
  void Add(const TDiffRow& ARow);
  // Puts the rows into the order of SortDiffRows.
  void Sort();

  std::size_t Count() const { return FRows.size(); }
  bool Empty() const { return FRows.empty(); }

  TDiffCategory Category(std::size_t i) const { return static_cast<TDiffCategory>(FRows[i].Category); }
  TDiffKind Kind(std::size_t i) const { return static_cast<TDiffKind>(FRows[i].Kind); }
  TDiffHideReason Hidden(std::size_t i) const { return static_cast<TDiffHideReason>(FRows[i].Hidden); }
  std::string_view GroupKey(std::size_t i) const { return FPool[FRows[i].GroupKey]; }
  // The group key's place in the pool of repeated texts: equal texts have equal ids.
  uint32_t GroupKeyId(std::size_t i) const { return FRows[i].GroupKey; }
  std::size_t PoolCount() const { return FPool.size(); }
  std::string_view PoolText(uint32_t AId) const { return FPool[AId]; }
  std::string_view GroupLabel(std::size_t i) const { return FPool[FRows[i].GroupLabel]; }
  std::string_view DetailType(std::size_t i) const { return FPool[FRows[i].DetailType]; }
  std::string_view HideNote(std::size_t i) const { return FPool[FRows[i].HideNote]; }
  std::string_view Item(std::size_t i) const { return {FRows[i].Texts, FRows[i].ItemLength}; }
  std::string_view OldValue(std::size_t i) const {
    return {FRows[i].Texts + FRows[i].ItemLength, FRows[i].OldLength};
  }
  std::string_view NewValue(std::size_t i) const {
    return {FRows[i].Texts + FRows[i].ItemLength + FRows[i].OldLength, FRows[i].NewLength};
  }
  // The row as the engines know it, for the few places that take a TDiffRow.
  TDiffRow Row(std::size_t i) const;

  // Classifies every row again with the filter (a changed ignore list): earlier background
  // marks are forgotten first, other hide reasons stay.
  void Reclassify(const TNoiseFilter& ANoise);

  // What the store holds on the heap, for the memory budget.
  std::size_t BytesHeld() const;

private:
  struct TRow {
    const char* Texts;  // item, old value and new value, one after the other
    uint32_t ItemLength;
    uint32_t OldLength;
    uint32_t NewLength;
    uint32_t GroupKey;
    uint32_t GroupLabel;
    uint32_t DetailType;
    uint32_t HideNote;
    uint8_t Category;
    uint8_t Kind;
    uint8_t Hidden;
  };
  static_assert(sizeof(TRow) <= 48);

  // Room for the next row's texts, in blocks that never move once made.
  char* Reserve(std::size_t ABytes);
  // The pool index of a repeated text (group, type, hide note), each distinct text kept once
  // in the blocks; 0 is the empty text.
  uint32_t Intern(std::string_view AText);
  void GrowSlots();

  std::vector<TRow> FRows;
  std::vector<std::unique_ptr<char[]>> FBlocks;
  std::size_t FBlockBytes = 0;  // all blocks together
  char* FFree = nullptr;        // the unused end of the last shared block
  std::size_t FFreeBytes = 0;
  // The pool and its open-addressing index (slot value: pool index + 1, 0 for a free slot).
  // Both are made before the first row, so that filling the store while the comparer's cache
  // comes and goes leaves no small allocations scattered through the heap to pin it.
  std::vector<std::string_view> FPool;
  std::vector<uint32_t> FSlots;
};

}  // namespace hx
