// halvexa-cli browse: one page of the View snapshot window as tab-separated lines.
#include <string>
#include <vector>

#include "cli/uCliCommands.h"
#include "cli/uCliFormat.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "viewer/uSnapshotBrowser.h"

namespace hx {
namespace {

void AppendTsvLine(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += '\t';
    AppendTsvField(out, fields[i]);
  }
  out += '\n';
}

}  // namespace

int RunBrowse(const TCliOptions& options, TCliOutput& output) {
  // Pages count from 1, so page 1 starts at offset 0 and page 3 skips two full pages.
  const int64_t offset = (options.Page - 1) * kBrowsePageSize;
  int64_t total = 0;
  TPageRows rows;
  try {
    TSnapshotBrowser browser(AbsolutePath(options.Paths[0]));
    // Counted with the same category and search as the page, so total and rows describe the same
    // selection.
    total = browser.Count(options.Category, options.Search);
    browser.LoadPage(options.Category, options.Search, offset, kBrowsePageSize, rows);
  } catch (const Exception& e) {
    output.Err("halvexa-cli: The snapshot could not be read. " + options.Paths[0] + ": " + e.Message() + "\n");
    return kExitFailed;
  }
  // Only an empty page of a non-empty result is an error. When nothing matches, whatever the page,
  // the header and "0 rows" are printed and the exit code is kExitDone.
  if (rows.empty() && total > 0) {
    // Rounds up: with 500 rows a page, 1001 rows give (1001 + 499) / 500 = 3 pages.
    const long long pages = static_cast<long long>((total + kBrowsePageSize - 1) / kBrowsePageSize);
    output.Err(Format("halvexa-cli: Page %lld is past the last page, %lld (%lld rows).\n",
                      static_cast<long long>(options.Page), pages, static_cast<long long>(total)));
    return kExitFailed;
  }
  TBufferedOut out(output);
  AppendTsvLine(out.Text(), CategoryColumns(options.Category));
  for (const TPageRow& row : rows) {
    AppendTsvLine(out.Text(), row);
    out.Written();
  }
  out.Flush();
  // An empty result needs its own text, since the range would start at offset + 1, a row that does
  // not exist.
  if (total == 0)
    output.Err("0 rows\n");
  else
    output.Err(Format("%lld - %lld of %lld\n", static_cast<long long>(offset + 1),
                      static_cast<long long>(offset + static_cast<int64_t>(rows.size())), static_cast<long long>(total)));
  return kExitDone;
}

}  // namespace hx
