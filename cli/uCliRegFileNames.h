#pragma once
// Where regfiles and undo put their pair of .reg files, named as the program's save dialog
// names them, and the rule that a file already there is replaced only with --force.
#include <string>
#include <vector>

#include "cli/uCliArgs.h"
#include "cli/uCliOutput.h"

namespace hx {

// A given folder (by --folder or as NAME's own) must exist, as in the window's save dialog;
// the default one (the registry backups folder) is made. Raises when it cannot be used.
std::string RegFileFolder(const TCliOptions& options);

// The name the window's save dialog would hand over: in the folder, with its default .reg
// ending, so that a dot inside NAME is never taken for the start of an extension.
std::string ChosenRegFileName(const std::string& folder, const std::string& name);

// False, with the files that exist named on stderr, when any of them exists and --force was
// not given.
bool MayWriteRegFiles(const std::vector<std::string>& files, const TCliOptions& options, TCliOutput& output);

}  // namespace hx
