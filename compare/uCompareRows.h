#pragma once
// The rows of one comparison as the Compare window keeps them for as long as it is open: up to
// half a million differences, so every row is a small fixed record and its texts live in one
// block. Item, old and new value are stored once per row, one after the other; the group, the
// type and the hide note repeat across thousands of rows and are kept once each in a pool.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/uModels.h"

namespace hx {

class TNoiseFilter;

// Each distinct text once; an index stands for it. Index 0 is the empty text.
class TTextPool {
public:
  TTextPool();
  uint32_t Intern(std::string_view text);
  std::string_view Text(uint32_t index) const { return FTexts[index]; }
  std::size_t Count() const { return FTexts.size(); }
  std::size_t BytesHeld() const;

private:
  // Views into the strings; std::string's buffer stays put when the vector moves it, but a
  // short text lives inside the string object, so each text is owned through a pointer.
  std::vector<std::unique_ptr<std::string>> FOwned;
  std::vector<std::string_view> FTexts;
  std::unordered_map<std::string_view, uint32_t> FIndex;
};

class TCompareRows {
public:
  // Takes the rows over, in their order, and frees each one as soon as it is copied.
  void Assign(TDiffRowList&& ARows);

  std::size_t Count() const { return FRows.size(); }
  bool Empty() const { return FRows.empty(); }

  TDiffCategory Category(std::size_t i) const { return static_cast<TDiffCategory>(FRows[i].Category); }
  TDiffKind Kind(std::size_t i) const { return static_cast<TDiffKind>(FRows[i].Kind); }
  TDiffHideReason Hidden(std::size_t i) const { return static_cast<TDiffHideReason>(FRows[i].Hidden); }
  std::string_view GroupKey(std::size_t i) const { return FPool.Text(FRows[i].GroupKey); }
  // The group key's place in the pool: equal texts have equal ids.
  uint32_t GroupKeyId(std::size_t i) const { return FRows[i].GroupKey; }
  std::size_t PoolCount() const { return FPool.Count(); }
  std::string_view PoolText(uint32_t AId) const { return FPool.Text(AId); }
  std::string_view GroupLabel(std::size_t i) const { return FPool.Text(FRows[i].GroupLabel); }
  std::string_view DetailType(std::size_t i) const { return FPool.Text(FRows[i].DetailType); }
  std::string_view HideNote(std::size_t i) const { return FPool.Text(FRows[i].HideNote); }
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

  std::vector<TRow> FRows;
  std::unique_ptr<char[]> FTexts;
  std::size_t FTextBytes = 0;
  TTextPool FPool;
};

}  // namespace hx
