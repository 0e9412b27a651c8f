// halvexa-cli undo: the .reg pair that puts the registry back as the older snapshot had it, for
// the registry rows of the comparison, with every line of the undo file printed.
#include <exception>
#include <memory>
#include <string>

#include "cli/uCliCommands.h"
#include "cli/uCliFormat.h"
#include "cli/uCliRegFileNames.h"
#include "cli/uCliWork.h"
#include "compare/uNoiseFilter.h"
#include "model/uErrors.h"
#include "settings/uSettings.h"
#include "undo/uUndo.h"

namespace hx {
namespace {

constexpr const char* kImportNote =
    "Nothing has been changed yet. Open the undo file in Notepad to check it, then double-click it to undo the "
    "changes. To return to the newer state, double-click the backup file.";

// The listing and counts come first, so they are printed even when no files were made. The file
// names follow only when Written is set, since otherwise they would point to files this run did
// not produce.
std::string Report(const TUndoFileNames& names, const TUndoResult& result) {
  std::string text = result.Listing + UndoCountsText(result.Counts) + "\n";
  if (!result.Written) return text + "Nothing to undo, so no .reg files were written.\n";
  return text + "Backup: " + names.Backup + "\nUndo: " + names.Undo + "\n";
}

}  // namespace

int RunUndo(const TCliOptions& options, TCliOutput& output) {
  // Both are declared outside the try because the worker's lambda further down uses them by
  // reference and needs them until the worker block ends.
  TSnapshotPair pair;
  TUndoFileNames names;
  try {
    pair = ReadSnapshotPair(options.Paths[0], options.Paths[1]);
    names = UndoFilePair(ChosenRegFileName(RegFileFolder(options), options.RegFileName));
    // Thrown rather than printed here, so that a pair that cannot be undone ends with the same
    // message form and exit code as a failed read.
    if (const std::string problem = UndoPairProblem(*pair.Older, *pair.Newer); !problem.empty())
      throw Exception(problem);
  } catch (const Exception& e) {
    output.Err("halvexa-cli: No undo can be made. " + e.Message() + "\n");
    return kExitFailed;
  }
  // Asked before the worker starts, so a refusal over the target files costs no comparison.
  if (!MayWriteRegFiles({names.Backup, names.Undo}, options, output)) return kExitFailed;

  TWorkContext context;
  TUndoResult result;
  std::exception_ptr error;
  {
    // Must stay declared before the worker: the lambda holds it by reference, and locals are
    // destroyed in reverse order.
    const std::string ignoreList = IgnoreListPath();
    TWorkerThread worker(
        [&](TWorkContext& ctx) {
          const TNoiseFilter noise(ignoreList);
          result = UndoComparison(*pair.Older, *pair.Newer, noise, options.ShowAll, names, options.Force, &ctx);
        },
        context);
    WatchWorker(worker, context, output,
                StatusPrinter(output, [](const std::string& phase, int64_t) { return TStatusLine{phase, phase}; }),
                "Stopping after the .reg files are written...");
    error = worker.TakeError();
  }
  if (error) return EndOnWorkError(error, output, "No undo was made.", kExitFailed);
  output.Out(Report(names, result));
  // An undo with no files to write ends with the failure code although nothing went wrong, so a
  // script can tell it from a run that produced the pair.
  if (!result.Written) return kExitFailed;
  output.Err(std::string(kImportNote) + "\n");
  return kExitDone;
}

}  // namespace hx
