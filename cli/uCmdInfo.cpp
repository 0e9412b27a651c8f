// halvexa-cli info: a snapshot's properties, as the main window's Snapshot Properties shows them.
#include "cli/uCliCommands.h"
#include "cli/uCliFormat.h"
#include "model/uErrors.h"

namespace hx {
namespace {

// Each property on its one line: a control character in a name (an ESC, a line break) is
// written out, not obeyed.
TSnapshotMeta PrintableMeta(TSnapshotMeta meta) {
  for (std::string* text : {&meta.Name, &meta.FilePath, &meta.ComputerName, &meta.OsCaption, &meta.OsVersion,
                            &meta.OsBuild, &meta.Architecture, &meta.ScopeDescription})
    *text = Printable(*text);
  return meta;
}

}  // namespace

int RunInfo(const TCliOptions& options, TCliOutput& output) {
  try {
    output.Out(PrintableMeta(*ReadSnapshotMetaOf(options.Paths[0])).ToSummaryText());
    return kExitDone;
  } catch (const Exception& e) {
    output.Err("halvexa-cli: The snapshot could not be read. " + e.Message() + "\n");
    return kExitFailed;
  }
}

}  // namespace hx
