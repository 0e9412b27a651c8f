// halvexa-cli regfiles: the Find in Registry window's search and ticks, then its Create .reg
// files: a backup file and a removal file for the ticked hits, named as the window names them.
#include <string>
#include <vector>

#include "settings/uSettings.h"
#include "cli/uCliCommands.h"
#include "cli/uCliSearch.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "regfind/uRegFileWriter.h"
#include "regfind/uRegFindRules.h"

namespace hx {
namespace {

constexpr const char* kRemovalNote =
    "Nothing has been removed yet. Open the removal file in Notepad to check it, then double-click it to remove "
    "the entries. To undo, double-click the backup file.";

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

// A given folder (by --folder or as NAME's own) must exist, as in the window's save dialog;
// the default one is made.
std::string TargetFolder(const TCliOptions& options) {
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

// The name the window's save dialog would hand over: in the folder, with its default .reg
// ending, so that a dot inside NAME is never taken for the start of an extension.
std::string ChosenName(const std::string& folder, const std::string& path) {
  const std::string name = ExtractFileName(path);
  return JoinPath(folder, EndsTextAscii(name, ".reg") ? name : name + ".reg");
}

std::vector<std::string> ExistingFiles(const TRegFileNames& names) {
  std::vector<std::string> existing;
  for (const std::string* file : {&names.Backup, &names.Removal})
    if (!file->empty() && FileExists(*file)) existing.push_back(*file);
  return existing;
}

// False, with the files named, when any of them exists.
bool MayWrite(const TRegFileNames& names, const TCliOptions& options, TCliOutput& output) {
  const std::vector<std::string> existing = ExistingFiles(names);
  if (options.Force || existing.empty()) return true;
  std::string list;
  for (const std::string& file : existing) list += (list.empty() ? "" : ", ") + file;
  output.Err("halvexa-cli: Files with this name already exist (" + list + "); --force replaces them.\n");
  return false;
}

void ApplyTicks(TCliTick tick, TRegHitList& hits) {
  if (tick == TCliTick::Leftovers) TickLikelyLeftovers(hits);
  if (tick == TCliTick::All) TickAllHits(hits);
}

std::string Report(const TRegFileNames& names, const TRegFileResult& result) {
  std::string text = "Backup: " + names.Backup + "\n";
  if (names.Removal.empty())
    return text + "Everything ticked is rated \"Leave alone\", so no removal file was made.\n";
  text += Format("Removal (%d entries): ", result.Deletions) + names.Removal + "\n";
  if (!result.LeftOut.empty())
    text += Format("Left out of the removal file because their backup is incomplete: %d\n",
                   static_cast<int>(result.LeftOut.size()));
  return text;
}

// Why each one was left out, for the user to look at before importing.
std::string LeftOutDetails(const TRegFileResult& result) {
  std::string text;
  for (const TRegLeftOut& entry : result.LeftOut)
    text += "Left out: " + entry.Entry + " because its backup is incomplete: " + entry.Reason + ".\n";
  return text;
}

}  // namespace

int RunRegFiles(const TCliOptions& options, TCliOutput& output) {
  const TRegSearchOptions& search = options.RegSearch;
  if (const int refused = CheckSearch(search, output, kExitFailed); refused != kExitDone) return refused;
  std::string chosen;
  try {
    chosen = ChosenName(TargetFolder(options), options.RegFileName);
  } catch (const Exception& e) {
    output.Err("halvexa-cli: The folder for the .reg files could not be prepared. " + e.Message() + "\n");
    return kExitFailed;
  }
  // The backup is always written, so a backup already there would refuse after the search.
  if (!MayWrite(RegFilePair(chosen, false), options, output)) return kExitFailed;

  TCliSearch found;
  if (const int code = RunSearch(search, output, kExitFailed, found); code != kExitDone) return code;
  ApplyTicks(options.Tick, found.Hits);
  const TRegTickCount ticks = CountTicks(found.Hits);
  output.Err(RegFindSummary(found.Hits, search.Text, found.End) + "\n");
  if (ticks.Ticked == 0) {
    output.Err("halvexa-cli: Nothing is ticked, so no .reg files were written.\n");
    return kExitFailed;
  }
  const TRegFileNames names = RegFilePair(chosen, ticks.Removable > 0);
  if (!MayWrite(names, options, output)) return kExitFailed;

  TRegFileResult written;
  try {
    written = WriteRegFiles(found.Hits, search.Text, names.Backup, names.Removal);
  } catch (const Exception& e) {
    output.Err("halvexa-cli: The .reg files could not be written. " + e.Message() + "\n");
    return kExitFailed;
  }
  output.Out(Report(names, written));
  if (!names.Removal.empty()) {
    output.Err(LeftOutDetails(written) + kRemovalNote + "\n");
  } else if (const std::string stale = RegFilePair(chosen, true).Removal; FileExists(stale)) {
    // Left beside a new backup, it would look like that backup's partner, which it is not.
    output.Err("Note: " + stale + " is from an earlier run and does not belong to this backup.\n");
  }
  return kExitDone;
}

}  // namespace hx
