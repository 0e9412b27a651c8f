#pragma once
// What the View snapshot window shows, without the window: the categories with their counts,
// the start category, one page of 500 records of the shown category with the pager's state,
// and the texts of the record pane. Every failure ends up as the text the pane shows, so the
// window stays usable after any of them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/uSnapshotBrowser.h"

namespace hx {

inline constexpr int64_t kViewPageSize = 500;
// The most of one field the record pane shows: an edit control takes a minute to lay out a
// value of 100 MB, and nobody reads that far in it.
inline constexpr std::size_t kViewDetailFieldLimit = 65536;

// The tree's top nodes and the categories under each, in the order shown.
struct TViewTreeGroup {
  const char* Caption;
  std::vector<TViewCategory> Categories;
};
const std::vector<TViewTreeGroup>& ViewTreeGroups();
// "Registry keys (412337)".
std::string CategoryNodeText(TViewCategory ACategory, int64_t ACount);
// The first category with records, in the order files, folders, registry values, registry
// keys, programs, services, drivers, warnings; files when every count is 0.
TViewCategory StartCategory(const std::array<int64_t, kViewCategoryCount>& ACounts);

// The pane's texts that are not a record.
inline constexpr const char* kSelectRecordText = "Select a record to see all of its fields.";
inline constexpr const char* kNoRecordsText = "No records in this category.";
std::string OpenFailureText(std::string_view AError);   // "The snapshot could not be opened.\r\n\r\n" + ...
std::string CountFailureText(std::string_view AError);  // "Could not read this category.\r\n\r\n" + ...
std::string PageFailureText(std::string_view AError);   // "Could not load records for this page.\r\n\r\n" + ...

class TViewSnapshotModel {
public:
  // Opens the file and counts every category without a search; raises on failure, leaving the
  // model closed. The shown category becomes the start category; nothing is loaded yet.
  void Open(const std::string& APath);
  bool IsOpen() const { return FBrowser != nullptr; }

  int64_t CategoryCount(TViewCategory ACategory) const { return FCounts[static_cast<std::size_t>(ACategory)]; }
  TViewCategory Category() const { return FCategory; }

  // Shows the category with the search text (trimmed; blanks alone are no search): counts it,
  // then loads its first page. Paging keeps this search and this total until the next refresh,
  // so that the pages always add up to the total shown.
  void Refresh(TViewCategory ACategory, std::string_view ASearch);
  // One page on or back, without counting again; nothing happens when the pager forbids it.
  void NextPage();
  void PreviousPage();

  const std::vector<std::string>& Columns() const { return FColumns; }
  const std::vector<int>& ColumnWidths() const { return FWidths; }
  const TPageRows& Rows() const { return FPage.Rows; }
  int64_t TotalRows() const { return FTotalRows; }
  int64_t PageIndex() const { return FPageIndex; }
  const std::string& Search() const { return FSearch; }

  bool CanPrevious() const;
  bool CanNext() const;
  // "0 rows", or "501 - 1000 of 1234".
  std::string PageLabel() const;
  // The pane's text for a row of the page (0-based; anything else: no record selected).
  std::string DetailText(int64_t ARow) const;
  // The failure of the last count or page load, as the pane shows it; empty after a success.
  const std::string& Failure() const { return FFailure; }

  // How the last page was read: by offset, or continuing from the page before or after it.
  TPageStart LastPageStart() const { return FLastStart; }

private:
  void LoadPage(int64_t APageIndex, TPageStart AStart, const TPageKey& AKey);
  void ClearPage();

  std::string FPath;
  std::unique_ptr<TSnapshotBrowser> FBrowser;
  std::array<int64_t, kViewCategoryCount> FCounts{};
  TViewCategory FCategory = vcFiles;
  std::string FSearch;
  std::vector<std::string> FColumns;
  std::vector<int> FWidths;
  TKeyedPage FPage;
  int64_t FTotalRows = 0;
  int64_t FPageIndex = 0;
  bool FPageFailed = false;
  std::string FFailure;
  TPageStart FLastStart = psOffset;
};

}  // namespace hx
