#pragma once
// The long commands run their engine on a TWorkerThread, as the program's windows do, and watch
// it from the main thread, where Ctrl+C becomes the work's cancel request.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "work/uWorker.h"
#include "cli/uCliOutput.h"

namespace hx {

// Shown the context now and then while the work runs, until Ctrl+C is pressed.
using TWorkWatch = std::function<void(const TWorkContext&)>;

// Waits for the worker to finish. The first Ctrl+C requests the cancel and says "Stopping...",
// or StoppingLater while the work cannot be cancelled.
void WatchWorker(TWorkerThread& worker, TWorkContext& context, TCliOutput& output, const TWorkWatch& watch,
                 const std::string& stoppingLater = "Stopping...");

// What the status of a context reads as on the console: the line (empty for none) and the kind
// of status it reports, the line without the numbers that change as the work goes on.
struct TStatusLine {
  std::string Kind;
  std::string Text;
};
using TStatusDescriber = std::function<TStatusLine(const std::string& status, int64_t count)>;

// A watch that prints the context's status to stderr: a new kind of status at once, a new line
// of the same kind at most twice a second, so a fast engine does not flood the terminal.
TWorkWatch StatusPrinter(TCliOutput& output, TStatusDescriber describe);

// How an engine's failure ends a command: a cancel prints its own message and gives the cancelled
// exit code; any other failure prints "halvexa-cli: " + AFailure + " " + its message and gives
// AFailedCode. Anything that is not one of the program's exceptions is thrown on.
int EndOnWorkError(std::exception_ptr AError, TCliOutput& output, const std::string& AFailure, int AFailedCode);

}  // namespace hx
