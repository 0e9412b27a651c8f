// halvexa-cli list: the snapshots of a folder as the main window lists them, one line each.
#include <string>
#include <vector>

#include "settings/uSettings.h"
#include "cli/uCliCommands.h"
#include "cli/uCliFormat.h"
#include "model/uErrors.h"
#include "platform/uFileOps.h"
#include "snapshot/uSnapshotStore.h"

namespace hx {

int RunList(const TCliOptions& options, TCliOutput& output) {
  std::vector<std::string> messages;
  TSnapshotMetaList snapshots;
  try {
    const std::string folder = options.Paths.empty() ? GetSnapshotFolder() : AbsolutePath(options.Paths[0]);
    // The store lists a missing folder as empty, which is right for the program's own folder
    // but hides a mistyped one.
    if (!options.Paths.empty() && !DirectoryExists(folder)) {
      if (FileExists(folder)) throw Exception(folder + " is a file, not a folder.");
      throw Exception("The folder " + folder + " does not exist.");
    }
    snapshots = ListSnapshots(folder, &messages);
  } catch (const Exception& e) {
    output.Err("halvexa-cli: The snapshots could not be listed. " + e.Message() + "\n");
    return kExitFailed;
  }
  TBufferedOut out(output);
  for (const auto& meta : snapshots) {
    std::string& line = out.Text();
    AppendTsvField(line, meta->FilePath);
    line += '\t';
    AppendTsvField(line, meta->Name);
    line += '\t';
    AppendTsvField(line, meta->ComputerName);
    line += '\t' + FixedDateTimeText(meta->CreatedLocal) + '\n';
    out.Written();
  }
  out.Flush();
  for (const std::string& message : messages) output.Err(message + "\n");
  return kExitDone;
}

}  // namespace hx
