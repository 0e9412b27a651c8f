/*
 * Runs a registry search on a worker thread while the calling thread watches it and prints its
 * status, then turns the outcome into an exit code. CheckSearch belongs before RunSearch, which
 * does not repeat its tests.
 */
#include "cli/uCliSearch.h"

#include <exception>
#include <string>

#include "work/uWorker.h"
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

// A new count of the same kind of status changes only the numbers.
TStatusLine SearchStatusLine(const std::string& status, int64_t count) {
  // A negative count means there is none to show. Without digits, "Key 3" and "Key 4" have the
  // same Kind, so they count as one status.
  if (status.empty()) return {};
  TStatusLine line{status, count >= 0 ? status + Format(" %lld", static_cast<long long>(count)) : status};
  std::erase_if(line.Kind, [](char c) { return c >= '0' && c <= '9'; });
  return line;
}

}  // namespace

int CheckSearch(const TRegSearchOptions& options, TCliOutput& output, int failureCode) {
  // Tested before the platform, so unusable input gives the usage code everywhere.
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
    // Hits and truncated are borrowed by reference, so they are read only after the block below
    // has ended the worker.
    auto work = [&options, &search, &truncated](TWorkContext& shared) {
      SearchAndRateHits(options, search.Hits, shared, truncated);
    };
    TWorkerThread worker(work, context);
    WatchWorker(worker, context, output, StatusPrinter(output, SearchStatusLine));
    error = worker.TakeError();
  }
  int code = kExitDone;
  search.End = truncated ? rseTruncated : rseCompleted;
  if (error) {
    try {
      // Rethrown here to sort failures by type; an exception that is neither type below leaves
      // this function.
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
  // A stopped or truncated search also gets here, so partial results come out in the same order as
  // full ones.
  SortRegHits(search.Hits);
  return code;
}

}  // namespace hx
