#include "cli/uCliWork.h"

#include <chrono>
#include <thread>

#include "cli/uConsole.h"

namespace hx {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);

}  // namespace

void WatchWorker(TWorkerThread& worker, TWorkContext& context, TCliOutput& output, const TWorkWatch& watch,
                 const std::string& stoppingLater) {
  bool stopping = false;
  while (!worker.Finished()) {
    std::this_thread::sleep_for(kPollInterval);
    if (InterruptRequested() && !stopping) {
      stopping = true;
      const bool canCancel = context.CanCancel();
      context.RequestCancel();
      output.Err((canCancel ? std::string("Stopping...") : stoppingLater) + "\n");
    }
    if (!stopping && watch) watch(context);
  }
}

}  // namespace hx
