/*
 * Packs difference rows into fixed-size records whose texts sit in raw memory blocks, then sorts,
 * reads back and reclassifies them in place. Add copies a row's own three texts into room from
 * Reserve and turns the repeated ones into pool indexes through Intern, which also takes its room
 * from Reserve. Records and pool entries point into the blocks, so a block has to live as long as
 * the store. CompareSnapshotsIntoRows drives the whole path: classify, add, sort, hand over.
 */
#include "compare/uCompareRows.h"

#include <algorithm>
#include <cstring>

#include "compare/uDiffSort.h"
#include "compare/uNoiseFilter.h"
#include "compare/uSnapshotDiff.h"

namespace hx {

namespace {

// Texts go into shared blocks of this size; a row whose texts would take more than a sixteenth
// of a block gets a block of its own, so that the end of a block left unused stays small.
constexpr std::size_t kBlockBytes = 1 << 20;
constexpr std::size_t kOwnBlockBytes = kBlockBytes / 16;
// The pool starts at a size the heap serves from memory of its own (as it does the text blocks):
// the texts of a comparison arrive while SQLite's page cache fills the heap, and growing the pool
// through smaller steps there left that cache's pages committed for the life of the window.
constexpr std::size_t kPoolStart = 65536;
constexpr std::size_t kBlocksStart = 1024;  // 1 GB of text before the list of blocks grows

}  // namespace

TCompareRows::TCompareRows() {
  FBlocks.reserve(kBlocksStart);
  // Index 0 has to be the empty text: Intern returns 0 for it without a lookup, and Reclassify
  // clears a note by writing 0.
  FPool.emplace_back();
}

uint32_t TCompareRows::Intern(std::string_view AText) {
  if (AText.empty()) return 0;
  if (FSlots.empty()) {
    FPool.reserve(kPoolStart);
    // The slot count must stay a power of two for the mask below to work: 65536 * 4 = 262144 slots
    // give the mask 262143.
    FSlots.assign(kPoolStart * 4, 0);
  }
  const std::size_t mask = FSlots.size() - 1;
  std::size_t slot = std::hash<std::string_view>()(AText) & mask;
  // Linear probing ends only at a match or a free slot. The table is never more than half full
  // here, so a free slot is always found.
  while (FSlots[slot] != 0) {
    if (FPool[FSlots[slot] - 1] == AText) return FSlots[slot] - 1;
    slot = (slot + 1) & mask;
  }
  char* stored = Reserve(AText.size());
  std::memcpy(stored, AText.data(), AText.size());
  const auto index = static_cast<uint32_t>(FPool.size());
  FPool.emplace_back(stored, AText.size());
  FSlots[slot] = index + 1;
  // With 262144 slots, the table doubles when the pool reaches 131073 texts, the empty one
  // included.
  if (FPool.size() * 2 > FSlots.size()) GrowSlots();
  return index;
}

// Rebuilds the table from the pool alone. Pool indexes do not change, so rows already stored stay
// valid. Index 0 is skipped because the empty text has no slot, and no texts are compared because
// the pool holds each one once.
void TCompareRows::GrowSlots() {
  FSlots.assign(FSlots.size() * 2, 0);
  const std::size_t mask = FSlots.size() - 1;
  for (uint32_t index = 1; index < FPool.size(); ++index) {
    std::size_t slot = std::hash<std::string_view>()(FPool[index]) & mask;
    while (FSlots[slot] != 0) slot = (slot + 1) & mask;
    FSlots[slot] = index + 1;
  }
}

char* TCompareRows::Reserve(std::size_t ABytes) {
  if (ABytes <= FFreeBytes) {
    char* start = FFree;
    FFree += ABytes;
    FFreeBytes -= ABytes;
    return start;
  }
  // A block made for one large request leaves FFree alone, so the shared block before it goes on
  // being filled.
  if (ABytes > kOwnBlockBytes) {
    FBlocks.push_back(std::make_unique<char[]>(ABytes));
    FBlockBytes += ABytes;
    return FBlocks.back().get();
  }
  // Only a request of at most 65536 bytes that did not fit gets here, so at most 65535 bytes are
  // given up at the end of the previous shared block.
  FBlocks.push_back(std::make_unique<char[]>(kBlockBytes));
  FBlockBytes += kBlockBytes;
  FFree = FBlocks.back().get() + ABytes;
  FFreeBytes = kBlockBytes - ABytes;
  return FBlocks.back().get();
}

void TCompareRows::Add(const TDiffRow& ARow) {
  TRow stored{};
  const std::size_t bytes = ARow.Item.size() + ARow.OldValue.size() + ARow.NewValue.size();
  // A row whose three texts are all empty takes no room and keeps a null pointer with zero
  // lengths.
  char* next = bytes == 0 ? nullptr : Reserve(bytes);
  stored.Texts = next;
  for (const std::string* text : {&ARow.Item, &ARow.OldValue, &ARow.NewValue}) {
    if (!text->empty()) std::memcpy(next, text->data(), text->size());
    next += text->size();
  }
  stored.ItemLength = static_cast<uint32_t>(ARow.Item.size());
  stored.OldLength = static_cast<uint32_t>(ARow.OldValue.size());
  stored.NewLength = static_cast<uint32_t>(ARow.NewValue.size());
  stored.GroupKey = Intern(ARow.GroupKey);
  stored.GroupLabel = Intern(ARow.GroupLabel);
  stored.DetailType = Intern(ARow.DetailType);
  stored.HideNote = Intern(ARow.HideNote);
  stored.Category = static_cast<uint8_t>(ARow.Category);
  stored.Kind = static_cast<uint8_t>(ARow.Kind);
  stored.Hidden = static_cast<uint8_t>(ARow.Hidden);
  FRows.push_back(stored);
}

void TCompareRows::Assign(TDiffRowList&& ARows) {
  *this = TCompareRows();
  FRows.reserve(ARows.size());
  for (std::unique_ptr<TDiffRow>& row : ARows) {
    Add(*row);
    row.reset();
  }
  ARows.clear();
}

void TCompareRows::Sort() {
  const auto text = [](const TRow& row, int part) -> std::string_view {
    const char* start = row.Texts;
    if (part > 0) start += row.ItemLength;
    if (part > 1) start += row.OldLength;
    return {start, part == 0 ? row.ItemLength : part == 1 ? row.OldLength : row.NewLength};
  };
  // Only the records move; the texts stay where they are. Equal label indexes mean equal labels,
  // which saves the text comparison. Different labels that compare as 0 fall through to the kind,
  // then to item, old value and new value.
  std::stable_sort(FRows.begin(), FRows.end(), [&](const TRow& a, const TRow& b) {
    if (a.Category != b.Category) return a.Category < b.Category;
    if (a.GroupLabel != b.GroupLabel)
      if (int c = CompareDiffText(FPool[a.GroupLabel], FPool[b.GroupLabel])) return c < 0;
    if (a.Kind != b.Kind) return a.Kind < b.Kind;
    for (int part = 0; part < 3; ++part)
      if (int c = CompareDiffText(text(a, part), text(b, part))) return c < 0;
    return false;
  });
}

TDiffRow TCompareRows::Row(std::size_t i) const {
  TDiffRow row(Category(i), Kind(i), std::string(GroupKey(i)), std::string(GroupLabel(i)), std::string(Item(i)),
               std::string(DetailType(i)), std::string(OldValue(i)), std::string(NewValue(i)));
  row.Hidden = Hidden(i);
  row.HideNote = HideNote(i);
  return row;
}

void TCompareRows::Reclassify(const TNoiseFilter& ANoise) {
  // One scratch row for all: its strings keep their storage from row to row.
  TDiffRow scratch(dcFiles, dkAdded, {}, {}, {}, {}, {}, {});
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    TRow& row = FRows[i];
    if (row.Hidden == hrBackground) {
      row.Hidden = hrNone;
      row.HideNote = 0;
    }
    // Rows hidden for another reason keep it, and only files and registry rows are given to the
    // filter.
    if (row.Hidden != hrNone || (row.Category != dcFiles && row.Category != dcRegistry)) continue;
    scratch.Category = Category(i);
    scratch.Kind = Kind(i);
    scratch.Item.assign(Item(i));
    scratch.DetailType.assign(DetailType(i));
    scratch.OldValue.assign(OldValue(i));
    scratch.NewValue.assign(NewValue(i));
    scratch.Hidden = hrNone;
    scratch.HideNote.clear();
    ANoise.Classify(scratch);
    if (scratch.Hidden == hrBackground) {
      row.Hidden = hrBackground;
      // Intern may grow the pool and the blocks but never FRows, so the reference to this row
      // stays valid.
      row.HideNote = Intern(scratch.HideNote);
    }
  }
}

