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

class TSnapshotBrowser {
public:
  // Raises "The snapshot file does not exist." before anything is opened; opens read-only.
  explicit TSnapshotBrowser(const std::string& APath);
  TSnapshotBrowser(const TSnapshotBrowser&) = delete;
  TSnapshotBrowser& operator=(const TSnapshotBrowser&) = delete;

  int64_t Count(TViewCategory ACategory, std::string_view ASearch);
  // ARows is cleared first; on a failure it is left empty.
  void LoadPage(TViewCategory ACategory, std::string_view ASearch, int64_t AOffset, int64_t ALimit, TPageRows& ARows);

private:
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

std::string CategoryCaption(TViewCategory ACategory);
std::vector<std::string> CategoryColumns(TViewCategory ACategory);
std::vector<int> CategoryColumnWidths(TViewCategory ACategory);

}  // namespace hx
