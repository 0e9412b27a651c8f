#pragma once
// The console reporter that also keeps each benchmark's best real time, so that a harness can
// print the ratio of two contenders measured in the same run. Repetitions (and noise from a busy
// machine) only ever make a time longer, so the best is the fairest figure of each.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace hx::bench {

class TBestTimeReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      const double seconds = run.GetAdjustedRealTime() * TimeUnitSeconds(run.time_unit);
      const auto it = FBest.find(name);
      if (it == FBest.end() || seconds < it->second) FBest[name] = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The best time in seconds of the benchmark named like "BM_Count" or "BM_Count/search:1";
  // 0 when it did not run.
  double BestSeconds(const std::string& name) const {
    const auto it = FBest.find(name);
    return it == FBest.end() ? 0.0 : it->second;
  }

private:
  static double TimeUnitSeconds(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-9;
      case benchmark::kMicrosecond: return 1e-6;
      case benchmark::kMillisecond: return 1e-3;
      case benchmark::kSecond: return 1.0;
    }
    return 1.0;
  }

  std::map<std::string, double> FBest;
};

}  // namespace hx::bench
