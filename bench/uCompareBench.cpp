// The comparer against the two measures it is held to, in the same run on the same pair of
// files: a bare read of both files' reg_keys, reg_values, files and objects in index order (the
// physical limit of reading the data; target: the comparer within 2 times it), and the
// comparison by one SQL statement per change kind that the comparer's walk replaced (target:
// the comparer within 0.3 times it). Every row is only counted.
//
//   bench_compare [--benchmark_repetitions=N] [--benchmark_filter=BM_Comparer] [--pair OLDER NEWER]
//
// --pair compares two given snapshots instead of the generated pair, such as two captures.
// With a filter that runs one benchmark the peak resident memory printed at the end is that
// one's. The snapshot pair (1,000,000 files, 100,000 keys with 1,000,000 values, 20,000
// objects, 2 % of each added, removed and modified) is written on the first run and kept in the
// temporary folder for the next ones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/uBareRead.h"
#include "bench/uBenchSnapshots.h"
#include "bench/uBestTimeReporter.h"
#include "compare/uSnapshotDiff.h"
#include "compare/uStatementDiff.h"

namespace {

hx::bench::TBenchSnapshotPair GivenPair;

const hx::bench::TBenchSnapshotPair& Pair() {
  static const hx::bench::TBenchSnapshotPair pair =
      GivenPair.Older.empty() ? hx::bench::BenchSnapshots(hx::bench::BenchSnapshotFolder()) : GivenPair;
  return pair;
}

void BM_BareRead(benchmark::State& state) {
  int64_t rows = 0;
  for (auto _ : state) rows = hx::bench::BareIndexRead(Pair().Older, Pair().Newer);
  state.counters["rows"] = double(rows);
}

void BM_Comparer(benchmark::State& state) {
  int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    hx::CompareSnapshotsToSink(Pair().Older, Pair().Newer, [&](hx::TDiffRow&) { ++rows; });
  }
  state.counters["rows"] = double(rows);
}

void BM_Statements(benchmark::State& state) {
  int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    hx::CompareSnapshotsByStatementsToSink(Pair().Older, Pair().Newer, [&](hx::TDiffRow&) { ++rows; });
  }
  state.counters["rows"] = double(rows);
}

BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Comparer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Statements)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc == 4 && std::string(argv[1]) == "--pair") GivenPair = {argv[2], argv[3]};
  Pair();
  hx::bench::TBestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double bare = reporter.BestSeconds("BM_BareRead");
  const double comparer = reporter.BestSeconds("BM_Comparer");
  const double statements = reporter.BestSeconds("BM_Statements");
  if (bare > 0 && comparer > 0)
    std::printf("bare read %.3f s, comparer %.3f s, comparer / bare read = %.3f (target <= 2)\n", bare, comparer,
                comparer / bare);
  if (statements > 0 && comparer > 0)
    std::printf("statements %.3f s, comparer %.3f s, comparer / statements = %.3f (target <= 0.3)\n", statements,
                comparer, comparer / statements);
  std::printf("peak resident memory %.1f MiB\n", double(hx::bench::PeakResidentBytes()) / (1024 * 1024));
  benchmark::Shutdown();
  return 0;
}