std::size_t TCompareRows::BytesHeld() const {
  return FRows.capacity() * sizeof(TRow) + FBlocks.capacity() * sizeof(FBlocks[0]) + FBlockBytes +
         FPool.capacity() * sizeof(FPool[0]) + FSlots.capacity() * sizeof(FSlots[0]);
}

int64_t CompareSnapshotsIntoRows(const std::string& PathA, const std::string& PathB, const TNoiseFilter& ANoise,
                                 int32_t AMaxRows, TCompareRows& ARows, bool& ATruncated,
                                 const TSnapshotCancelFunc& ACancel, const TSnapshotProgressProc& AProgress) {
  // Filled locally, so an exception that leaves this function leaves ARows and ATruncated as they
  // were.
  TCompareRows rows;
  bool truncated = false;
  CompareSnapshotsToSink(
      PathA, PathB,
      [&](TDiffRow& row) {
        // Checked before adding: with a limit of 2, the third row sets the flag, while exactly two
        // rows are not truncated. Zero or less means no limit.
        if (AMaxRows > 0 && rows.Count() >= static_cast<std::size_t>(AMaxRows)) {
          truncated = true;
          throw EDiffRowLimit();
        }
        ANoise.Classify(row);
        rows.Add(row);
      },
      ACancel, AProgress);
  rows.Sort();
  ARows = std::move(rows);
  ATruncated = truncated;
  return static_cast<int64_t>(ARows.Count());
}

}  // namespace hx
