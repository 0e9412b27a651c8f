#include "work/uWorker.h"

#include <utility>

#include "model/uErrors.h"

namespace hx {

void TWorkContext::SetStatus(const std::string& AStatus, int64_t ACount) {
  std::lock_guard<std::mutex> hold(FLock);
  FStatus = AStatus;
  FCount = ACount;
}

void TWorkContext::GetStatus(std::string& AStatus, int64_t& ACount) const {
  std::lock_guard<std::mutex> hold(FLock);
  AStatus = FStatus;
  ACount = FCount;
}

void TWorkContext::RequestCancel() {
  std::lock_guard<std::mutex> hold(FLock);
  FCancelled = true;
}

bool TWorkContext::Cancelled() const {
  std::lock_guard<std::mutex> hold(FLock);
  if (FCancelled) FCancelSeen = true;
  return FCancelled;
}

bool TWorkContext::CancelRequested() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FCancelled;
}

bool TWorkContext::CancelSeen() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FCancelSeen;
}

bool TWorkContext::CanCancel() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FCanCancel;
}

void TWorkContext::SetCanCancel(bool AValue) {
  std::lock_guard<std::mutex> hold(FLock);
  FCanCancel = AValue;
}

TWorkerThread::TWorkerThread(TWorkProc AWork, TWorkContext& AContext)
    : FWork(std::move(AWork)), FContext(AContext), FThread([this] { Execute(); }) {}

TWorkerThread::~TWorkerThread() { WaitFor(); }

void TWorkerThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
}

// The error is only captured here; judging its type is left to TakeError, on the caller's
// thread, where making the replacement exception may itself fail without ending the process.
void TWorkerThread::Execute() noexcept {
  try {
    if (FWork) FWork(FContext);
  } catch (...) {
    FError = std::current_exception();
  }
  FFinished.store(true, std::memory_order_release);
}

std::exception_ptr TWorkerThread::TakeError() {
  WaitFor();
  std::exception_ptr error = std::exchange(FError, nullptr);
  if (!error) return nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const Exception&) {
    return error;
  } catch (...) {
    return std::make_exception_ptr(Exception("The operation failed."));
  }
}

}  // namespace hx
