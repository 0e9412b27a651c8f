#pragma once
// Records the chosen registry roots, depth-first, through the snapshot builder: every key it can
// open, every value it can read (type number and display text) and every problem as a warning.
// Nothing in the registry is changed, and no view is de-duplicated here.
//
// A few threads read keys ahead of the walk (capture/uReadAhead.h): each key is opened and
// enumerated in one go, by a reader thread or by the walk itself, and the walk records what was
// read strictly in its own order, so rows, warnings, progress and cancel points are those of a
// walk that reads every key itself when it comes to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/uReadAhead.h"
#include "model/uModels.h"
#include "platform/uRegistryApi.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx {

class TRegistryScanner {
public:
  // Values up to this size are read with their enumeration; larger ones are read by name, so a
  // single huge value never makes the reusable buffer that large.
  static constexpr uint32_t kMaxEnumDataBytes = 1u << 20;

  // With no reader threads the walk reads every key itself.
  TRegistryScanner(TSnapshotBuilder& ABuilder, TSnapshotProgressProc AProgress, TSnapshotCancelFunc ACancel,
                   int AReadAheadThreads = kReadAheadThreads);
  ~TRegistryScanner();

  // Walks each root of the set, in the order HKCR, HKCU, HKLM, HKU, HKCC.
  void Run(TRegRoots Roots);

  struct TKeyTask;
  struct TKeyRead;
  class TKeyReader;

private:
  TSnapshotBuilder& FBuilder;
  TSnapshotProgressProc FProgress;
  TSnapshotCancelFunc FCancel;
  int64_t FLastProgress = 0;
  IRegistry& FRegistry;
  std::vector<uint8_t> FReadBytes;  // a value read by name
  std::unique_ptr<TReadAhead<TKeyReader>> FAhead;

  void CheckCancel() const;
  void ReportProgress();
  void AddWarning(const std::string& detail);
  void ScanKey(const TKeyRead& read, const std::string& path);
  void AddValues(const TKeyRead& read, int64_t id, const std::string& path);
  void ScanSubkeys(const TKeyRead& read, const std::string& path);
};

void ScanRegistry(TSnapshotBuilder& ABuilder, TRegRoots Roots, const TSnapshotProgressProc& AProgress,
                  const TSnapshotCancelFunc& ACancel, int AReadAheadThreads = kReadAheadThreads);

}  // namespace hx
