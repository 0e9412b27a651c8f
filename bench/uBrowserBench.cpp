// The snapshot browser on a snapshot of 1,000,000 files: counting the Files category and
// fetching its first and last page of 500, each without and with a search text. The bare
// contenders run the very same statements through SQLite and read the columns without making
// display texts, so the ratio of the two is the browser's own cost; the bare time itself is
// what the layout and the statement cost.
//
//   bench_snapshot_browser [--benchmark_repetitions=N]
//
// The snapshot is written once, into a fresh temporary folder that is removed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/uBestTimeReporter.h"
#include "model/uModels.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSnapshotStore.h"
#include "viewer/uSnapshotBrowser.h"

namespace {

constexpr int kFiles = 1000000;
constexpr int kFilesPerFolder = 40;
constexpr int kSearchEvery = 100;  // one file in a hundred is a setup program
constexpr int64_t kPageSize = 500;
const char* const kSearch = "setup";

// Owns the snapshot for the whole run: the constructor writes it and works out the page offsets
// the benchmarks need, the destructor deletes the folder. Page and BarePage take their offsets
// from here, so both contenders read the same page.
struct TFixture {
  std::filesystem::path Folder;
  std::string Path;
  int64_t LastOffset[2] = {0, 0};  // without, with the search

  TFixture() {
    // A random folder name keeps two runs at the same time from writing to the same file.
    std::mt19937_64 random{std::random_device{}()};
    Folder = std::filesystem::temp_directory_path() / ("halvexa-browser-bench-" + std::to_string(random()));
    std::filesystem::create_directories(Folder);
    Path = (Folder / "million.hxsnap").string();
    const auto started = std::chrono::steady_clock::now();
    Build();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("snapshot of %d files written in %.1f s: %s\n", kFiles, seconds, Path.c_str());
    hx::TSnapshotBrowser browser(Path);
    for (int s = 0; s < 2; ++s) {
      const int64_t count = browser.Count(hx::vcFiles, s ? kSearch : "");
      // Rounds down to a multiple of the page size, starting from count - 1 so that the page is
      // never empty when there are rows. A count of 10,000 gives 9999 / 500 = 19 and offset 9500,
      // a full page; 10,000 / 500 would give 10,000, past the last row. A count of 1,001 gives
      // 1000, a page of one row.
      LastOffset[s] = count == 0 ? 0 : (count - 1) / kPageSize * kPageSize;
      std::printf("files%s: %lld, last page at offset %lld\n", s ? " matching the search" : "",
                  static_cast<long long>(count), static_cast<long long>(LastOffset[s]));
    }
  }
  // The error_code overload is used because an exception leaving a destructor would end the
  // program.
  ~TFixture() {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }

