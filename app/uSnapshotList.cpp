#include "app/uSnapshotList.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uPlatform.h"
#include "platform/uSystemApi.h"

namespace hx {

std::string ComputerGroupName(const TSnapshotMeta& ASnapshot) {
  return ASnapshot.ComputerName.empty() ? kUnknownComputer : ASnapshot.ComputerName;
}

void SortSnapshotList(TSnapshotMetaList& AList) {
  struct TKeyed {
    std::u16string Computer;
    std::u16string Name;
    std::unique_ptr<TSnapshotMeta> Meta;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(AList.size());
  for (auto& meta : AList) {
    std::u16string computer = AsciiUpperUnits(meta->ComputerName);
    std::u16string name = AsciiUpperUnits(meta->Name);
    keyed.push_back({std::move(computer), std::move(name), std::move(meta)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
    if (a.Computer != b.Computer) return a.Computer < b.Computer;
    if (a.Meta->CreatedLocal != b.Meta->CreatedLocal) return a.Meta->CreatedLocal < b.Meta->CreatedLocal;
    return a.Name < b.Name;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) AList[i] = std::move(keyed[i].Meta);
}

std::string ListTimeText(const TDateTime& AValue) {
  return Format("%04d-%02d-%02d %02d", AValue.Year, AValue.Month, AValue.Day, AValue.Hour) +
         System().TimeSeparator() + Format("%02d", AValue.Minute);
}

std::string SnapshotContentsText(const TSnapshotMeta& ASnapshot) {
  std::string text;
  auto add = [&text](const char* AWord) {
    if (!text.empty()) text += ", ";
    text += AWord;
  };
  if (ASnapshot.RegKeyCount > 0) add("Registry");
  if (ASnapshot.FolderCount + ASnapshot.FileCount > 0) add("Files");
  if (ASnapshot.AppCount() > 0) add("Programs");
  return text;
}

std::string PickerEntryText(const TSnapshotMeta& ASnapshot) {
  return ASnapshot.Name + " - " + ASnapshot.ComputerName + " - (" + ListTimeText(ASnapshot.CreatedLocal) + ")";
}

std::string SnapshotCountText(std::size_t ACount) {
  return ACount == 1 ? std::string("1 snapshot") : Format("%lld snapshots", static_cast<long long>(ACount));
}

std::string FolderStatusText(const TSnapshotMetaList& AList, std::string_view AFolder) {
  const int64_t total = std::accumulate(AList.begin(), AList.end(), int64_t{0},
                                        [](int64_t sum, const auto& meta) { return sum + meta->SizeBytes; });
  std::string_view folder = AFolder;
  if (folder.size() > 1 && folder.back() == '\\') folder.remove_suffix(1);
  return SnapshotCountText(AList.size()) + ", " + FormatByteSize(total) + " in " + std::string(folder);
}

int HeaderStepFor(std::size_t ACount) { return ACount == 0 ? 0 : ACount == 1 ? 2 : 3; }

TPickerIndexes PickerIndexesAfterFill(int ACount, int AOldCompare, int AOldWith) {
  TPickerIndexes result;
  if (ACount <= 0) return result;
  result.Compare = AOldCompare >= 0 && AOldCompare < ACount ? AOldCompare : 0;
  if (ACount < 2) return result;
  result.With = AOldWith >= 0 && AOldWith < ACount ? AOldWith : 1;
  if (result.With == result.Compare) result.With = result.Compare == 0 ? 1 : 0;
  return result;
}

TPickerIndexes OlderFirst(const TSnapshotMetaList& AList, int AI, int AJ) {
  if (AList[static_cast<std::size_t>(AI)]->CreatedLocal > AList[static_cast<std::size_t>(AJ)]->CreatedLocal)
    return {AJ, AI};
  return {AI, AJ};
}

int FindSnapshotByPath(const TSnapshotMetaList& AList, std::string_view APath) {
  int found = -1;
  for (std::size_t i = 0; i < AList.size(); ++i)
    if (SameTextAscii(AList[i]->FilePath, APath)) found = static_cast<int>(i);
  return found;
}

int LatestEarlierSnapshot(const TSnapshotMetaList& AList, int ANew) {
  const TDateTime& created = AList[static_cast<std::size_t>(ANew)]->CreatedLocal;
  int best = -1;
  for (std::size_t i = 0; i < AList.size(); ++i) {
    if (static_cast<int>(i) == ANew || AList[i]->CreatedLocal > created) continue;
    if (best < 0 || AList[i]->CreatedLocal > AList[static_cast<std::size_t>(best)]->CreatedLocal)
      best = static_cast<int>(i);
  }
  return best;
}

}  // namespace hx
