/*
 * Settles where .reg files go and whether they may be written. The folder is found first, the name
 * is then placed in it, and the resulting paths are checked for existing files before anything is
 * written.
 */
#include "cli/uCliRegFileNames.h"

#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "regfind/uRegFindRules.h"
#include "settings/uSettings.h"

namespace hx {
namespace {

// Avoids a doubled separator after a root such as C:\. The folder must not be empty, or the result
// would start with a backslash.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

}  // namespace

std::string RegFileFolder(const TCliOptions& options) {
  // A folder inside NAME wins over --folder; the default applies only when both are empty.
  std::string given = ExtractFileDir(options.RegFileName);
  if (given.empty()) given = options.Folder;
  if (given.empty()) {
    const std::string folder = DocumentsFolder() + kRegBackupsSubfolder;
    EnsureFolder(folder);
    return folder;
  }
  const std::string folder = AbsolutePath(given);
  if (!DirectoryExists(folder)) throw Exception("The folder " + folder + " does not exist.");
  return folder;
}

std::string ChosenRegFileName(const std::string& folder, const std::string& name) {
  const std::string fileName = ExtractFileName(name);
  // Any folder in name was dropped above, so D:\out\setup-1.2 yields setup-1.2.reg in the given
  // folder.
  return JoinPath(folder, EndsTextAscii(fileName, ".reg") ? fileName : fileName + ".reg");
}

bool MayWriteRegFiles(const std::vector<std::string>& files, const TCliOptions& options, TCliOutput& output) {
  std::string list;
  for (const std::string& file : files)
    if (!file.empty() && FileExists(file)) list += (list.empty() ? "" : ", ") + file;
  if (options.Force || list.empty()) return true;
  output.Err("halvexa-cli: Files with this name already exist (" + list + "); --force replaces them.\n");
  return false;
}

}  // namespace hx
