// halvexa-cli find: the Find in Registry window's search and rating, its rows printed as TSV or
// JSON in the window's order, its summary on stderr.
#include <string>

#include "cli/uCliCommands.h"
#include "cli/uCliHitFormat.h"
#include "cli/uCliSearch.h"
#include "regfind/uRegFindRules.h"

namespace hx {
namespace {

// find follows diff, as compare does: 1 means hits were printed, so a failure is 2.
constexpr int kExitHits = 1;
constexpr int kExitFindFailed = 2;

void PrintHits(const TRegHitList& hits, TCliFormat format, TCliOutput& output) {
  TBufferedOut out(output);
  if (format == TCliFormat::Tsv) {
    out.Text() = HitTsvHeader();
    for (const auto& hit : hits) {
      AppendHitTsvLine(out.Text(), *hit);
      out.Written();
    }
  } else {
    out.Text() = "[";
    for (const auto& hit : hits) {
      out.Text() += hit == hits.front() ? "\n  " : ",\n  ";
      AppendHitJsonObject(out.Text(), *hit);
      out.Written();
    }
    out.Text() += hits.empty() ? "]\n" : "\n]\n";
  }
  out.Flush();
}

}  // namespace

int RunFind(const TCliOptions& options, TCliOutput& output) {
  const TRegSearchOptions& search = options.RegSearch;
  if (const int refused = CheckSearch(search, output, kExitFindFailed); refused != kExitDone) return refused;
  TCliSearch found;
  const int code = RunSearch(search, output, kExitFindFailed, found);
  if (code == kExitFindFailed) return code;
  PrintHits(found.Hits, options.Format, output);
  output.Err(RegFindSummary(found.Hits, search.Text, found.End) + "\n");
  if (code == kExitCancelled) return code;
  return found.Hits.empty() ? kExitDone : kExitHits;
}

}  // namespace hx
