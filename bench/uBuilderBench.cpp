// The snapshot writer against a bare SQLite loop that writes the same rows with the same
// schema, settings, statements and index build: the bare loop is as fast as this layout can
// be filled, so the ratio of the two is the writer's own cost.
//
//   bench_snapshot_builder [--benchmark_repetitions=N]
//
// Prints both times and the throughput ratio (builder / bare loop; 1.0 means no overhead).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/uBestTimeReporter.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSnapshotSchema.h"

namespace {

constexpr int kKeys = 100000;
constexpr int kValuesPerKey = 10;
constexpr int kFiles = 1000000;
constexpr int kFilesPerFolder = 40;

// FilePaths and FileIsDir run in parallel and must grow together. ValueNames and ValueData hold
// one entry per slot, shared by all keys, so a million value rows need just ten strings of each.
struct TRows {
  std::vector<std::string> KeyPaths;
  std::vector<std::string> ValueNames;  // per value slot of a key
  std::vector<std::string> ValueData;
  std::vector<std::string> FilePaths;
  std::vector<char> FileIsDir;
};

// Generated once, before any timing, so both contenders measure only the writing.
const TRows& Rows() {
  static const TRows rows = [] {
    TRows r;
    char buffer[256];
    r.KeyPaths.reserve(kKeys);
    for (int k = 0; k < kKeys; ++k) {
      // The unsigned product wraps at 32 bits and scatters the leading digits, so the keys are not
      // inserted in path order; k = 1 gives 9E3779B1. The plain k at the end keeps the paths
      // distinct.
      std::snprintf(buffer, sizeof buffer, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{%08X-1234-5678-9ABC-%012d}",
                    k * 2654435761u, k);
      r.KeyPaths.emplace_back(buffer);
    }
    for (int v = 0; v < kValuesPerKey; ++v) {
      std::snprintf(buffer, sizeof buffer, "Value name %d", v);
      r.ValueNames.emplace_back(v == 0 ? "" : buffer);
      // Odd slots get a number, even ones a path: slot 1 becomes 0x000F4243 (1000003). The path
      // format uses the first argument and printf ignores the spare one. Both contenders choose
      // type 4 or 1 by the same parity, so the three places must change together.
      std::snprintf(buffer, sizeof buffer, v % 2 ? "0x%08X (%d)" : "C:\\Program Files\\Vendor %d\\Product\\bin",
                    v * 1000003, v * 1000003);
      r.ValueData.emplace_back(buffer);
    }
    r.FilePaths.reserve(kFiles + kFiles / kFilesPerFolder);
    for (int f = 0; f < kFiles; ++f) {
      if (f % kFilesPerFolder == 0) {
        std::snprintf(buffer, sizeof buffer, "C:\\Windows\\WinSxS\\amd64_component_%06d", f / kFilesPerFolder);
        r.FilePaths.emplace_back(buffer);
        r.FileIsDir.push_back(1);
      }
      std::snprintf(buffer, sizeof buffer, "C:\\Windows\\WinSxS\\amd64_component_%06d\\library_%07d.dll",
                    f / kFilesPerFolder, f);
      r.FilePaths.emplace_back(buffer);
      r.FileIsDir.push_back(0);
    }
    return r;
  }();
  return rows;
}

std::string TargetPath() {
  return (std::filesystem::temp_directory_path() / "halvexa-bench.hxsnap").string();
}

// The temporary file has to go too: SQLITE_OPEN_CREATE opens an existing file instead of replacing
// it, so the bare loop would write into a leftover. Removing a file that is not there is no error.
void RemoveOutputs(const std::string& target) {
  std::filesystem::remove(target);
  std::filesystem::remove(target + ".tmp");
}

// 100,000 keys, 1,000,000 values and 1,025,000 file rows, folders included, make 2,125,000 rows
// per iteration. The rate flag multiplies by the iterations before dividing by the time.
void SetRowCounters(benchmark::State& state) {
  const double rows = kKeys + double(kKeys) * kValuesPerKey + double(Rows().FilePaths.size());
  state.counters["rows"] = rows;
  state.counters["rows_per_s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SnapshotBuilder(benchmark::State& state) {
  const TRows& rows = Rows();
  const std::string target = TargetPath();
  for (auto _ : state) {
    RemoveOutputs(target);
    hx::TSnapshotScope scope;
    hx::TSnapshotBuilder builder(target, "bench", &scope);
    builder.Open();
    for (const std::string& path : rows.KeyPaths) {
      int64_t id = 0;
      builder.AddRegistryKey(path, id);
      for (int v = 0; v < kValuesPerKey; ++v)
        builder.AddRegistryValue(id, rows.ValueNames[v], v % 2 ? 4 : 1, rows.ValueData[v]);
    }
    for (std::size_t f = 0; f < rows.FilePaths.size(); ++f) {
      const bool dir = rows.FileIsDir[f] != 0;
      builder.AddFile(rows.FilePaths[f], dir, dir ? 0 : 123456, 133500000000000000LL, dir ? 0x10 : 0x20);
    }
    hx::TSnapshotMeta meta;
    // Finish belongs to the timed part, just as the bare loop times its index build, commit and
    // rename.
    builder.Finish(meta);
  }
  RemoveOutputs(target);
  SetRowCounters(state);
}

// A step reports success as SQLITE_DONE or SQLITE_ROW, not SQLITE_OK, so all three pass. Anything
// else aborts, since a time for half the rows would make the ratio meaningless.
void Check(sqlite3* db, int code) {
  if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

void Exec(sqlite3* db, const char* sql) { Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }

// SQLite keeps the pointer without copying, so text must stay unchanged until the statement has
// run. The strings passed here live in the static Rows().
void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text64(stmt, index, text.c_str(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The reset is needed before the next bind, which SQLite refuses on a statement that has been
// stepped. It keeps the old bindings, so callers bind all columns again for the next row.
void Run(sqlite3* db, sqlite3_stmt* stmt) {
  Check(db, sqlite3_step(stmt));
  sqlite3_reset(stmt);
}

void BM_BareSqliteLoop(benchmark::State& state) {
  const TRows& rows = Rows();
  const std::string target = TargetPath();
  for (auto _ : state) {
    RemoveOutputs(target);
    sqlite3* db = nullptr;
    const std::string temp = target + ".tmp";
    Check(db, sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr));
    for (const char* pragma : hx::kWritePragmas) Exec(db, pragma);
    for (const char* table : hx::kCreateTables) Exec(db, table);
    sqlite3_stmt *keys = nullptr, *values = nullptr, *files = nullptr;
    Check(db, sqlite3_prepare_v2(db, hx::kInsertRegKeySql, -1, &keys, nullptr));
    Check(db, sqlite3_prepare_v2(db, hx::kInsertRegValueSql, -1, &values, nullptr));
    Check(db, sqlite3_prepare_v2(db, hx::kInsertFileSql, -1, &files, nullptr));
    // One transaction spans all inserts and the index build; without it each insert would be
    // committed on its own.
    Exec(db, "BEGIN");
    int64_t id = 0;
    for (const std::string& path : rows.KeyPaths) {
      // Ids are counted here from 1 and bound to both the key and its values, which is what ties
      // the two tables together.
      ++id;
      sqlite3_bind_int64(keys, 1, id);
      BindText(keys, 2, path);
      Run(db, keys);
      for (int v = 0; v < kValuesPerKey; ++v) {
        sqlite3_bind_int64(values, 1, id);
        BindText(values, 2, rows.ValueNames[v]);
        sqlite3_bind_int64(values, 3, v % 2 ? 4 : 1);
        BindText(values, 4, rows.ValueData[v]);
        Run(db, values);
      }
    }
    for (std::size_t f = 0; f < rows.FilePaths.size(); ++f) {
      const bool dir = rows.FileIsDir[f] != 0;
      BindText(files, 1, rows.FilePaths[f]);
      sqlite3_bind_int64(files, 2, dir ? 1 : 0);
      sqlite3_bind_int64(files, 3, dir ? 0 : 123456);
      sqlite3_bind_int64(files, 4, 133500000000000000LL);
      sqlite3_bind_int64(files, 5, dir ? 0x10 : 0x20);
      Run(db, files);
    }
    // A key path recorded twice makes the first unique index fail; the builder looks for the
    // culprit only then, so on these rows the index build is all the checking there is.
    for (const char* index : hx::kCreateIndexes) Exec(db, index);
    // sqlite3_close refuses to close a connection that still has open statements, so they are
    // finalized first.
    sqlite3_finalize(keys);
    sqlite3_finalize(values);
    sqlite3_finalize(files);
    Exec(db, "COMMIT");
    Exec(db, "INSERT INTO meta(schema_version, snapshot_name) VALUES(1, 'bench')");
    sqlite3_close(db);
    std::filesystem::rename(temp, target);
  }
  RemoveOutputs(target);
  SetRowCounters(state);
}

// One iteration writes the whole snapshot once; more samples come from repetitions, of which the
// reporter keeps the best.
BENCHMARK(BM_BareSqliteLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SnapshotBuilder)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Rows();
  hx::bench::TBestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double bare = reporter.BestSeconds("BM_BareSqliteLoop");
  const double builder = reporter.BestSeconds("BM_SnapshotBuilder");
  // Both write the same rows, so the throughput ratio is the inverse of the time ratio: 4 s bare
  // and 5 s for the builder print 0.800. A contender that did not run has time 0 and nothing is
  // printed.
  if (bare > 0 && builder > 0)
    std::printf("bare loop %.3f s, builder %.3f s, builder throughput / bare throughput = %.3f\n", bare, builder,
                bare / builder);
  benchmark::Shutdown();
  return 0;
}
