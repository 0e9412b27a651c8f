#include "compare/uCompareRows.h"

#include <cstring>

#include "compare/uNoiseFilter.h"

namespace hx {

TTextPool::TTextPool() { Intern({}); }

uint32_t TTextPool::Intern(std::string_view text) {
  if (auto found = FIndex.find(text); found != FIndex.end()) return found->second;
  FOwned.push_back(std::make_unique<std::string>(text));
  const std::string_view stored = *FOwned.back();
  const auto index = static_cast<uint32_t>(FTexts.size());
  FTexts.push_back(stored);
  FIndex.emplace(stored, index);
  return index;
}

std::size_t TTextPool::BytesHeld() const {
  std::size_t bytes = FOwned.capacity() * sizeof(FOwned[0]) + FTexts.capacity() * sizeof(FTexts[0]);
  for (const auto& text : FOwned) bytes += sizeof(std::string) + (text->capacity() > 15 ? text->capacity() + 1 : 0);
  // A node of the hash map: the pair, the next pointer and the cached hash.
  bytes += FIndex.size() * (sizeof(std::pair<const std::string_view, uint32_t>) + 2 * sizeof(void*));
  bytes += FIndex.bucket_count() * sizeof(void*);
  return bytes;
}

void TCompareRows::Assign(TDiffRowList&& ARows) {
  FRows.clear();
  FTexts.reset();
  FPool = TTextPool();
  std::size_t bytes = 0;
  for (const auto& row : ARows) bytes += row->Item.size() + row->OldValue.size() + row->NewValue.size();
  FTexts = std::make_unique<char[]>(bytes == 0 ? 1 : bytes);
  FTextBytes = bytes;
  FRows.reserve(ARows.size());
  char* next = FTexts.get();
  for (std::unique_ptr<TDiffRow>& source : ARows) {
    const TDiffRow& row = *source;
    TRow stored{};
    stored.Texts = next;
    for (const std::string* text : {&row.Item, &row.OldValue, &row.NewValue}) {
      if (!text->empty()) std::memcpy(next, text->data(), text->size());
      next += text->size();
    }
    stored.ItemLength = static_cast<uint32_t>(row.Item.size());
    stored.OldLength = static_cast<uint32_t>(row.OldValue.size());
    stored.NewLength = static_cast<uint32_t>(row.NewValue.size());
    stored.GroupKey = FPool.Intern(row.GroupKey);
    stored.GroupLabel = FPool.Intern(row.GroupLabel);
    stored.DetailType = FPool.Intern(row.DetailType);
    stored.HideNote = FPool.Intern(row.HideNote);
    stored.Category = static_cast<uint8_t>(row.Category);
    stored.Kind = static_cast<uint8_t>(row.Kind);
    stored.Hidden = static_cast<uint8_t>(row.Hidden);
    FRows.push_back(stored);
    source.reset();
  }
  ARows.clear();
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
      row.HideNote = FPool.Intern(scratch.HideNote);
    }
  }
}

std::size_t TCompareRows::BytesHeld() const {
  return FRows.capacity() * sizeof(TRow) + FTextBytes + FPool.BytesHeld();
}

}  // namespace hx
