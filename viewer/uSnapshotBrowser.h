#pragma once
// Paged, searchable reading of one snapshot file for the View snapshot window. Every category
// is one SELECT with SQLite doing the filtering, ordering and paging, so a snapshot with
// millions of files is browsed without loading it; the browser holds no state between calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/uSqlite.h"

namespace hx {

enum TViewCategory { vcRegKeys, vcRegValues, vcFolders, vcFiles, vcPrograms, vcServices, vcDrivers, vcWarnings };

inline constexpr int kViewCategoryCount = 8;

// One row of a page: one display text per selected column.
using TPageRow = std::vector<std::string>;
using TPageRows = std::vector<TPageRow>;

// Where a page begins: at an offset into the category's order, or just after or just before
// a row already read (given by its sort key), which costs the same on the last page as on the
// first.
enum TPageStart { psOffset, psAfter, psBefore };

// A row's place in its category's order: the texts of its sort columns and its row id.
struct TPageKey {
  std::vector<std::string> Texts;
  int64_t RowId = 0;
  // False when a sort column holds NULL or a blob: such a row can only be passed by offset.
  bool Usable = false;
};

// A page with the sort keys of its first and last rows.
struct TKeyedPage {
  TPageRows Rows;
  TPageKey First;
  TPageKey Last;
};

class TSnapshotBrowser {
public:
  // Raises "The snapshot file does not exist." before anything is opened; opens read-only.
  explicit TSnapshotBrowser(const std::string& APath);
  TSnapshotBrowser(const TSnapshotBrowser&) = delete;
  TSnapshotBrowser& operator=(const TSnapshotBrowser&) = delete;

  int64_t Count(TViewCategory ACategory, std::string_view ASearch);
  // ARows is cleared first; on a failure it is left empty.
  void LoadPage(TViewCategory ACategory, std::string_view ASearch, int64_t AOffset, int64_t ALimit, TPageRows& ARows);

  // The same rows in the same order as LoadPage: by offset (AKey unused), or the ALimit rows
  // that follow (psAfter) or precede (psBefore) the row AKey names, in the category's order.
  // APage is emptied first.
  void LoadKeyedPage(TViewCategory ACategory, std::string_view ASearch, TPageStart AStart, const TPageKey& AKey,
                     int64_t AOffset, int64_t ALimit, TKeyedPage& APage);

private:
  void RefuseNewerVersion(const std::string& APath);
  TSqliteConnection FConn;
};

// The search text trimmed of spaces and control characters; empty means no search.
std::string SearchTerm(std::string_view ASearch);
// " WHERE ..." for the category and search text (empty when neither applies). A search is
// always the named parameter :q, never text spliced into the statement.
std::string WherePart(TViewCategory ACategory, std::string_view ASearch);
// The full statements Count and LoadPage run.
std::string CountSql(TViewCategory ACategory, std::string_view ASearch);
std::string PageSql(TViewCategory ACategory, std::string_view ASearch, int64_t AOffset, int64_t ALimit);
std::string KeyedPageSql(TViewCategory ACategory, std::string_view ASearch, TPageStart AStart, int64_t AOffset,
                         int64_t ALimit);

std::string CategoryCaption(TViewCategory ACategory);
std::vector<std::string> CategoryColumns(TViewCategory ACategory);
std::vector<int> CategoryColumnWidths(TViewCategory ACategory);

}  // namespace hx
