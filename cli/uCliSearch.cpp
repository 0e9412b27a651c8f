#include "cli/uCliSearch.h"

#include <chrono>
#include <exception>
#include <string>

#include "capture/uWorker.h"
#include "cli/uCliCommands.h"
#include "cli/uCliWork.h"
#include "cli/uConsole.h"
#include "model/uErrors.h"
#include "model/uUtil.h"

namespace hx {
namespace {

// Elsewhere the registry is an empty stand-in: "nothing found" there would be a false answer.
#ifdef _WIN32
constexpr bool kCanSearch = true;
#else
constexpr bool kCanSearch = false;
#endif

constexpr auto kMinReportInterval = std::chrono::milliseconds(500);

// Prints the search's status lines to stderr: a new kind of status at once, a new count of the
// same kind (the numbers are all that changed) at most twice a second.
class TSearchProgress {
public:
  explicit TSearchProgress(TCliOutput& output) : FOutput(output) {}

  void Poll(const TWorkContext& context) {
    std::string status;
    int64_t count = 0;
    context.GetStatus(status, count);
    if (status.empty()) return;
    const std::string line = count >= 0 ? status + Format(" %lld", static_cast<long long>(count)) : status;
    if (line == FLine) return;
    std::string kind = status;
    std::erase_if(kind, [](char c) { return c >= '0' && c <= '9'; });
    const auto now = std::chrono::steady_clock::now();
    if (kind == FKind && now - FLastPrint < kMinReportInterval) return;
    FLine = line;
    FKind = kind;
    FLastPrint = now;
    FOutput.Err(line + "\n");
  }

private:
  TCliOutput& FOutput;
  std::string FLine;
  std::string FKind;
  std::chrono::steady_clock::time_point FLastPrint{};
};

}  // namespace

int CheckSearch(const TRegSearchOptions& options, TCliOutput& output, int failureCode) {
  const std::string problem = RegSearchInputProblem(options);
  if (!problem.empty()) {
    output.Err("halvexa-cli: " + problem + "\n");
    return kExitUsage;
  }
  if (!kCanSearch) {
    output.Err("halvexa-cli: The registry can only be searched on Windows; this build reads and compares snapshots.\n");
    return failureCode;
  }
  return kExitDone;
}

int RunSearch(const TRegSearchOptions& options, TCliOutput& output, int failureCode, TCliSearch& search) {
  InstallInterruptHandler();
  TWorkContext context;
  bool truncated = false;
  std::exception_ptr error;
  {
    TSearchProgress progress(output);
    auto work = [&options, &search, &truncated](TWorkContext& shared) {
      SearchAndRateHits(options, search.Hits, shared, truncated);
    };
    TWorkerThread worker(work, context);
    WatchWorker(worker, context, output, [&progress](const TWorkContext& watched) { progress.Poll(watched); });
    error = worker.TakeError();
  }
  int code = kExitDone;
  search.End = truncated ? rseTruncated : rseCompleted;
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const EScanCanceled& e) {
      output.Err(e.Message() + "\n");
      search.End = rseStopped;
      code = kExitCancelled;
    } catch (const Exception& e) {
      output.Err("halvexa-cli: The registry could not be searched. " + e.Message() + "\n");
      return failureCode;
    }
  }
  SortRegHits(search.Hits);
  return code;
}

}  // namespace hx
