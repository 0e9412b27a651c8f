// halvexa-cli report: the HTML report the main window's Export Report writes.
#include <string>

#include "settings/uSettings.h"
#include "cli/uCliCommands.h"
#include "cli/uCliWork.h"
#include "cli/uConsole.h"
#include "compare/uDiffExport.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"

namespace hx {

int RunReport(const TCliOptions& options, TCliOutput& output) {
  // Ctrl+C becomes a cancel, so that the export removes its part files on the way out.
  InstallInterruptHandler();
  try {
    const TSnapshotPair pair = ReadSnapshotPair(options.Paths[0], options.Paths[1]);
    const std::string target = AbsolutePath(options.Paths[2]);
    const int64_t written = ExportDifferencesHtml(target, *pair.Older, *pair.Newer, [] { return InterruptRequested(); }, {},
                                                  IgnoreListPath());
    output.Out(Format("Exported %lld difference(s) to:\n", static_cast<long long>(written)) + target + "\n");
    return kExitDone;
  } catch (const Exception&) {
    return EndOnWorkError(std::current_exception(), output, "The differences could not be exported.",
                          kExitCompareFailed);
  }
}

}  // namespace hx
