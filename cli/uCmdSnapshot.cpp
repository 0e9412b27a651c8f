// halvexa-cli snapshot: the same engine the program's Take snapshot window uses, on a worker
// thread, reporting through a shared work context.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "settings/uSettings.h"
#include "capture/uScopeFolders.h"
#include "capture/uSnapshotEngine.h"
#include "work/uWorker.h"
#include "cli/uCliCommands.h"
#include "cli/uCliFormat.h"
#include "cli/uCliWork.h"
#include "cli/uConsole.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"

namespace hx {
namespace {

// Elsewhere the registry and the drives are empty stand-ins: a snapshot of them would be a
// file that claims to have recorded a machine with nothing on it.
#ifdef _WIN32
constexpr bool kCanCapture = true;
#else
constexpr bool kCanCapture = false;
#endif

// The line shown for an engine phase; empty for none.
std::string PhaseLine(const std::string& phase, int64_t count) {
  const long long n = static_cast<long long>(count);
  if (SameTextAscii(phase, "Registry")) return Format("Scanning registry: %lld keys...", n);
  if (SameTextAscii(phase, "Files")) return Format("Scanning files: %lld items...", n);
  if (SameTextAscii(phase, "Applications")) return Format("Scanning applications: %lld items...", n);
  if (SameTextAscii(phase, "Finalizing")) return "Finalizing snapshot (building indexes)...";
  if (SameTextAscii(phase, "Preparing")) return "Preparing snapshot...";
  return {};
}

// The engine's callbacks only touch the shared context, as the window's do: no cancel while
// the indexes are built, since the file is as good as finished then.
TWorkProc CaptureWork(const TCliOptions& options, const std::string& target, const TSnapshotScope& scope,
                      std::unique_ptr<TSnapshotMeta>& meta) {
  return [&options, &target, &scope, &meta](TWorkContext& context) {
    auto progress = [&context](const std::string& phase, int64_t count) {
      context.SetCanCancel(!SameTextAscii(phase, "Finalizing"));
      context.SetStatus(phase, count);
    };
    auto cancel = [&context] { return context.Cancelled(); };
    meta = TakeSnapshot(options.Name, target, &scope, progress, cancel);
  };
}

}  // namespace

int RunSnapshot(const TCliOptions& options, TCliOutput& output) {
  if (!kCanCapture) {
    output.Err("halvexa-cli: Snapshots can only be taken on Windows; this build reads and compares them.\n");
    return kExitFailed;
  }
  InstallInterruptHandler();
  const TSnapshotScope scope = BuildScope(options);
  if (!scope.HasAnything()) {
    output.Err("halvexa-cli: No fixed drive was found, so there is nothing to snapshot.\n");
    return kExitFailed;
  }
  // Before the snapshot folder is made: a scope that cannot be walked leaves no trace.
  if (const std::vector<std::string> problems = ScopeFolderProblems(scope); !problems.empty()) {
    for (const std::string& problem : problems) output.Err("halvexa-cli: " + Printable(problem) + "\n");
    return kExitFailed;
  }
  std::string target;
  try {
    // Absolute, so that the path printed is one a script can use from anywhere.
    const std::string folder = options.Folder.empty() ? GetSnapshotFolder() : AbsolutePath(options.Folder);
    target = MakeSnapshotPath(folder, options.Name);
  } catch (const Exception& e) {
    output.Err("halvexa-cli: The snapshot folder could not be prepared. " + e.Message() + "\n");
    return kExitFailed;
  }

  TWorkContext context;
  std::unique_ptr<TSnapshotMeta> meta;
  std::exception_ptr error;
  {
    TWorkerThread worker(CaptureWork(options, target, scope, meta), context);
    WatchWorker(
        worker, context, output,
        StatusPrinter(output, [](const std::string& phase, int64_t count) {
          return TStatusLine{phase, PhaseLine(phase, count)};
        }),
        "Stopping after the snapshot file is finished...");
    error = worker.TakeError();
  }
  if (error) return EndOnWorkError(error, output, "The snapshot could not be completed.", kExitFailed);
  output.Out(meta->FilePath + "\n" + meta->ToSummaryText());
  return kExitDone;
}

}  // namespace hx
