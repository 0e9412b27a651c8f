/*
 * Exercises TWorkContext, the state that a worker shares with whoever polls it, and TWorkerThread,
 * which runs a callable on its own thread against that context. The context tests check the status
 * and count pair and the cancel flag, first on one thread and then under contention. The thread
 * tests check completion, cancelling and what becomes of an exception that leaves the work: it is
 * held until TakeError hands it over or the worker is destroyed. A context is declared before its
 * worker, so it outlives the thread that uses it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "work/uWorker.h"
#include "model/uErrors.h"
#include "snapshot/uSqlite.h"

namespace hx {
namespace {

TEST(WorkContextTest, StartsEmptyUncancelledAndCancellable) {
  TWorkContext context;
  // Both variables start with values that a fresh context never reports, so the checks prove that
  // GetStatus overwrites them. A count of -1 goes with the empty text and means that no status has
  // been set.
  std::string status = "stale";
  int64_t count = 99;
  context.GetStatus(status, count);
  EXPECT_EQ(status, "");
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(context.Cancelled());
  EXPECT_TRUE(context.CanCancel());

  context.SetStatus("Registry", 250);
  context.GetStatus(status, count);
  EXPECT_EQ(status, "Registry");
  EXPECT_EQ(count, 250);
  context.SetCanCancel(false);
  EXPECT_FALSE(context.CanCancel());
  // The request comes while CanCancel is false and is then repeated: the context does not refuse
  // it because of that flag, and a second request changes nothing.
  context.RequestCancel();
  context.RequestCancel();
  EXPECT_TRUE(context.Cancelled());
}

// Status and count are written as one pair; a reader must never see the text of one update
// with the number of another, and a cancel, once seen, must stay.
// Only the worker's own look counts as having seen the request: the poller asking leaves the
// outcome of work that finished undisturbed.
TEST(WorkContextTest, ARequestIsSeenOnlyWhenTheWorkLooks) {
  TWorkContext context;
  EXPECT_FALSE(context.Cancelled());
  EXPECT_FALSE(context.CancelSeen());
  context.RequestCancel();
  EXPECT_TRUE(context.CancelRequested());
  EXPECT_FALSE(context.CancelSeen());
  // Cancelled() is what marks the request as seen, so the check that CancelSeen() is still false
  // has to come before it. The call at the start, made without a request, left no mark.
  EXPECT_TRUE(context.Cancelled());
  EXPECT_TRUE(context.CancelSeen());
}

TEST(WorkContextTest, ConcurrentReadersSeeWholeUpdatesAndCancelSticks) {
  TWorkContext context;
  constexpr int64_t kUpdates = 20000;
  std::atomic<bool> writerDone{false};
  std::atomic<int> tornPairs{0}, cancelLost{0};

  std::thread writer([&] {
    for (int64_t i = 0; i < kUpdates; ++i) {
      // The text follows from the count, so a reader can rebuild it and notice a mixed pair: 130
      // gives "Phase 130" and 130 % 64 = 2 letters x.
      context.SetStatus("Phase " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 64), 'x'), i);
      if (i % 97 == 0) context.SetCanCancel(i % 2 == 0);
      // The writer asks once itself, so the final check holds even if the canceller thread gets no
      // turn before the writer is done.
      if (i == kUpdates / 2) context.RequestCancel();
      (void)context.Cancelled();
    }
    writerDone = true;
  });
  auto reader = [&] {
    bool sawCancel = false;
    std::string status;
    int64_t count = 0;
    while (!writerDone) {
      context.GetStatus(status, count);
      // A reader may come before the first SetStatus and then finds the initial pair, an empty
      // text with -1.
      const std::string expected =
          count < 0 ? std::string() : "Phase " + std::to_string(count) + std::string(static_cast<std::size_t>(count % 64), 'x');
      if (status != expected) ++tornPairs;
      (void)context.CanCancel();
      const bool cancelled = context.Cancelled();
      // sawCancel is local to each reader's call, so a thread compares only with what it saw
      // itself earlier.
      if (sawCancel && !cancelled) ++cancelLost;
      sawCancel = sawCancel || cancelled;
    }
  };
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) readers.emplace_back(reader);
  std::thread canceller([&] {
    while (!writerDone) context.RequestCancel();
  });

  writer.join();
  canceller.join();
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(tornPairs.load(), 0);
  EXPECT_EQ(cancelLost.load(), 0);
  EXPECT_TRUE(context.Cancelled());
  std::string status;
  int64_t count = 0;
  context.GetStatus(status, count);
  EXPECT_EQ(count, kUpdates - 1);
}

TEST(WorkerThreadTest, RunsTheWorkWithTheContextAndFinishes) {
  TWorkContext context;
  std::thread::id workThread;
  TWorkerThread worker(
      [&](TWorkContext& c) {
        workThread = std::this_thread::get_id();
        c.SetStatus("Done", 3);
      },
      context);
  // workThread is not atomic, so it may be read only after the wait for the work is over.
  worker.WaitFor();
  EXPECT_TRUE(worker.Finished());
  EXPECT_FALSE(worker.TakeError());
  EXPECT_NE(workThread, std::this_thread::get_id());
  std::string status;
  int64_t count = 0;
  context.GetStatus(status, count);
  EXPECT_EQ(status, "Done");
  EXPECT_EQ(count, 3);
}

// The worker polls the context; the owner's cancel is how it ends, and the destructor waits.
TEST(WorkerThreadTest, WorkEndsOnCancelAndTheDestructorJoins) {
  TWorkContext context;
  std::atomic<bool> started{false}, returned{false};
  {
    TWorkerThread worker(
        [&](TWorkContext& c) {
          started = true;
          while (!c.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          returned = true;
        },
        context);
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The work cannot leave its loop before the request below, so this check does not depend on
    // timing.
    EXPECT_FALSE(worker.Finished());
    context.RequestCancel();
  }
  // The flag is set by the last statement of the work; it is certain to be true here only because
  // the destructor waited for the thread.
  EXPECT_TRUE(returned);
}

struct TThrowCase {
  const char* Name;
  std::function<void()> Throw;
  const std::type_info* ExpectedType;
  const char* ExpectedMessage;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const TThrowCase& c, std::ostream* os) { *os << c.Name; }

class WorkerErrorTest : public ::testing::TestWithParam<TThrowCase> {};

TEST_P(WorkerErrorTest, TakeErrorHandsOverOurExceptionsAndReplacesForeignOnes) {
  TWorkContext context;
  TWorkerThread worker([](TWorkContext&) { GetParam().Throw(); }, context);
  // There is no WaitFor first: TakeError itself has to wait for the work to end, as the Finished
  // check after it confirms.
  std::exception_ptr error = worker.TakeError();
  ASSERT_TRUE(error);
  EXPECT_TRUE(worker.Finished());
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    // typeid of the reference gives the dynamic type, so an ESqliteError that arrived as a plain
    // Exception would fail here.
    EXPECT_EQ(typeid(e), *GetParam().ExpectedType);
    EXPECT_EQ(e.Message(), GetParam().ExpectedMessage);
  } catch (...) {
    ADD_FAILURE() << "the error handed over is not an hx::Exception";
  }
  EXPECT_FALSE(worker.TakeError()) << "a taken error is forgotten";
}

// The first three cases must arrive with their own type and message. The last two throw types
// outside the Exception family and must arrive as a plain Exception with a general text, so
// "vector too long" is not passed on. Name becomes part of the test's name and must stay unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerErrorTest,
    ::testing::Values(
        TThrowCase{"Exception", [] { throw Exception("Disk full."); }, &typeid(Exception), "Disk full."},
        TThrowCase{"Cancel", [] { throw EScanCanceled("The snapshot was cancelled."); }, &typeid(EScanCanceled),
                   "The snapshot was cancelled."},
        TThrowCase{"Derived", [] { throw ESqliteError("database is locked", 5); }, &typeid(ESqliteError),
                   "database is locked"},
        TThrowCase{"RuntimeError", [] { throw std::runtime_error("vector too long"); }, &typeid(Exception),
                   "The operation failed."},
        TThrowCase{"Int", [] { throw 42; }, &typeid(Exception), "The operation failed."}),
    [](const ::testing::TestParamInfo<TThrowCase>& info) { return std::string(info.param.Name); });

// An error nobody took is freed with the thread (the sanitizer build checks the leak).
TEST(WorkerThreadTest, AnUntakenErrorDiesWithTheThread) {
  TWorkContext context;
  TWorkerThread worker([](TWorkContext&) { throw Exception("never taken"); }, context);
  // Waiting neither rethrows the error nor takes it, so the worker still holds it when it is
  // destroyed.
  worker.WaitFor();
  EXPECT_TRUE(worker.Finished());
}

}  // namespace
}  // namespace hx
