// halvexa-cli: takes a snapshot from the command line with the same engine the program's
// Take snapshot window uses, on a worker thread, and reports through a shared work context.
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/uSnapshotEngine.h"
#include "capture/uWorker.h"
#include "cli/uCliArgs.h"
#include "cli/uConsole.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"

namespace hx {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 130;

constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr auto kMinReportInterval = std::chrono::milliseconds(500);

void Out(const std::string& text) { WriteConsoleText(TConsoleStream::Out, text); }
void Err(const std::string& text) { WriteConsoleText(TConsoleStream::Err, text); }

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

// Prints the context's status to stderr: a new phase at once, a new count at most twice a
// second, so a fast scan does not flood the terminal.
class TProgressPrinter {
public:
  void Poll(const TWorkContext& context) {
    std::string phase;
    int64_t count = 0;
    context.GetStatus(phase, count);
    const auto now = std::chrono::steady_clock::now();
    const bool newPhase = phase != FPhase;
    if (!newPhase && (count == FCount || now - FLastPrint < kMinReportInterval)) return;
    FPhase = phase;
    FCount = count;
    FLastPrint = now;
    const std::string line = PhaseLine(phase, count);
    if (!line.empty()) Err(line + "\n");
  }

private:
  std::string FPhase;
  int64_t FCount = -1;
  std::chrono::steady_clock::time_point FLastPrint{};
};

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

// Waits for the worker, passing Ctrl+C on as a cancel request and showing progress meanwhile.
void WatchWorker(TWorkerThread& worker, TWorkContext& context) {
  TProgressPrinter printer;
  bool stopping = false;
  while (!worker.Finished()) {
    std::this_thread::sleep_for(kPollInterval);
    if (InterruptRequested() && !stopping) {
      stopping = true;
      const bool canCancel = context.CanCancel();
      context.RequestCancel();
      Err(canCancel ? "Stopping...\n" : "Stopping after the snapshot file is finished...\n");
    }
    if (!stopping) printer.Poll(context);
  }
}

int RunSnapshot(const TCliOptions& options) {
  InstallInterruptHandler();
  const TSnapshotScope scope = BuildScope(options);
  if (!scope.HasAnything()) {
    Err("halvexa-cli: No fixed drive was found, so there is nothing to snapshot.\n");
    return kExitFailed;
  }
  std::string target;
  try {
    // Absolute, so that the path printed is one a script can use from anywhere.
    const std::string folder = options.Folder.empty() ? DefaultSnapshotFolder() : AbsolutePath(options.Folder);
    target = MakeSnapshotPath(folder, options.Name);
  } catch (const Exception& e) {
    Err("halvexa-cli: The snapshot folder could not be prepared. " + e.Message() + "\n");
    return kExitFailed;
  }

  TWorkContext context;
  std::unique_ptr<TSnapshotMeta> meta;
  std::exception_ptr error;
  {
    TWorkerThread worker(CaptureWork(options, target, scope, meta), context);
    WatchWorker(worker, context);
    error = worker.TakeError();
  }
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const EScanCanceled& e) {
      Err(e.Message() + "\n");
      return kExitCancelled;
    } catch (const Exception& e) {
      Err("halvexa-cli: The snapshot could not be completed. " + e.Message() + "\n");
      return kExitFailed;
    }
  }
  Out(meta->FilePath + "\n" + meta->ToSummaryText());
  return kExitDone;
}

int Run(int argc, char** argv) {
  TCliOptions options;
  try {
    options = ParseCliArgs(CommandLineArguments(argc, argv));
  } catch (const ECliUsage& e) {
    Err("halvexa-cli: " + e.Message() + "\n\n" + CliUsageText());
    return kExitUsage;
  }
  if (options.Command == TCliCommand::Help) {
    Out(CliUsageText());
    return kExitDone;
  }
  return RunSnapshot(options);
}

}  // namespace
}  // namespace hx

int main(int argc, char** argv) {
  try {
    return hx::Run(argc, argv);
  } catch (const std::exception& e) {
    hx::Err(std::string("halvexa-cli: ") + e.what() + "\n");
  } catch (...) {
    hx::Err("halvexa-cli: The operation failed.\n");
  }
  return hx::kExitFailed;
}
