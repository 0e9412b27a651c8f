/*
 * Passes rows from a filling thread to a writer thread in a fixed pool of reusable batches.
 * HandOver queues the filled batch and takes a free one, waiting while there is none, so a slow
 * writer holds the filling side back. Run writes batches in queue order and returns them cleared.
 * Drain lets the queue finish; Stop abandons what is still queued.
 */
#include "snapshot/uRowQueue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace hx {

// Surplus numbers are dropped, missing ones are 0. Texts "ab", "" and "cde" append lengths 2, 0, 3
// and "abcde"; no count is stored, so NextText must be called in the same order and number.
void TRowBatch::Add(TKind kind, std::initializer_list<int64_t> numbers, std::initializer_list<std::string_view> texts) {
  TRow& row = FRows.emplace_back();
  row.Kind = kind;
  std::fill(std::begin(row.Numbers), std::end(row.Numbers), 0);
  std::copy_n(numbers.begin(), std::min<std::size_t>(numbers.size(), std::size(row.Numbers)), row.Numbers);
  for (std::string_view text : texts) {
    FLengths.push_back(text.size());
    FText.append(text);
  }
}

void TRowBatch::Clear() {
  FRows.clear();
  FLengths.clear();
  FText.clear();
  // clear() keeps the capacity, so one huge batch would otherwise hold its memory while the pool
  // lives.
  if (FText.capacity() > 4 * kMaxTextBytes) std::string().swap(FText);
}

std::string_view TRowBatch::TReader::NextText() {
  const std::size_t length = FBatch.FLengths[FText++];
  const std::string_view text(FBatch.FText.data() + FOffset, length);
  FOffset += length;
  return text;
}

TRowQueue::TRowQueue(TWriteProc AWrite) : FWrite(std::move(AWrite)) {
  for (std::size_t i = 0; i < kBatchCount; ++i) FBatches.push_back(std::make_unique<TRowBatch>());
  FFilling = FBatches.front().get();
  for (std::size_t i = 1; i < kBatchCount; ++i) FFree.push_back(FBatches[i].get());
  FThread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

TRowQueue::~TRowQueue() { Stop(); }

void TRowQueue::HandOver() {
  std::unique_lock<std::mutex> hold(FLock);
  // FError is never reset: after a failed write each later call throws instead of waiting for an
  // ended thread.
  FFreed.wait(hold, [this] { return !FFree.empty() || FError; });
  if (FError) {
    hold.unlock();
    ThrowWriteError();
  }
  FFull.push_back(std::exchange(FFilling, FFree.back()));
  FFree.pop_back();
  hold.unlock();
  FToWrite.notify_one();
}

void TRowQueue::ThrowWriteError() {
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> hold(FLock);
    error = FError;
  }
  std::rethrow_exception(error);
}

// FFilling may be null afterwards and the thread has ended, so no HandOver may follow.
void TRowQueue::Drain() {
  {
    std::lock_guard<std::mutex> hold(FLock);
    if (!FFilling->Empty()) {
      FFull.push_back(FFilling);
      FFilling = nullptr;
    }
    FInputEnded = true;
  }
  FToWrite.notify_one();
  if (FThread.joinable()) FThread.join();
  // Needs no lock, as the joined thread was the only writer of FError.
  if (FError) std::rethrow_exception(FError);
}

void TRowQueue::Stop() noexcept {
  if (!FThread.joinable()) return;
  {
    // Under the lock, so the thread cannot miss it between its test and its wait.
    std::lock_guard<std::mutex> hold(FLock);
    FThread.request_stop();
  }
  FToWrite.notify_one();
  FThread.join();
}

void TRowQueue::Run(const std::stop_token& stop) noexcept {
  for (;;) {
    TRowBatch* batch = nullptr;
    {
      std::unique_lock<std::mutex> hold(FLock);
      FToWrite.wait(hold, [&] { return !FFull.empty() || FInputEnded || stop.stop_requested(); });
      // A stop wins over queued batches; otherwise an empty queue means the input has ended.
      if (stop.stop_requested() || FFull.empty()) return;
      batch = FFull.front();
      FFull.pop_front();
    }
    try {
      FWrite(*batch, stop);
    } catch (...) {
      {
        std::lock_guard<std::mutex> hold(FLock);
        FError = std::current_exception();
        FFailed.store(true, std::memory_order_relaxed);
      }
      FFreed.notify_one();
      return;
    }
    batch->Clear();
    {
      std::lock_guard<std::mutex> hold(FLock);
      FFree.push_back(batch);
    }
    FFreed.notify_one();
  }
}

}  // namespace hx
