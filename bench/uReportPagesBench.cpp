// Writes the report pages that bench/report-pages.js opens in Chromium: three comparisons of
// benchmark snapshot pairs (bench/uBenchSnapshots.h) of about 10,000, 100,000 and 500,000
// differences, exported by ExportDifferencesHtml as a user would export them.
//
//   bench_report_pages FOLDER
//
// Prints, per page, the rows written, the page's size and the export's time.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/uBenchSnapshots.h"
#include "compare/uDiffExport.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

int main(int argc, char** argv) {
  using namespace hx;
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_report_pages FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder / "data");
  TMemSystemFacts facts;
  facts.Env["LOCALAPPDATA"] = (folder / "data").string();
  TPlatformOverride use(nullptr, nullptr, &facts);
  struct TPage {
    int64_t Rows;
    bench::TBenchSnapshotShape Shape;
  };
  const TPage pages[] = {
      {10000, {100000, 10000, 10, 2000, 62}},
      {100000, {1000000, 100000, 10, 20000, 62}},
      {500000, {1000000, 100000, 10, 20000, 12}},
  };
  for (const TPage& page : pages) {
    const bench::TBenchSnapshotPair pair = bench::BenchSnapshots(bench::BenchSnapshotFolder(), page.Shape);
    TSnapshotMeta older, newer;
    older.Name = "Before install";
    older.FilePath = pair.Older;
    newer.Name = "After install";
    newer.FilePath = pair.Newer;
    const std::string report = (folder / ("report-" + std::to_string(page.Rows) + ".html")).string();
    const auto start = std::chrono::steady_clock::now();
    const int64_t written = ExportDifferencesHtml(report, older, newer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %" PRId64 " rows, %.1f MB, exported in %.2f s\n", report.c_str(), written,
                double(std::filesystem::file_size(report)) / 1e6, seconds);
  }
  return 0;
}
