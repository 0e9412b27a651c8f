#pragma once
// The long commands run their engine on a TWorkerThread, as the program's windows do, and watch
// it from the main thread, where Ctrl+C becomes the work's cancel request.
#include <functional>
#include <string>

#include "capture/uWorker.h"
#include "cli/uCliOutput.h"

namespace hx {

// Shown the context now and then while the work runs, until Ctrl+C is pressed.
using TWorkWatch = std::function<void(const TWorkContext&)>;

// Waits for the worker to finish. The first Ctrl+C requests the cancel and says "Stopping...",
// or StoppingLater while the work cannot be cancelled.
void WatchWorker(TWorkerThread& worker, TWorkContext& context, TCliOutput& output, const TWorkWatch& watch,
                 const std::string& stoppingLater = "Stopping...");

}  // namespace hx
