#pragma once
// The command line of halvexa-cli, turned into what the engine needs. Parsing decides nothing
// about the machine: "all" drives are resolved later, when the scope is built.
#include <string>
#include <vector>

#include "model/uErrors.h"
#include "model/uModels.h"

namespace hx {

// The command line cannot be used as given; the message is one line saying why.
class ECliUsage : public Exception {
public:
  using Exception::Exception;
};

enum class TCliCommand { Help, Snapshot };

struct TCliOptions {
  TCliCommand Command = TCliCommand::Help;
  std::string Name = "Snapshot";
  std::string Folder;  // empty: DefaultSnapshotFolder
  TRegRoots RegistryRoots;
  std::vector<std::string> Drives;  // C:\ form, each once, in the order given
  bool AllDrives = false;
  TAppCategories AppCategories;
  bool FullScan = false;
};

// The arguments after the program's own name. Throws ECliUsage.
TCliOptions ParseCliArgs(const std::vector<std::string>& args);

// "all" drives are the fixed ones ListLocalDrives gives at this moment.
TSnapshotScope BuildScope(const TCliOptions& options);

// Where snapshots go when --folder is not given: Documents\Halvexa\Snapshots of the user's
// profile. Stands in for the program's settings until the command line reads them too.
std::string DefaultSnapshotFolder();

std::string CliUsageText();

}  // namespace hx
