#pragma once
// A pair of large snapshot files for the comparison benchmarks: an older one and a newer one
// in which a fixed share of the files, registry values and objects was added, removed or
// modified. Written once with the real snapshot writer and kept for later runs, since making
// them costs far more than any comparison.
#include <cstdint>
#include <string>

namespace hx::bench {

struct TBenchSnapshotShape {
  int64_t Files = 1000000;  // file rows (their folders come on top, one per 40 files)
  int64_t Keys = 100000;    // registry keys
  int ValuesPerKey = 10;    // values in each key
  int64_t Objects = 20000;  // programs, services and drivers together
  int ChangeEvery = 50;     // 1 in 50 (2 %) of each is added, as many removed, as many modified
};

struct TBenchSnapshotPair {
  std::string Older;
  std::string Newer;
};

// The pair for this shape in AFolder (created when missing), written unless a complete pair of
// that shape is already there.
TBenchSnapshotPair BenchSnapshots(const std::string& AFolder, const TBenchSnapshotShape& AShape = {});

// The folder the benchmarks keep their snapshots in: below the system's temporary folder.
std::string BenchSnapshotFolder();

}  // namespace hx::bench
