// Noise calibration against the comparison it is made of, in one run on one pair: the comparer
// with the noise filter classifying every row (what calibrate and compare both start with), then
// CalibrateNoise, which adds the proposals. Each is run three times, alternating, and the best
// time of each is kept, so that the file cache treats both alike.
//
//   bench_calibrate
//
// The pair (bench/uBenchSnapshots.h: 1,000,000 files, 100,000 keys with 1,000,000 values, 20,000
// objects, 1 in 12 of each added, as many removed and as many modified: about 500,000
// differences) is written on the first run and kept in the temporary folder.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "bench/uBenchSnapshots.h"
#include "compare/uNoiseCalibration.h"
#include "compare/uNoiseFilter.h"
#include "compare/uSnapshotDiff.h"

namespace {

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  using namespace hx;
  const bench::TBenchSnapshotPair pair =
      bench::BenchSnapshots(bench::BenchSnapshotFolder(), {1000000, 100000, 10, 20000, 12});
  const TNoiseFilter filter;  // the built-in rules only
  int64_t rows = 0;
  TNoiseCalibration calibration;
  double compareBest = 1e300, calibrateBest = 1e300;
  for (int round = 0; round < 3; ++round) {
    compareBest = std::min(compareBest, Seconds([&] {
      rows = 0;
      CompareSnapshotsToSink(pair.Older, pair.Newer, [&](TDiffRow& row) {
        filter.Classify(row);
        ++rows;
      });
    }));
    calibrateBest = std::min(calibrateBest, Seconds([&] {
      calibration = CalibrateNoise(pair.Older, pair.Newer, filter, {"C:\\Users\\bench"});
    }));
  }
  std::printf("comparison: %" PRId64 " rows (%" PRId64 " visible), best of 3: %.3f s\n", rows,
              calibration.VisibleRows, compareBest);
  std::printf("calibrate:  %zu proposals for %" PRId64 " rows (%" PRId64 " kept), best of 3: %.3f s\n",
              calibration.Proposals.size(), calibration.ProposedRows, calibration.KeptRows, calibrateBest);
  std::printf("ratio calibrate / comparison: %.3f\n", calibrateBest / compareBest);
  return 0;
}
