// The comparer against the same statements run bare through SQLite on the same pair of files:
// the same open flags, ATTACH, pragmas, probes and difference statements, with every row only
// stepped over and counted. The bare run is as fast as these queries can be answered, so the
// ratio of the two is what turning rows into differences costs.
//
//   bench_compare [--benchmark_repetitions=N]
//
// The snapshot pair (1,000,000 files, 100,000 keys with 1,000,000 values, 20,000 objects, 2 %
// of each added, removed and modified) is written on the first run and kept in the temporary
// folder for the next ones.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/uBestTimeReporter.h"
#include "bench/uBenchSnapshots.h"
#include "compare/uDiffQueries.h"
#include "compare/uSnapshotDiff.h"

namespace {

const hx::bench::TBenchSnapshotPair& Pair() {
  static const hx::bench::TBenchSnapshotPair pair = hx::bench::BenchSnapshots(hx::bench::BenchSnapshotFolder());
  return pair;
}

void BM_Comparer(benchmark::State& state) {
  int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    hx::CompareSnapshotsToSink(Pair().Older, Pair().Newer, [&](hx::TDiffRow&) { ++rows; });
  }
  state.counters["rows"] = double(rows);
}

void Check(sqlite3* db, int code) {
  if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

class TBareRun {
public:
  TBareRun() {
    Check(FDb, sqlite3_open_v2(Pair().Older.c_str(), &FDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr));
    Check(FDb, sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_ATTACH_WRITE, 0, static_cast<int*>(nullptr)));
    Run(hx::kAttachNewerSql, {{":file", Pair().Newer}});
    for (std::size_t i = 0; i < hx::kComparePragmaCount; ++i)
      Check(FDb, sqlite3_exec(FDb, hx::kComparePragmas[i], nullptr, nullptr, nullptr));
  }
  ~TBareRun() { sqlite3_close(FDb); }

  // The probes the comparer's detection makes on a pair like the benchmark's.
  void Probes() {
    for (const char* db : {hx::kMainDb, hx::kNewerDb}) {
      for (const char* prefix :
           {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes", "HKEY_CURRENT_USER\\Software\\Classes", "HKEY_USERS\\S-1-5-18",
            "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE\\DRIVERS", "HKEY_LOCAL_MACHINE\\COMPONENTS",
            "HKEY_LOCAL_MACHINE\\ELAM", "HKEY_LOCAL_MACHINE\\SCHEMA", "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet"})
        Run(hx::SubtreeExistsSql(db), {{":pattern", hx::LikeBelowPattern(prefix)}});
      Run(hx::KeyExistsSql(db),
          {{":path", "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current"}});
      Run(hx::VolatileProfileSql(db), {{":path", "HKEY_CURRENT_USER\\Volatile Environment"}});
      Run(hx::ProfileHiveSql(db), {{":pattern", hx::VolatileEnvironmentPattern()}, {":profile", "C:\\Users\\bench"}});
      Run(hx::CurrentSelectSql(db), {{":path", "HKEY_LOCAL_MACHINE\\SYSTEM\\Select"}});
    }
  }

  void Differences() {
    for (const char* sql : {hx::kFilesAddedSql, hx::kFilesRemovedSql, hx::kFilesModifiedSql, hx::kKeysAddedSql,
                            hx::kKeysRemovedSql, hx::kValuesAddedSql, hx::kValuesRemovedSql, hx::kValuesModifiedSql})
      Run(sql, {});
    for (const char* kind : {"Program", "Service", "Driver"})
      for (const char* sql : {hx::kObjectsAddedSql, hx::kObjectsRemovedSql, hx::kObjectsModifiedSql})
        Run(sql, {{":kind", kind}});
  }

  int64_t Rows() const { return FRows; }

private:
  sqlite3* FDb = nullptr;
  int64_t FRows = 0;

  void Run(const std::string& sql, const std::vector<std::pair<const char*, std::string>>& params) {
    sqlite3_stmt* stmt = nullptr;
    Check(FDb, sqlite3_prepare_v2(FDb, sql.c_str(), -1, &stmt, nullptr));
    for (const auto& [name, value] : params)
      Check(FDb, sqlite3_bind_text64(stmt, sqlite3_bind_parameter_index(stmt, name), value.data(), value.size(),
                                     SQLITE_STATIC, SQLITE_UTF8));
    int code;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) ++FRows;
    Check(FDb, code);
    sqlite3_finalize(stmt);
  }
};

void BM_BareStatements(benchmark::State& state) {
  int64_t rows = 0;
  for (auto _ : state) {
    TBareRun run;
    run.Probes();
    const int64_t probeRows = run.Rows();
    run.Differences();
    rows = run.Rows() - probeRows;
  }
  state.counters["rows"] = double(rows);
}

BENCHMARK(BM_BareStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Comparer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Pair();
  hx::bench::TBestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double bare = reporter.BestSeconds("BM_BareStatements");
  const double comparer = reporter.BestSeconds("BM_Comparer");
  if (bare > 0 && comparer > 0)
    std::printf("bare statements %.3f s, comparer %.3f s, comparer / bare = %.3f (target <= 1.25)\n", bare, comparer,
                comparer / bare);
  benchmark::Shutdown();
  return 0;
}
