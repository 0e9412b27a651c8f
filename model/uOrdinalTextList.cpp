#include <algorithm>

#include "model/uUtil.h"
#include "platform/uTextCompare.h"
#include "platform/uUnicode.h"

namespace hx {

namespace {

using TItem = TOrdinalTextList::TItem;

bool KeyLess(const TItem& a, const TItem& b) { return CompareOrdinalIgnoreCase(a.Key, b.Key) < 0; }
bool KeyEqual(const TItem& a, const TItem& b) { return CompareOrdinalIgnoreCase(a.Key, b.Key) == 0; }

TItem MakeItem(std::string text) {
  TItem item;
  item.Text = std::move(text);
  item.Key = Utf8ToUtf16(item.Text);
  return item;
}

}  // namespace

TOrdinalTextList::TOrdinalTextList(bool sorted, TDuplicates duplicates) : FSorted(sorted), FDuplicates(duplicates) {}

int TOrdinalTextList::Compare(std::string_view a, std::string_view b) {
  return CompareOrdinalIgnoreCase(Utf8ToUtf16(a), Utf8ToUtf16(b));
}

int TOrdinalTextList::Add(std::string text) {
  TItem item = MakeItem(std::move(text));
  // The registry and NTFS mostly list names in this very order, so appending is the usual case.
  if (!FSorted || FItems.empty() || KeyLess(FItems.back(), item)) {
    FItems.push_back(std::move(item));
    return Count() - 1;
  }
  auto place = std::lower_bound(FItems.begin(), FItems.end(), item, KeyLess);
  if (place != FItems.end() && KeyEqual(*place, item)) {
    if (FDuplicates == dupIgnore) return static_cast<int>(place - FItems.begin());
    place = std::upper_bound(place, FItems.end(), item, KeyLess);
  }
  place = FItems.insert(place, std::move(item));
  return static_cast<int>(place - FItems.begin());
}

void TOrdinalTextList::AddStrings(std::vector<std::string> texts) {
  const auto oldCount = static_cast<std::ptrdiff_t>(FItems.size());
  FItems.reserve(FItems.size() + texts.size());
  for (std::string& text : texts) FItems.push_back(MakeItem(std::move(text)));
  if (!FSorted) return;
  // Both steps are stable: of equal entries the earlier one stays in front, and unique keeps it.
  std::stable_sort(FItems.begin() + oldCount, FItems.end(), KeyLess);
  std::inplace_merge(FItems.begin(), FItems.begin() + oldCount, FItems.end(), KeyLess);
  if (FDuplicates == dupIgnore) FItems.erase(std::unique(FItems.begin(), FItems.end(), KeyEqual), FItems.end());
}

bool TOrdinalTextList::Find(std::string_view text, int& index) const {
  const TItem probe = MakeItem(std::string(text));
  if (FSorted) {
    const auto place = std::lower_bound(FItems.begin(), FItems.end(), probe, KeyLess);
    index = static_cast<int>(place - FItems.begin());
    return place != FItems.end() && KeyEqual(*place, probe);
  }
  const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const TItem& item) { return KeyEqual(item, probe); });
  index = static_cast<int>(found - FItems.begin());
  return found != FItems.end();
}

}  // namespace hx
