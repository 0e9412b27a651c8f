// halvexa-cli compare: the Compare window's rows for scripts. The same run as the main
// window's (comparer, noise filter, sort) without its row limit, printed as TSV or JSON with a
// summary on stderr.
#include <cstdint>
#include <string>

#include "settings/uSettings.h"
#include "cli/uCliCommands.h"
#include "cli/uCliFormat.h"
#include "compare/uDiffSort.h"
#include "compare/uNoiseFilter.h"
#include "compare/uSnapshotDiff.h"
#include "model/uErrors.h"
#include "model/uUtil.h"

namespace hx {
namespace {

// Both sizes must cover the largest value of a row's Category and Kind, which Count uses as
// indexes without a check.
constexpr int kCategoryCount = 5;
constexpr int kKindCount = 3;

struct TCompareCounts {
  int64_t Listed[kCategoryCount][kKindCount] = {};  // the rows printed, hidden ones too with --all
  // Visible + Hidden is the number of all rows, with or without --all; Printed is the sum of
  // Listed.
  int64_t Visible = 0;  // rows whose hide reason is none
  int64_t Hidden = 0;
  int64_t Printed = 0;
};

bool IsShown(const TDiffRow& row, bool all) { return all || row.Hidden == hrNone; }

// Of 10 rows with 3 hidden, Visible is 7 and Hidden 3 either way, while Printed is 7 without --all
// and 10 with it.
TCompareCounts Count(const TDiffRowList& rows, bool all) {
  TCompareCounts counts;
  for (const auto& row : rows) {
    // Counted before the IsShown test, or the summary could not tell how many rows were left out.
    ++(row->Hidden == hrNone ? counts.Visible : counts.Hidden);
    if (!IsShown(*row, all)) continue;
    ++counts.Listed[row->Category][row->Kind];
    ++counts.Printed;
  }
  return counts;
}

// Picks rows by the same IsShown test as Count, so the summary's numbers match the rows written.
void PrintRows(const TDiffRowList& rows, const TCliOptions& options, TCliOutput& output) {
  const bool all = options.ShowAll;
  TBufferedOut out(output);
  if (options.Format == TCliFormat::Tsv) {
    out.Text() = DiffTsvHeader(all);
    for (const auto& row : rows) {
      if (!IsShown(*row, all)) continue;
      AppendDiffTsvLine(out.Text(), *row, all);
      out.Written();
    }
  } else {
    // Follows the rows printed, not their position, since the leading rows may be hidden. With no
    // row shown the output is "[]"; otherwise a comma goes before each object but the first, and
    // the bracket closes on its own line.
    bool first = true;
    out.Text() = "[";
    for (const auto& row : rows) {
      if (!IsShown(*row, all)) continue;
      out.Text() += first ? "\n  " : ",\n  ";
      first = false;
      AppendDiffJsonObject(out.Text(), *row, all);
      out.Written();
    }
    out.Text() += first ? "]\n" : "\n]\n";
  }
  out.Flush();
}

std::string Described(const TSnapshotMeta& meta) {
  return "\"" + Printable(meta.Name) + "\" (" + FixedDateTimeText(meta.CreatedLocal) + ") " + Printable(meta.FilePath);
}

std::string Summary(const TSnapshotPair& pair, const TCompareCounts& counts, bool all) {
  std::string text = "Older: " + Described(*pair.Older) + "\nNewer: " + Described(*pair.Newer) + "\n";
  if (!SameTextAscii(pair.Older->ScopeDescription, pair.Newer->ScopeDescription))
    text += "Note: these snapshots recorded different items (" + Printable(pair.Older->ScopeDescription) + " | " +
            Printable(pair.Newer->ScopeDescription) +
            "); whatever only one of them recorded shows as added or removed.\n";
  for (int category = 0; category < kCategoryCount; ++category) {
    // One category's counts, indexed by kind. They come from Listed, so they grow with --all as
    // the listing does.
    const int64_t* kinds = counts.Listed[category];
    text += Format("%s: %lld added, %lld removed, %lld modified\n",
                   DiffCategoryName(static_cast<TDiffCategory>(category)), static_cast<long long>(kinds[dkAdded]),
                   static_cast<long long>(kinds[dkRemoved]), static_cast<long long>(kinds[dkModified]));
  }
  text += Format("Hidden: %lld (background changes, duplicate registry views, one-sided hives)%s\n",
                 static_cast<long long>(counts.Hidden), all ? ", listed with --all" : "; --all lists them");
  text += Format("%lld of %lld difference(s) shown.\n", static_cast<long long>(counts.Printed),
                 static_cast<long long>(counts.Visible + counts.Hidden));
  return text;
}

}  // namespace

// All rows are compared, classified and sorted before the first is printed, so a failure leaves
// stdout empty.
int RunCompare(const TCliOptions& options, TCliOutput& output) {
  TSnapshotPair pair;
  TDiffRowList rows;
  try {
    pair = ReadSnapshotPair(options.Paths[0], options.Paths[1]);
    bool truncated = false;
    CompareSnapshots(pair.Older->FilePath, pair.Newer->FilePath, rows, 0, truncated);
    // The noise filter has to run before Count and PrintRows, because both choose by the row's
    // Hidden value.
    TNoiseFilter(IgnoreListPath()).ClassifyAll(rows);
    SortDiffRows(rows);
  } catch (const Exception& e) {
    output.Err("halvexa-cli: The snapshots could not be compared. " + e.Message() + "\n");
    return kExitCompareFailed;
  }
  const TCompareCounts counts = Count(rows, options.ShowAll);
  PrintRows(rows, options, output);
  output.Err(Summary(pair, counts, options.ShowAll));
  // Follows the rows printed: when every difference is hidden, the code is kExitDone without --all
  // and kExitDifferences with it.
  return counts.Printed > 0 ? kExitDifferences : kExitDone;
}

}  // namespace hx
