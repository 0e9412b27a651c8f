// halvexa-cli regfiles: the Find in Registry window's search and ticks, then its Create .reg
// files: a backup file and a removal file for the ticked hits, named as the window names them.
#include <string>
#include <vector>

#include "settings/uSettings.h"
#include "cli/uCliCommands.h"
#include "cli/uCliRegFileNames.h"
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
    chosen = ChosenRegFileName(RegFileFolder(options), options.RegFileName);
  } catch (const Exception& e) {
    output.Err("halvexa-cli: The folder for the .reg files could not be prepared. " + e.Message() + "\n");
    return kExitFailed;
  }
  // The backup is always written, so a backup already there would refuse after the search.
  if (!MayWriteRegFiles({RegFilePair(chosen, false).Backup}, options, output)) return kExitFailed;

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
  if (!MayWriteRegFiles({names.Backup, names.Removal}, options, output)) return kExitFailed;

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
