#include "regfind/uRegFindRules.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "work/uWorker.h"
#include "model/uUtil.h"
#include "platform/uUnicode.h"
#include "regfind/uHitRater.h"
#include "platform/uAsciiCase.h"

namespace hx {
namespace {

constexpr std::size_t kMinWordChars = 3;
constexpr int kRatingCount = 5;


}  // namespace

TRegSearchOptions DefaultRegSearchOptions() {
  TRegSearchOptions options;
  options.InKeys = true;
  options.InValueNames = true;
  options.InData = true;
  options.Roots = {rsLocalMachine, rsCurrentUser};
  return options;
}

std::string RegSearchWord(std::string_view typed) { return TrimControl(typed); }

std::string RegSearchInputProblem(const TRegSearchOptions& options) {
  if (Utf16Length(options.Text) < kMinWordChars) return "Type at least 3 characters to search for.";
  if (!options.InKeys && !options.InValueNames && !options.InData)
    return "Choose at least one of Key names, Value names or Data.";
  if (options.Roots.Empty()) return "Choose at least one place to look in.";
  return {};
}

void SearchAndRateHits(const TRegSearchOptions& options, TRegHitList& hits, TWorkContext& context, bool& truncated) {
  context.SetStatus("Searching the registry...", -1);
  SearchRegistry(options, hits, &context, truncated);
  RateHits(options, hits, &context);
}

void SortRegHits(TRegHitList& hits) {
  struct TEntry {
    std::unique_ptr<TRegHit> Hit;
    std::u16string Key;
    std::u16string Name;
  };
  std::vector<TEntry> entries;
  entries.reserve(hits.size());
  for (auto& hit : hits) {
    std::u16string key = AsciiUpperUnits(hit->KeyPath);
    std::u16string name = AsciiUpperUnits(hit->ValueName);
    entries.push_back({std::move(hit), std::move(key), std::move(name)});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    if (a.Hit->Rating != b.Hit->Rating) return a.Hit->Rating < b.Hit->Rating;
    if (a.Key != b.Key) return a.Key < b.Key;
    return a.Name < b.Name;
  });
  for (std::size_t i = 0; i < entries.size(); ++i) hits[i] = std::move(entries[i].Hit);
}

void TickLikelyLeftovers(TRegHitList& hits) {
  for (auto& hit : hits)
    if (hit->Rating == rrLeftover && !hit->Locked) hit->Checked = true;
}

void TickAllHits(TRegHitList& hits) {
  for (auto& hit : hits) hit->Checked = true;
}

void UntickAllHits(TRegHitList& hits) {
  for (auto& hit : hits) hit->Checked = false;
}

TRegTickCount CountTicks(const TRegHitList& hits) {
  TRegTickCount count;
  for (const auto& hit : hits) {
    if (!hit->Checked) continue;
    ++count.Ticked;
    if (hit->Rating != rrLeaveAlone) ++count.Removable;
  }
  return count;
}

std::string RegFindSummary(const TRegHitList& hits, std::string_view searchText, TRegSearchEnd end) {
  std::string text;
  if (end == rseStopped)
    text = "Search stopped. ";
  else if (end == rseTruncated)
    text = Format("Showing the first %d matches; try a longer word. ", static_cast<int>(kRegSearchHitLimit));

  if (hits.empty()) {
    if (searchText.empty()) return text + "Type a word, such as a program or company name, and click Find.";
    return text + "Nothing found for \"" + std::string(searchText) + "\".";
  }
  int64_t perRating[kRatingCount] = {};
  for (const auto& hit : hits) ++perRating[hit->Rating];
  text += Format("%lld found", static_cast<long long>(hits.size()));
  for (int rating = 0; rating < kRatingCount; ++rating) {
    if (perRating[rating] == 0) continue;
    text += Format(", %lld ", static_cast<long long>(perRating[rating])) +
            LowerAscii(RatingCaption(static_cast<TRegRating>(rating)));
  }
  return text + Format(".   %lld ticked.", static_cast<long long>(CountTicks(hits).Ticked));
}

}  // namespace hx
