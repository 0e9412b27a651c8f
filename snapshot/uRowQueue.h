#pragma once
// The rows of a capture on their way from the walk to the database. The walking thread fills a
// batch while one thread of the queue's own stores the batches handed over before it, so the
// walk waits on the registry and the file system only, not on the database's insert work. A
// fixed number of batches circulate: a walk that runs ahead of the database waits for a free
// one instead of holding the capture in memory.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace hx {

// Rows in the order they were added. The texts of all rows lie end to end in one buffer.
class TRowBatch {
public:
  enum class TKind : uint8_t { RegKey, RegValue, RegValueBytes, File, Object, Warning };
  struct TRow {
    TKind Kind;
    int64_t Numbers[4];
  };

  // A batch this full is handed over; a single row larger than this still fits.
  static constexpr std::size_t kMaxRows = 4096;
  static constexpr std::size_t kMaxTextBytes = 1u << 20;

  void Add(TKind kind, std::initializer_list<int64_t> numbers, std::initializer_list<std::string_view> texts);
  bool Full() const { return FRows.size() >= kMaxRows || FText.size() >= kMaxTextBytes; }
  bool Empty() const { return FRows.empty(); }
  // Keeps the buffers for the next rows, unless one huge row made them far larger than a batch needs.
  void Clear();

  // Reads the rows back in order: each row's texts follow one another.
  class TReader {
  public:
    explicit TReader(const TRowBatch& batch) : FBatch(batch) {}
    std::string_view NextText();

  private:
    const TRowBatch& FBatch;
    std::size_t FText = 0, FOffset = 0;
  };
  const std::vector<TRow>& Rows() const { return FRows; }

private:
  std::vector<TRow> FRows;
  std::vector<std::size_t> FLengths;
  std::string FText;
};

class TRowQueue {
public:
  // Stores one batch on the queue's thread, checking stop between rows. The first error it
  // throws ends the writing; the filling side gets it from then on.
  using TWriteProc = std::function<void(const TRowBatch&, const std::stop_token&)>;
  static constexpr std::size_t kBatchCount = 4;

  explicit TRowQueue(TWriteProc AWrite);
  // Stops: batches not yet stored are dropped.
  ~TRowQueue();
  TRowQueue(const TRowQueue&) = delete;
  TRowQueue& operator=(const TRowQueue&) = delete;

  // The batch the caller fills; after each row, RowAdded.
  TRowBatch& Filling() { return *FFilling; }
  // Hands the batch over once it is full, waiting for a free one when the writing is behind.
  // Throws the writing's error once it has failed.
  void RowAdded() {
    if (FFilling->Full())
      HandOver();
    else if (FFailed.load(std::memory_order_relaxed))
      ThrowWriteError();
  }
  // Hands over the rest, waits until every batch is stored and ends the thread; throws the
  // writing's error if there was one. Nothing may be added afterwards.
  void Drain();
  // Ends the thread at its next row; batches not yet stored are dropped.
  void Stop() noexcept;

private:
  TWriteProc FWrite;
  std::vector<std::unique_ptr<TRowBatch>> FBatches;  // owns them all, wherever they are
  TRowBatch* FFilling = nullptr;                     // the caller's alone

  std::mutex FLock;
  std::condition_variable FToWrite;  // a batch was handed over, the input ended or stop came
  std::condition_variable FFreed;    // a batch came back, or the writing failed
  std::deque<TRowBatch*> FFull;
  std::vector<TRowBatch*> FFree;
  bool FInputEnded = false;
  std::exception_ptr FError;
  std::atomic<bool> FFailed{false};
  std::jthread FThread;  // last: it starts once everything above is in place

  void HandOver();
  [[noreturn]] void ThrowWriteError();
  void Run(const std::stop_token& stop) noexcept;
};

}  // namespace hx
