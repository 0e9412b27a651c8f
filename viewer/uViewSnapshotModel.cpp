/*
 * Holds one page of a category in memory and turns paging requests into offset or keyed reads of
 * the browser. Open counts all categories and installs the browser, Refresh counts again with the
 * search and reads page 0, and NextPage and PreviousPage reuse that total; all page reads go
 * through the private LoadPage. Read errors after Open are caught and kept as text in FFailure,
 * which DetailText returns when no row is chosen.
 */
#include "viewer/uViewSnapshotModel.h"

#include <cinttypes>
#include <exception>

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uUnicode.h"
#include "snapshot/uSnapshotFileErrors.h"

namespace hx {

const std::vector<TViewTreeGroup>& ViewTreeGroups() {
  static const std::vector<TViewTreeGroup> groups = {
      {"Files", {vcFolders, vcFiles}},
      {"Registry", {vcRegKeys, vcRegValues}},
      {"Applications", {vcPrograms, vcServices, vcDrivers}},
      {"Diagnostics", {vcWarnings}},
  };
  return groups;
}

std::string CategoryNodeText(TViewCategory ACategory, int64_t ACount) {
  return Format("%s (%" PRId64 ")", CategoryCaption(ACategory).c_str(), ACount);
}

TViewCategory StartCategory(const std::array<int64_t, kViewCategoryCount>& ACounts) {
  // Preference goes by position here, while ACounts is indexed by the enum value: with 5 registry
  // keys, 2 programs and nothing else, the loop reaches vcRegKeys first and returns it.
  static constexpr TViewCategory order[] = {vcFiles,    vcFolders,  vcRegValues, vcRegKeys,
                                            vcPrograms, vcServices, vcDrivers,   vcWarnings};
  for (TViewCategory category : order)
    if (ACounts[static_cast<std::size_t>(category)] > 0) return category;
  return vcFiles;
}

std::string OpenFailureText(std::string_view AError) {
  return "The snapshot could not be opened.\r\n\r\n" + std::string(AError);
}

std::string CountFailureText(std::string_view AError) {
  return "Could not read this category.\r\n\r\n" + std::string(AError);
}

std::string PageFailureText(std::string_view AError) {
  return "Could not load records for this page.\r\n\r\n" + std::string(AError);
}

void TViewSnapshotModel::Open(const std::string& APath) {
  FBrowser.reset();
  ClearPage();
  FFailure.clear();
  FTotalRows = 0;
  FPageIndex = 0;
  // The browser and counts are locals until every count has succeeded, so an exception leaves
  // FBrowser null and IsOpen() false.
  std::unique_ptr<TSnapshotBrowser> browser;
  std::array<int64_t, kViewCategoryCount> counts{};
  try {
    browser = std::make_unique<TSnapshotBrowser>(APath);
    for (int category = 0; category < kViewCategoryCount; ++category)
      counts[static_cast<std::size_t>(category)] = browser->Count(static_cast<TViewCategory>(category), "");
  } catch (const std::exception& e) {
    throw ESnapshotFileError(APath, MessageNamingFile(APath, e));
  }
  FPath = APath;
  FCounts = counts;
  FCategory = StartCategory(counts);
  FColumns = CategoryColumns(FCategory);
  FWidths = CategoryColumnWidths(FCategory);
  FBrowser = std::move(browser);
}

void TViewSnapshotModel::ClearPage() {
  FPage = TKeyedPage();
  FPageFailed = false;
}

void TViewSnapshotModel::Refresh(TViewCategory ACategory, std::string_view ASearch) {
  if (!FBrowser) return;
  FCategory = ACategory;
  FSearch = SearchTerm(ASearch);
  FColumns = CategoryColumns(ACategory);
  FWidths = CategoryColumnWidths(ACategory);
  FPageIndex = 0;
  ClearPage();
  FFailure.clear();
  try {
    FTotalRows = FBrowser->Count(ACategory, FSearch);
  } catch (const std::exception& e) {
    FTotalRows = 0;
    FPageFailed = true;
    FFailure = CountFailureText(MessageNamingFile(FPath, e));
    // Returning here keeps the count failure, because LoadPage begins by clearing FPageFailed and
    // FFailure.
    return;
  }
  LoadPage(0, psOffset, TPageKey());
}

// A page is continued from its neighbour only when that neighbour is whole (500 rows read with
// comparable keys); anything else is read by offset, which gives the same rows.
void TViewSnapshotModel::NextPage() {
  if (!CanNext()) return;
  const bool continues = static_cast<int64_t>(FPage.Rows.size()) == kViewPageSize && FPage.Last.Usable;
  // The key must be a copy: LoadPage takes it by reference and empties FPage, where it came from,
  // before reading.
  const TPageKey key = FPage.Last;
  LoadPage(FPageIndex + 1, continues ? psAfter : psOffset, key);
}

void TViewSnapshotModel::PreviousPage() {
  if (!CanPrevious()) return;
  // Going back to page 0 is read at offset 0, so a backward read is used only from page 2 onward.
  const bool continues = FPageIndex > 1 && !FPage.Rows.empty() && FPage.First.Usable;
  const TPageKey key = FPage.First;
  LoadPage(FPageIndex - 1, continues ? psBefore : psOffset, key);
}

void TViewSnapshotModel::LoadPage(int64_t APageIndex, TPageStart AStart, const TPageKey& AKey) {
  FPageIndex = APageIndex;
  ClearPage();
  FFailure.clear();
  try {
    FBrowser->LoadKeyedPage(FCategory, FSearch, AStart, AKey, APageIndex * kViewPageSize, kViewPageSize, FPage);
    // A page read backwards must be whole; should it not be (the file changed under us), the
    // offset decides, as it does for every other page.
    if (AStart == psBefore && static_cast<int64_t>(FPage.Rows.size()) != kViewPageSize) {
      AStart = psOffset;
      FBrowser->LoadKeyedPage(FCategory, FSearch, psOffset, TPageKey(), APageIndex * kViewPageSize, kViewPageSize,
                              FPage);
    }
    // Set only after a successful read; a backward read that fell back to the offset is recorded
    // as psOffset.
    FLastStart = AStart;
  } catch (const std::exception& e) {
    // ClearPage also resets FPageFailed, so the flag has to be set after it.
    ClearPage();
    FPageFailed = true;
    FFailure = PageFailureText(MessageNamingFile(FPath, e));
  }
}

bool TViewSnapshotModel::CanPrevious() const { return !FPageFailed && FPageIndex >= 1 && FTotalRows >= 1; }

// With 1000 rows, page 0 gives 500 < 1000 and may advance, while page 1 gives 1000 < 1000 and may
// not.
bool TViewSnapshotModel::CanNext() const { return !FPageFailed && (FPageIndex + 1) * kViewPageSize < FTotalRows; }

std::string TViewSnapshotModel::PageLabel() const {
  if (FPageFailed || FTotalRows == 0) return "0 rows";
  const int64_t first = FPageIndex * kViewPageSize;
  // The upper number comes from the rows actually read: page 2 of 1234 rows holds 234 and reads
  // "1001 - 1234 of 1234".
  return Format("%" PRId64 " - %" PRId64 " of %" PRId64, first + 1,
                first + static_cast<int64_t>(FPage.Rows.size()), FTotalRows);
}

std::string TViewSnapshotModel::DetailText(int64_t ARow) const {
  if (ARow >= 0 && ARow < static_cast<int64_t>(FPage.Rows.size())) {
    const TPageRow& row = FPage.Rows[static_cast<std::size_t>(ARow)];
    std::string text;
    for (std::size_t column = 0; column < FColumns.size() && column < row.size(); ++column) {
      // The remainder is worked out from what was kept, not from the limit: if 65536 of 70000
      // bytes are kept, the note says 4464 more.
      const std::string_view shown = Utf8Prefix(row[column], kViewDetailFieldLimit);
      text += FColumns[column] + ": ";
      text += shown;
      if (shown.size() < row[column].size())
        text += Format(" ... (%lld more bytes not shown)", static_cast<long long>(row[column].size() - shown.size()));
      text += "\r\n";
    }
    return text;
  }
  // The failure is tested before the total, since a failed count sets FTotalRows to 0 and would
  // otherwise read as an empty category.
  if (!FFailure.empty()) return FFailure;
  return FTotalRows != 0 ? kSelectRecordText : kNoRecordsText;
}

}  // namespace hx