  void Build() const {
    hx::TSnapshotScope scope;
    hx::TSnapshotBuilder builder(Path, "bench", &scope);
    builder.Open();
    char buffer[256];
    builder.AddFile("C:\\", true, 0, 0, 0x10);
    for (int f = 0; f < kFiles; ++f) {
      const int folder = f / kFilesPerFolder;
      // The folder row goes in ahead of its 40 files. Vendor numbers repeat after 1,000 folders,
      // but the product number is the folder's own, so the paths stay distinct.
      if (f % kFilesPerFolder == 0) {
        std::snprintf(buffer, sizeof buffer, "C:\\Program Files\\Vendor %04d\\Product_%06d", folder % 1000, folder);
        builder.AddFile(buffer, true, 0, 133500000000000000LL, 0x10);
      }
      // Both formats take the same three arguments, so one call serves both. Files 0, 100, 200 and
      // so on, 10,000 in all, are the ones to find. They spell it Setup while kSearch is lower
      // case, so they match only in a search that ignores case.
      std::snprintf(buffer, sizeof buffer,
                    f % kSearchEvery == 0 ? "C:\\Program Files\\Vendor %04d\\Product_%06d\\Setup_%07d.exe"
                                          : "C:\\Program Files\\Vendor %04d\\Product_%06d\\library_%07d.dll",
                    folder % 1000, folder, f);
      builder.AddFile(buffer, false, 1000 + f % 100000, 133500000000000000LL + f, 0x20);
    }
    hx::TSnapshotMeta meta;
    builder.Finish(meta);
  }
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

// The argument also indexes LastOffset, so a benchmark may be registered with 0 or 1 only.
const char* SearchOf(const benchmark::State& state) { return state.range(0) ? kSearch : ""; }

void BM_Count(benchmark::State& state) {
  // Created ahead of the loop, so opening the snapshot is not part of the measured time.
  hx::TSnapshotBrowser browser(Fixture().Path);
  int64_t count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(count = browser.Count(hx::vcFiles, SearchOf(state)));
  state.counters["count"] = static_cast<double>(count);
}

void Page(benchmark::State& state, bool last) {
  hx::TSnapshotBrowser browser(Fixture().Path);
  const int64_t offset = last ? Fixture().LastOffset[state.range(0)] : 0;
  hx::TPageRows rows;
  for (auto _ : state) {
    browser.LoadPage(hx::vcFiles, SearchOf(state), offset, kPageSize, rows);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_FirstPage(benchmark::State& state) { Page(state, false); }
void BM_LastPage(benchmark::State& state) { Page(state, true); }

// The same statements on a plain read-only connection, columns read as SQLite gives them.
void BarePage(benchmark::State& state, bool last, bool count) {
  const std::string search = SearchOf(state);
  const int64_t offset = last ? Fixture().LastOffset[state.range(0)] : 0;
  const std::string sql =
      count ? hx::CountSql(hx::vcFiles, search) : hx::PageSql(hx::vcFiles, search, offset, kPageSize);
  sqlite3* db = nullptr;
  sqlite3_open_v2(Fixture().Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
  int64_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    // Preparing and finalizing inside the loop makes the cost of compiling the statement part of
    // the bare time. After SkipWithError the loop has to be left; a failed prepare leaves stmt
    // null, so there is nothing to finalize.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    // SQLITE_STATIC makes SQLite keep the pointer without copying; search lives until the function
    // returns, longer than the statement.
    if (!search.empty())
      sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, ":q"), search.c_str(), -1, SQLITE_STATIC);
    rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      // Asking for text makes SQLite convert numeric columns as well, so that conversion is in the
      // bare time.
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
      ++rows;
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  // Result rows of the last round; for the count statement this is not the number of files
  // counted.
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_BareCount(benchmark::State& state) { BarePage(state, false, true); }
void BM_BareFirstPage(benchmark::State& state) { BarePage(state, false, false); }
void BM_BareLastPage(benchmark::State& state) { BarePage(state, true, false); }

// range(0): 0 without, 1 with the search text.
BENCHMARK(BM_BareCount)->ArgName("search")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Count)->ArgName("search")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareFirstPage)->ArgName("search")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstPage)->ArgName("search")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLastPage)->ArgName("search")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LastPage)->ArgName("search")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Checked before the fixture is built, so that a mistyped option does not cost the writing of a
  // million rows.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Builds the snapshot now; otherwise the first benchmark to ask for it would do so, and its
  // messages would land among the results.
  Fixture();
  hx::bench::TBestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-28s %12s %12s %8s\n", "operation (1,000,000 files)", "browser ms", "bare ms", "ratio");
  for (const char* op : {"Count", "FirstPage", "LastPage"}) {
    for (int s = 0; s < 2; ++s) {
      // Has to match the names the reporter stores, such as BM_BareCount/search:1, which come from
      // the function name and ArgName. Renaming either without this loop drops the line from the
      // table.
      const std::string suffix = std::string("/search:") + (s ? "1" : "0");
      const double browser = reporter.BestSeconds("BM_" + std::string(op) + suffix) * 1000;
      const double bare = reporter.BestSeconds("BM_Bare" + std::string(op) + suffix) * 1000;
      // BestSeconds gives 0 for a benchmark that a filter left out; skipping the line also avoids
      // a division by zero.
      if (browser <= 0 || bare <= 0) continue;
      std::printf("%-28s %12.3f %12.3f %8.2f\n", (std::string(op) + (s ? " with search" : "")).c_str(), browser, bare,
                  browser / bare);
    }
  }
  benchmark::Shutdown();
  return 0;
}
