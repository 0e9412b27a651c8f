#pragma once
// Long work runs on one worker thread; the thread that started it only polls. The two meet in
// a TWorkContext, whose one lock is held for a single copy at a time, so the worker may report
// as often as it likes and a poller never waits on real work.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace hx {

class TWorkContext {
public:
  TWorkContext() = default;
  TWorkContext(const TWorkContext&) = delete;
  TWorkContext& operator=(const TWorkContext&) = delete;

  // A count below 0 means the status line has no number to show.
  void SetStatus(const std::string& AStatus, int64_t ACount);
  void GetStatus(std::string& AStatus, int64_t& ACount) const;
  // Once asked, the work stays cancelled.
  void RequestCancel();
  // The worker's question. Answering yes is remembered: the work has then seen the request and
  // may have stopped short, so its outcome is "stopped" (CancelSeen).
  bool Cancelled() const;
  // The poller's question: asked to stop, whether or not the work has looked yet.
  bool CancelRequested() const;
  // The work asked Cancelled and was told yes. A request that came after the work's last look
  // (too late to stop it) leaves this false: the work finished, and its result stands.
  bool CancelSeen() const;
  // The worker clears this for a phase that must not be interrupted.
  bool CanCancel() const;
  void SetCanCancel(bool AValue);

private:
  mutable std::mutex FLock;
  std::string FStatus;
  int64_t FCount = -1;
  bool FCancelled = false;
  mutable bool FCancelSeen = false;
  bool FCanCancel = true;
};

// Reports through the context, polls Cancelled, and fails by throwing.
using TWorkProc = std::function<void(TWorkContext&)>;

// Runs one work procedure on its own thread from construction on. Whatever the work throws
// is kept and handed over by TakeError once the thread has been joined.
class TWorkerThread {
public:
  TWorkerThread(TWorkProc AWork, TWorkContext& AContext);
  // Waits for the work to end: a caller that wants it to stop early requests cancel first.
  ~TWorkerThread();
  TWorkerThread(const TWorkerThread&) = delete;
  TWorkerThread& operator=(const TWorkerThread&) = delete;

  // True once the work procedure has returned or thrown; safe to poll from any thread.
  bool Finished() const { return FFinished.load(std::memory_order_acquire); }
  // Joins the thread (at once when it has already ended).
  void WaitFor();
  // Joins, then gives the kept error and forgets it; empty when the work succeeded. An error
  // not derived from hx::Exception comes back as hx::Exception "The operation failed.".
  std::exception_ptr TakeError();

private:
  TWorkProc FWork;
  TWorkContext& FContext;
  std::exception_ptr FError;
  std::atomic<bool> FFinished{false};
  std::thread FThread;  // last: it starts running once everything above is in place

  void Execute() noexcept;
};

}  // namespace hx
