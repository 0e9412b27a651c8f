// halvexa-cli info: a snapshot's properties, as the main window's Snapshot Properties shows them.
#include "cli/uCliCommands.h"
#include "model/uErrors.h"

namespace hx {

int RunInfo(const TCliOptions& options, TCliOutput& output) {
  try {
    output.Out(ReadSnapshotMetaOf(options.Paths[0])->ToSummaryText());
    return kExitDone;
  } catch (const Exception& e) {
    output.Err("halvexa-cli: The snapshot could not be read. " + e.Message() + "\n");
    return kExitFailed;
  }
}

}  // namespace hx
