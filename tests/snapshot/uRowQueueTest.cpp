// The hand-off between the walk and the database's thread: order, the bound on what is held,
// a failure of the writing reaching the filling side, and a stop that does not wait for the rest.
#include "snapshot/uRowQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "model/uErrors.h"

namespace hx {
namespace {

using namespace std::chrono_literals;
using TKind = TRowBatch::TKind;

constexpr int64_t kBatchRows = static_cast<int64_t>(TRowBatch::kMaxRows);
constexpr int64_t kHeldRows = kBatchRows * static_cast<int64_t>(TRowQueue::kBatchCount);

// What the writing thread saw, and a gate that holds it at its first batch.
struct TWriteLog {
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<int64_t> Numbers;
  std::vector<std::string> Texts;
  int64_t Batches = 0;
  std::atomic<int64_t> Added{0};  // rows the filling side has added
  bool Open = true;

  void Record(const TRowBatch& batch) {
    TRowBatch::TReader texts(batch);
    std::lock_guard<std::mutex> hold(Lock);
    for (const TRowBatch::TRow& row : batch.Rows()) {
      Numbers.push_back(row.Numbers[0]);
      Texts.emplace_back(texts.NextText());
    }
    ++Batches;
    Changed.notify_all();
  }
};

void AddRow(TRowQueue& queue, TWriteLog& log, int64_t n) {
  queue.Filling().Add(TKind::RegKey, {n}, {"k" + std::to_string(n)});
  ++log.Added;
  log.Changed.notify_all();
  queue.RowAdded();
}

TEST(RowQueue, RowsArriveInOrderAndTheFillingSideWaitsWhileEveryBatchIsHeld) {
  TWriteLog log;
  int64_t addedWhenReleased = -1;
  TRowQueue queue([&](const TRowBatch& batch, const std::stop_token&) {
    if (log.Batches == 0) {
      // An unbounded queue would let the walk run far ahead of a writer that is behind.
      std::unique_lock<std::mutex> hold(log.Lock);
      log.Changed.wait_for(hold, 500ms, [&] { return log.Added.load() > kHeldRows; });
      addedWhenReleased = log.Added.load();
    }
    log.Record(batch);
  });
  const int64_t total = kHeldRows + 3 * kBatchRows + 17;
  for (int64_t n = 0; n < total; ++n) AddRow(queue, log, n);
  queue.Drain();

  EXPECT_LE(addedWhenReleased, kHeldRows);
  ASSERT_EQ(log.Numbers.size(), static_cast<std::size_t>(total));
  for (int64_t n = 0; n < total; ++n) {
    ASSERT_EQ(log.Numbers[n], n);
    ASSERT_EQ(log.Texts[n], "k" + std::to_string(n));
  }
}

TEST(RowQueue, AWriteFailureReachesTheFillingSideAndDrainAndEndsTheWriting) {
  TWriteLog log;
  TRowQueue queue([&](const TRowBatch& batch, const std::stop_token&) {
    if (log.Batches == 1) throw Exception("The disk is full: x.tmp could not be written.");
    log.Record(batch);
  });
  std::string message;
  int64_t n = 0;
  try {
    for (; n < 100 * kBatchRows; ++n) AddRow(queue, log, n);
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, "The disk is full: x.tmp could not be written.");
  EXPECT_LT(n, 6 * kBatchRows) << "the walk stops soon after the writing failed";
  EXPECT_THROW(AddRow(queue, log, n), Exception);
  try {
    queue.Drain();
    ADD_FAILURE() << "Drain succeeded";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), message);
  }
  EXPECT_EQ(log.Batches, 1) << "nothing is written after the failure";
}

TEST(RowQueue, StopEndsTheWritingAtItsNextRowAndDropsTheBatchesNotYetStored) {
  std::atomic<int64_t> written{0};
  std::atomic<bool> writing{false};
  TWriteLog log;
  {
    TRowQueue queue([&](const TRowBatch& batch, const std::stop_token& stop) {
      for (std::size_t row = 0; row < batch.Rows().size(); ++row) {
        if (stop.stop_requested()) return;
        ++written;
        if (row == 10) {
          writing = true;
          // Held here until stopped: only a stop that reaches this row ends it. The stop is
          // looked for rather than waited on: a stop callback's end waits on libstdc++'s atomic
          // wait, which can miss its wake-up on Windows (GCC 12) and hang.
          while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
        }
      }
    });
    for (int64_t n = 0; n < 3 * kBatchRows; ++n) AddRow(queue, log, n);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!writing && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(writing);
    queue.Stop();
  }
  EXPECT_EQ(written.load(), 11);
}

}  // namespace
}  // namespace hx
