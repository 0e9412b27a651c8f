// CompareSnapshotsToSink on the generated pair of snapshots (1,000,000 files, 100,000 keys with
// 1,000,000 values, 20,000 objects, 2 % of each added, removed and modified) against, in the
// same run: a bare read of both files' reg_keys, reg_values, files and objects in index order
// (target: the comparer within 2 times it), and the comparison by one SQL statement per change
// kind that the comparer's walk replaced (target: within 0.3 times it). Each repetition runs
// the three in turn; the ratios are the medians of the repetitions' ratios.
//
// With a measure named, the process runs only that one, once, and prints its peak working set
// and peak commit, so that each figure is that measure's alone.
//
// Usage: bench_compare_pair.exe [SNAPSHOT_FOLDER] [bare|walk|statements]
//        bench_compare_pair.exe --pair OLDER NEWER [bare|walk|statements]
//   SNAPSHOT_FOLDER holds the generated pair (written there when missing); default: the
//   benchmarks' own folder below the temporary folder. --pair compares two given snapshots
//   instead, such as two captures of a prefix.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "bench/uBareRead.h"
#include "bench/uBenchSnapshots.h"
#include "bench/wine/uBenchTiming.h"
#include "compare/uSnapshotDiff.h"
#include "compare/uStatementDiff.h"

namespace {

using hx::bench::Median;
using hx::bench::TTime;

constexpr int kRepetitions = 3;

int64_t Bare(const hx::bench::TBenchSnapshotPair& pair) { return hx::bench::BareIndexRead(pair.Older, pair.Newer); }

int64_t Walk(const hx::bench::TBenchSnapshotPair& pair) {
  return hx::CompareSnapshotsToSink(pair.Older, pair.Newer, [](hx::TDiffRow&) {});
}

int64_t Statements(const hx::bench::TBenchSnapshotPair& pair) {
  return hx::CompareSnapshotsByStatementsToSink(pair.Older, pair.Newer, [](hx::TDiffRow&) {});
}

void PrintPeak(const char* what, int64_t rows, const TTime& time) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  std::printf("%s: %.3f s (cpu %.3f s), %lld rows, peak working set %.1f MiB, peak commit %.1f MiB\n", what,
              time.Wall, time.Cpu, (long long)rows, double(counters.PeakWorkingSetSize) / (1024 * 1024),
              double(counters.PeakPagefileUsage) / (1024 * 1024));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const bool given = argc > 3 && std::string(argv[1]) == "--pair";
    const int onlyArg = given ? 4 : 2;
    const std::string only = argc > onlyArg ? argv[onlyArg] : "";
    hx::bench::TBenchSnapshotPair pair;
    if (given) {
      pair = {argv[2], argv[3]};
    } else {
      const std::string folder = argc > 1 && argv[1][0] != 0 ? argv[1] : hx::bench::BenchSnapshotFolder();
      std::printf("compare pair: making or finding the snapshot pair in %s...\n", folder.c_str());
      std::fflush(stdout);
      pair = hx::bench::BenchSnapshots(folder);
    }

    if (!only.empty()) {
      int64_t rows = 0;
      int64_t (*measure)(const hx::bench::TBenchSnapshotPair&) =
          only == "bare" ? Bare : only == "walk" ? Walk : only == "statements" ? Statements : nullptr;
      if (measure == nullptr) {
        std::fprintf(stderr, "unknown measure %s (bare, walk or statements)\n", only.c_str());
        return 2;
      }
      const TTime time = hx::bench::Measure([&] { rows = measure(pair); });
      PrintPeak(only.c_str(), rows, time);
      return 0;
    }

    std::vector<TTime> bare, walk, statements;
    std::vector<double> walkPerBare, walkPerStatements;
    int64_t walkRows = 0, statementRows = 0, bareRows = 0;
    for (int i = 0; i < kRepetitions; ++i) {
      bare.push_back(hx::bench::Measure([&] { bareRows = Bare(pair); }));
      walk.push_back(hx::bench::Measure([&] { walkRows = Walk(pair); }));
      statements.push_back(hx::bench::Measure([&] { statementRows = Statements(pair); }));
      walkPerBare.push_back(walk.back().Wall / bare.back().Wall);
      walkPerStatements.push_back(walk.back().Wall / statements.back().Wall);
      std::printf("  run %d: bare read %.3f s, comparer %.3f s, statements %.3f s\n", i + 1, bare.back().Wall,
                  walk.back().Wall, statements.back().Wall);
      std::fflush(stdout);
    }
    const TTime b = Median(bare), w = Median(walk), s = Median(statements);
    std::printf("bare read of %lld rows: %.3f s (cpu %.3f s)\n", (long long)bareRows, b.Wall, b.Cpu);
    std::printf("comparer, %lld rows: %.3f s (cpu %.3f s)\n", (long long)walkRows, w.Wall, w.Cpu);
    std::printf("statements, %lld rows: %.3f s (cpu %.3f s)\n", (long long)statementRows, s.Wall, s.Cpu);
    std::printf("comparer / bare read = %.3f (target <= 2)\n", Median(walkPerBare));
    std::printf("comparer / statements = %.3f (target <= 0.3)\n", Median(walkPerStatements));
    return walkRows == statementRows ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_compare_pair: %s\n", e.what());
    return 1;
  }
}
