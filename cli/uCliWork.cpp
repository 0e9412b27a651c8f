/*
 * Joins a worker thread to the console. WatchWorker polls the worker from the calling thread,
 * turns the interrupt flag into one cancel request and then goes on waiting until the worker has
 * finished. Until an interrupt it also calls the watch, for which StatusPrinter supplies a
 * throttled printer. EndOnWorkError turns an exception from the work into a message and an exit
 * code.
 */
#include "cli/uCliWork.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "cli/uCliCommands.h"
#include "cli/uConsole.h"
#include "model/uErrors.h"

namespace hx {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);
constexpr auto kMinReportInterval = std::chrono::milliseconds(500);

}  // namespace

void WatchWorker(TWorkerThread& worker, TWorkContext& context, TCliOutput& output, const TWorkWatch& watch,
                 const std::string& stoppingLater) {
  bool stopping = false;
  while (!worker.Finished()) {
    std::this_thread::sleep_for(kPollInterval);
    if (InterruptRequested() && !stopping) {
      stopping = true;
      // Read before the request, so the message tells the state that Ctrl+C met.
      const bool canCancel = context.CanCancel();
      context.RequestCancel();
      output.Err((canCancel ? std::string("Stopping...") : stoppingLater) + "\n");
    }
    if (!stopping && watch) watch(context);
  }
}

TWorkWatch StatusPrinter(TCliOutput& output, TStatusDescriber describe) {
  struct TPrinted {
    TStatusLine Line;
    std::chrono::steady_clock::time_point When{};
  };
  // Shared, because copies of a std::function must go on from the same last line.
  auto printed = std::make_shared<TPrinted>();
  return [&output, describe = std::move(describe), printed](const TWorkContext& context) {
    std::string status;
    int64_t count = 0;
    context.GetStatus(status, count);
    TStatusLine line = describe(status, count);
    if (line.Text.empty() || line.Text == printed->Line.Text) return;
    const auto now = std::chrono::steady_clock::now();
    // A line dropped here is not queued: 200 ms after the last print it is skipped, and a later
    // poll describes the status of that moment.
    if (line.Kind == printed->Line.Kind && now - printed->When < kMinReportInterval) return;
    output.Err(line.Text + "\n");
    printed->Line = std::move(line);
    printed->When = now;
  };
}

int EndOnWorkError(std::exception_ptr AError, TCliOutput& output, const std::string& AFailure, int AFailedCode) {
  try {
    std::rethrow_exception(AError);
  } catch (const EScanCanceled& e) {
    output.Err(e.Message() + "\n");
    return kExitCancelled;
  } catch (const Exception& e) {
    output.Err("halvexa-cli: " + AFailure + " " + e.Message() + "\n");
    return AFailedCode;
  }
}

}  // namespace hx
