#pragma once
// Reads ahead of a depth-first walk on a few threads of its own, so that the walk waits less on
// the registry or the file system: under Wine every registry call waits on the one server
// process, which has room to serve several callers at once, and opening one folder overlaps
// listing another.
//
// The walk hints the reads it comes to next, in the order it will need them (a folder's
// subfolders, a key's subkeys, once it has listed them); a block of hints goes in front of all
// earlier ones, which is the order a depth-first walk needs them in. It then takes the results
// strictly in that order, one at a time from the front: a result a thread has finished, one it
// is still reading (waited for), or, when no thread has begun it, read on the walk's own thread
// there and then; while a thread is still reading it, the walk reads later tasks itself. So the
// walk never waits for a read that nobody is doing, and with no threads at all it reads
// everything itself, one read after another.
//
// Threads begin only the reads near the front and stop beginning new ones while the finished
// results not yet taken hold too much memory. Destroying the pool stops its threads (a read
// under way is finished first) and drops every hint and result not taken.
//
// TReader reads one task; each thread works with its own copy of the prototype (and the walk
// with one more), so a reader may keep buffers from one read to the next:
//   using TTask = ...; using TResult = ...;
//   TResult Read(const TTask&);                    // safe to run on several threads at once
//   static std::size_t Bytes(const TResult&);      // the memory a result holds
// An exception thrown by a read reaches the walk when it takes that result.
//
// Threads wait on a plain mutex and condition variable (see HACKING.md: stop tokens, semaphores
// and atomic waits can lose a wake-up under MinGW).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace hx {

// The reader threads a capture uses. Measured under Wine on the enlarged registry and a tree of
// 200,000 files against the bare single-threaded walks: two take both furthest below them; with
// more the registry walk gains nothing, and the file walk loses, as Wine lists the folders of
// one process one at a time under a lock of its own.
inline constexpr int kReadAheadThreads = 2;

template <typename TReader>
class TReadAhead {
public:
  using TTask = typename TReader::TTask;
  using TResult = typename TReader::TResult;

  // A thread begins only a read among the first kWindow not yet taken: whatever the walk needs
  // later waits until it comes near.
  static constexpr std::size_t kWindow = 64;
  // Finished results not yet taken beyond this many bytes make the threads pause.
  static constexpr std::size_t kMaxReadyBytes = 32u << 20;
  // How long the walk yields for a result being read before it sleeps.
  static constexpr std::chrono::microseconds kSpinTime{2000};

  TReadAhead(int AThreads, const TReader& AReader) : FOwnReader(AReader) {
    try {
      for (int i = 0; i < AThreads; ++i) FThreads.emplace_back([this, reader = AReader]() mutable { Work(reader); });
    } catch (...) {
      StopAndJoin();
      throw;
    }
  }
  ~TReadAhead() { StopAndJoin(); }
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  // These tasks come next, in this order, before everything hinted earlier.
  void HintFront(std::vector<TTask> ATasks) {
    if (ATasks.empty()) return;
    {
      std::lock_guard lock(FLock);
      for (auto task = ATasks.rbegin(); task != ATasks.rend(); ++task) FSlots.emplace_front(std::move(*task));
    }
    if (!FThreads.empty()) FToBegin.notify_all();
  }

  // The result of the first task hinted and not yet taken (there must be one).
  TResult TakeFront() {
    std::unique_lock lock(FLock);
    TSlot& front = FSlots.front();
    if (front.State == TState::Waiting) {
      TTask task = std::move(front.Task);
      FSlots.pop_front();
      lock.unlock();
      if (!FThreads.empty()) FToBegin.notify_all();  // the window moved on
      return FOwnReader.Read(task);
    }
    // A thread is reading it. Going to sleep and being woken is slow under Wine (each is a call
    // to its server, the one the reads wait on as well), so the walk reads a later task itself
    // meanwhile, and only when there is none does it wait: first by yielding for a while, as a
    // read is mostly shorter than a sleep and a wake, and then asleep.
    const auto spinUntil = std::chrono::steady_clock::now() + kSpinTime;
    while (front.State != TState::Finished) {
      if (TSlot* later = NextToBegin()) {
        ReadInto(*later, FOwnReader, lock);
      } else if (std::chrono::steady_clock::now() < spinUntil) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
      } else {
        FFinished.wait(lock, [&front] { return front.State == TState::Finished; });
      }
    }
    std::optional<TResult> result = std::move(front.Result);
    const std::exception_ptr error = front.Error;
    FReadyBytes -= front.Bytes;
    FSlots.pop_front();
    lock.unlock();
    FToBegin.notify_all();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
  }

  // A task the walk needs now that was never hinted (where a walk starts), read on its thread.
  TResult ReadNow(const TTask& ATask) { return FOwnReader.Read(ATask); }

private:
  enum class TState : unsigned char { Waiting, Reading, Finished };
  struct TSlot {
    explicit TSlot(TTask ATask) : Task(std::move(ATask)) {}
    TTask Task;
    TState State = TState::Waiting;
    std::optional<TResult> Result;
    std::exception_ptr Error;
    std::size_t Bytes = 0;
  };

  TReader FOwnReader;  // the walk's
  std::mutex FLock;
  std::condition_variable FToBegin;  // a task came near, room was made, or stop
  std::condition_variable FFinished;
  // Adding at the front and taking from the front keep the other slots where they are, so a
  // thread reads its slot's task and stores its result in place.
  std::deque<TSlot> FSlots;
  std::size_t FReadyBytes = 0;
  bool FStop = false;
  std::vector<std::thread> FThreads;

  TSlot* NextToBegin() {
    if (FReadyBytes >= kMaxReadyBytes) return nullptr;
    const std::size_t window = FSlots.size() < kWindow ? FSlots.size() : kWindow;
    for (std::size_t i = 0; i < window; ++i)
      if (FSlots[i].State == TState::Waiting) return &FSlots[i];
    return nullptr;
  }

  // Reads the slot's task with the lock released and stores the result in the slot.
  void ReadInto(TSlot& ASlot, TReader& AReader, std::unique_lock<std::mutex>& ALock) noexcept {
    ASlot.State = TState::Reading;
    ALock.unlock();
    std::optional<TResult> result;
    std::exception_ptr error;
    std::size_t bytes = 0;
    try {
      result.emplace(AReader.Read(ASlot.Task));
      bytes = TReader::Bytes(*result);
    } catch (...) {
      result.reset();
      error = std::current_exception();
    }
    ALock.lock();
    ASlot.Result = std::move(result);
    ASlot.Error = error;
    ASlot.Bytes = bytes;
    ASlot.State = TState::Finished;
    FReadyBytes += bytes;
  }

  void Work(TReader& AReader) noexcept {
    std::unique_lock lock(FLock);
    for (;;) {
      TSlot* slot = nullptr;
      FToBegin.wait(lock, [&] { return FStop || (slot = NextToBegin()) != nullptr; });
      if (FStop) return;
      ReadInto(*slot, AReader, lock);
      FFinished.notify_one();
    }
  }

  void StopAndJoin() noexcept {
    {
      std::lock_guard lock(FLock);
      FStop = true;
    }
    FToBegin.notify_all();
    for (std::thread& thread : FThreads) thread.join();
    FThreads.clear();
  }
};

}  // namespace hx
