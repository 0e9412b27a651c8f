#pragma once
// The HTML report: every difference between two snapshots in one self-contained page. Rows
// stream from the comparer through the noise filter into two part files (listed and hidden
// rows) while the comparison runs, so memory stays flat whatever their number; the page is
// assembled from the head, the summary and the part files' bytes once the totals are known.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "compare/uReportRows.h"
#include "compare/uReportText.h"
#include "model/uModels.h"

namespace hx {

inline constexpr int kDiffCategoryCount = 5;
inline constexpr int kDiffKindCount = 3;
using TReportCounts = int64_t[kDiffCategoryCount][kDiffKindCount];

// One stream of category tables in a part file of its own, the rows as data (uReportRows.h).
class TReportSection {
public:
  // Creates or truncates ATempFile; raises when it cannot.
  TReportSection(const std::string& ATempFile, std::string AIdPrefix, bool AShowReason);
  ~TReportSection();
  TReportSection(const TReportSection&) = delete;
  TReportSection& operator=(const TReportSection&) = delete;

  // Rows must come category by category (the comparer's order): a new category closes the
  // open table and starts the next one.
  void Add(const TDiffRow& Row);
  // Closes any open table and closes the file; raises when the file cannot be completed.
  void Finish();

  const TReportCounts& Counts() const { return FCounts; }
  int64_t Total() const { return FTotal; }

private:
  std::unique_ptr<TReportWriter> FWriter;
  TReportCounts FCounts = {};
  int64_t FTotal = 0;
  bool FOpen = false;
  TDiffCategory FCategory = dcFiles;
  bool FShowReason;
  std::string FIdPrefix;
  std::string FThousandSeparator;  // read once: a value's length may be written for every row

  int64_t FInBlock = 0;  // rows in the open data block

  void StartTable(TDiffCategory ACategory);
  void CloseTable();
};

// Hive of a row hidden as a one-sided hive, with its kind: "HKEY_LOCAL_MACHINE\DRIVERS (added)".
using THiveCounts = std::map<std::string, int64_t>;

// Sends each row to the listed section, the hidden section or the hive counts.
class TReportBody {
public:
  TReportBody(const std::string& AShownFile, const std::string& AHiddenFile);
  TReportBody(const TReportBody&) = delete;
  TReportBody& operator=(const TReportBody&) = delete;

  void Add(const TDiffRow& Row);
  // Finishes the listed section, then the hidden one.
  void Finish();

  const TReportSection& Shown() const { return *FShown; }
  const TReportSection& Hidden() const { return *FHidden; }
  const THiveCounts& HiveCounts() const { return FHiveCounts; }
  int64_t HiveTotal() const { return FHiveTotal; }

private:
  std::unique_ptr<TReportSection> FShown;
  std::unique_ptr<TReportSection> FHidden;
  THiveCounts FHiveCounts;
  int64_t FHiveTotal = 0;
};

// Puts the rows into the body (ExportDifferencesHtml runs the comparison here).
using TReportFillProc = std::function<void(TReportBody& Body)>;

// The report's temporary files beside it: the listed rows, the hidden rows and the page (each
// under a name of its own instead when a file already has that name).
inline constexpr const char* kReportShownSuffix = ".part";
inline constexpr const char* kReportHiddenSuffix = ".part2";
inline constexpr const char* kReportPageSuffix = ".tmp";

// Writes the report of whatever AFill adds to AFileName (replacing a file there only once the
// page is complete) and returns listed + hidden rows + hive entries. The rows go to the part
// files, the page is written under its temporary name and moved onto AFileName as the last
// step. On any failure, cancellation included, the temporary files are removed, a file already
// at AFileName is left as it was, and the exception passes on. With up to ARowsInPage listed
// rows (shown and hidden) the page holds them as table rows; above, as data it draws from.
int64_t WriteDifferenceReport(const std::string& AFileName, const TSnapshotMeta& Older, const TSnapshotMeta& Newer,
                              const TReportFillProc& AFill, int64_t ARowsInPage = kReportRowsInPage);

// Compares Older.FilePath with Newer.FilePath (older first) and writes every difference,
// classified by a noise filter of its own (with the user's ignore list at IgnoreListPath, none
// when empty), as the report AFileName. Cancel and Progress go to the comparer unchanged.
// Refuses, before anything is written, a FileName that is one of the two snapshot files (or
// whose temporary files would be), however the path is spelled.
int64_t ExportDifferencesHtml(const std::string& FileName, const TSnapshotMeta& Older, const TSnapshotMeta& Newer,
                              const TSnapshotCancelFunc& Cancel = {}, const TSnapshotProgressProc& Progress = {},
                              const std::string& IgnoreListPath = {});

}  // namespace hx
