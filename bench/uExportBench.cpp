// The HTML report against producing its rows alone. The rows are made in memory the way the
// comparer makes them (paths joined, file details formatted, registry numbers normalised) and
// in its order (files, registry, then programs and services), so that the comparison of a
// real snapshot pair, which costs more than this, is not needed: the export (noise filter,
// escaping, two part files, the page assembled and put in place) should cost at most 0.6 of
// the production on top of it. Memory must stay flat: the export of ten times the rows, in a
// child process of its own, may peak at no more than 1.2 times the memory of the smaller one.
//
//   bench_export [--benchmark_repetitions=N]
//
// Prints the time per row of each, the ratio of export to production, the page's size and the
// peak resident memory (VmHWM) of both exports.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench/uBestTimeReporter.h"
#include "bench/uBenchSnapshots.h"
#include "compare/uDiffExport.h"
#include "compare/uSnapshotDiff.h"
#include "compare/uNoiseFilter.h"
#include "model/uUtil.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

namespace {

using namespace hx;

constexpr int64_t kRows = 120000;
constexpr int64_t kMemoryRowsSmall = 120000;
constexpr int64_t kMemoryRowsLarge = 1200000;
constexpr const char* kChildFlag = "--export-child-rows=";

const char* const kFolders[] = {
    "C:\\Program Files\\Vendor Labs\\Product Studio\\bin",
    "C:\\Program Files\\Vendor Labs\\Product Studio\\resources\\templates\\en-US",
    "C:\\Users\\alex\\Documents\\Product Studio\\Projects\\Quarterly report",
    "C:\\Users\\alex\\AppData\\Local\\Temp\\{5E8A7C21-0B3D-4F6E-9A1C-2D4B6F8E0A13}",
    "C:\\Windows\\Prefetch",
    "C:\\Users\\alex\\AppData\\Local\\Microsoft\\Edge\\User Data\\Default\\Cache\\Cache_Data",
};
const char* const kKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor Labs\\Product Studio\\2026\\Settings\\Recent Projects",
    "HKEY_CURRENT_USER\\Software\\Vendor Labs\\Product Studio\\Window Placement\\Main",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ProductStudioUpdater\\Parameters",
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\"
    "{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}\\Count",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Schedule\\TaskCache\\Tasks\\"
    "{0F2A3B4C-5D6E-7F80-91A2-B3C4D5E6F708}\\DynamicInfo",
    "HKEY_CLASSES_ROOT\\ProductStudio.Document.1\\shell\\open\\command",
};
constexpr int64_t kFileTime = 133500000000000000LL;

std::string FileDetail(bool isDir, int64_t size, int64_t mtime, uint32_t attrs) {
  if (isDir) return Format("Folder | %s | Attr 0x%X", FileTimeToText(mtime).c_str(), attrs);
  return Format("%s | %s | Attr 0x%X", FormatByteSize(size).c_str(), FileTimeToText(mtime).c_str(), attrs);
}

// Makes count rows, one at a time, and lends each to the sink as the comparer does: 40 % files,
// 55 % registry (keys, values and numbers), 5 % programs and services. A few registry rows fall
// into a hive loaded during one snapshot only, and the merged classes view is a duplicate.
template <typename Sink>
void ProduceRows(int64_t count, Sink&& sink) {
  std::mt19937 random(20260131);
  const int64_t files = count * 40 / 100;
  const int64_t registry = count * 55 / 100;
  for (int64_t i = 0; i < count; ++i) {
    const unsigned pick = random();
    const TDiffKind kind = static_cast<TDiffKind>(pick % 3);
    const std::string n = std::to_string(i);
    if (i < files) {
      const bool isDir = pick % 11 == 0;
      const std::string path = std::string(kFolders[pick % 6]) + "\\" + (isDir ? "folder" : "part") + n + ".dll";
      const int64_t size = static_cast<int64_t>(pick % 5000000);
      std::string oldDetail = kind == dkAdded ? "" : FileDetail(isDir, size, kFileTime, 0x20);
      std::string newDetail = kind == dkRemoved ? "" : FileDetail(isDir, size + 512, kFileTime + 10000000, 0x20);
      TDiffRow row(dcFiles, kind, "C:\\", "C:\\", path, isDir ? "Folder" : "File", std::move(oldDetail),
                   std::move(newDetail));
      sink(row);
    } else if (i < files + registry) {
      const bool hive = pick % 50 == 0;
      const std::string key = hive ? "HKEY_LOCAL_MACHINE\\DRIVERS\\DriverDatabase\\DeviceIds" : kKeys[pick % 6];
      const std::string root = FirstPathSegment(key);
      if (pick % 5 == 0) {
        TDiffRow row(dcRegistry, kind == dkModified ? dkAdded : kind, root, root, key + "\\Sub" + n, "Key", "", "");
        if (hive) row.Hidden = hrHiveLoad;
        sink(row);
        continue;
      }
      const bool number = pick % 3 == 0;
      const uint32_t type = number ? 4 : 1;
      const std::string older = number ? Format("0x%.8X (%d)", pick, static_cast<int>(pick))
                                       : "C:\\Program Files\\Vendor Labs\\Product Studio\\v" + n;
      const std::string newer = number ? Format("0x%.8X (%d)", pick + 1, static_cast<int>(pick + 1))
                                       : "C:\\Program Files\\Vendor Labs\\Product Studio\\v" + n + "a";
      TDiffRow row(dcRegistry, kind, root, root, key + "\\Setting" + n, RegTypeName(type),
                   kind == dkAdded ? "" : UnsignedNumberDisplay(type, older),
                   kind == dkRemoved ? "" : UnsignedNumberDisplay(type, newer));
      if (hive) {
        row.Hidden = hrHiveLoad;
      } else if (key.rfind("HKEY_CLASSES_ROOT\\", 0) == 0) {
        row.Hidden = hrDuplicate;
        row.HideNote = "Also listed under HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes or HKEY_CURRENT_USER\\Software\\Classes";
      }
      sink(row);
    } else {
      const bool program = pick % 2 == 0;
      const char* what = program ? "Program" : "Service";
      const std::string name = std::string("Product Studio Component ") + n;
      const std::string detail =
          program ? Format("Name: %s | Version: %s | Publisher: %s | Location: %s | Uninstall: %s", name.c_str(),
                           "26.1.0", "Vendor Labs", "C:\\Program Files\\Vendor Labs", "MsiExec.exe /X{A1B2}")
                  : Format("Name: %s | Image: %s | Start: %s | Type: %s", name.c_str(),
                           "C:\\Program Files\\Vendor Labs\\svc.exe", "2", "16");
      TDiffRow row(program ? dcPrograms : dcServices, kind, what, what, name, what, kind == dkAdded ? "" : detail,
                   kind == dkRemoved ? "" : detail);
      sink(row);
    }
  }
}

// A folder of its own below the temporary folder: the report and an (empty) data folder, so
// that the noise filter runs its built-in rules only.
struct TBenchFolder {
  std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("halvexa-export-bench-" + std::to_string(::getpid()));
  TMemSystemFacts Facts;
  std::unique_ptr<TPlatformOverride> Override;
  TBenchFolder() {
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    Facts.Env["LOCALAPPDATA"] = (Folder / "data").string();
    Override = std::make_unique<TPlatformOverride>(nullptr, nullptr, &Facts);
  }
  ~TBenchFolder() { std::filesystem::remove_all(Folder); }
  std::string Report() const { return (Folder / "report.html").string(); }
};

int64_t ExportRows(const TBenchFolder& folder, int64_t count) {
  TSnapshotMeta older, newer;
  older.Name = "Before install";
  newer.Name = "After install";
  const TNoiseFilter noise;
  return WriteDifferenceReport(folder.Report(), older, newer, [&](TReportBody& body) {
    ProduceRows(count, [&](TDiffRow& row) {
      noise.Classify(row);
      body.Add(row);
    });
  });
}

void PerRow(benchmark::State& state, int64_t rows) {
  state.counters["per_row"] =
      benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ProduceRows(benchmark::State& state) {
  int64_t counted = 0;
  for (auto _ : state) {
    counted = 0;
    ProduceRows(kRows, [&](TDiffRow& row) {
      benchmark::DoNotOptimize(row.Item.data());
      ++counted;
    });
  }
  PerRow(state, counted);
}
BENCHMARK(BM_ProduceRows)->Unit(benchmark::kMillisecond);

// Only to tell the filter's share from the writing's; the ratio is against production alone.
void BM_ProduceAndClassify(benchmark::State& state) {
  TBenchFolder folder;
  const TNoiseFilter noise;
  int64_t hidden = 0;
  for (auto _ : state) {
    hidden = 0;
    ProduceRows(kRows, [&](TDiffRow& row) {
      noise.Classify(row);
      hidden += row.Hidden != hrNone;
    });
  }
  PerRow(state, kRows);
  state.counters["hidden_share"] = double(hidden) / double(kRows);
}
BENCHMARK(BM_ProduceAndClassify)->Unit(benchmark::kMillisecond);

void BM_ExportDifferencesHtml(benchmark::State& state) {
  TBenchFolder folder;
  int64_t written = 0;
  for (auto _ : state) written = ExportRows(folder, kRows);
  PerRow(state, written);
  state.counters["page_MB"] = double(std::filesystem::file_size(folder.Report())) / 1e6;
}
BENCHMARK(BM_ExportDifferencesHtml)->Unit(benchmark::kMillisecond);

// The same against a real comparison: the comparer's benchmark pair (about 130,000
// differences), compared into a counting sink and exported by ExportDifferencesHtml itself.
const bench::TBenchSnapshotPair& Pair() {
  static const bench::TBenchSnapshotPair pair = bench::BenchSnapshots(bench::BenchSnapshotFolder());
  return pair;
}

void BM_ComparePairToCountingSink(benchmark::State& state) {
  int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    CompareSnapshotsToSink(Pair().Older, Pair().Newer, [&](TDiffRow&) { ++rows; });
  }
  PerRow(state, rows);
}
BENCHMARK(BM_ComparePairToCountingSink)->Unit(benchmark::kMillisecond);

void BM_ExportPair(benchmark::State& state) {
  TBenchFolder folder;
  TSnapshotMeta older, newer;
  older.Name = "Older";
  older.FilePath = Pair().Older;
  newer.Name = "Newer";
  newer.FilePath = Pair().Newer;
  int64_t written = 0;
  for (auto _ : state) written = ExportDifferencesHtml(folder.Report(), older, newer);
  PerRow(state, written);
  state.counters["page_MB"] = double(std::filesystem::file_size(folder.Report())) / 1e6;
}
BENCHMARK(BM_ExportPair)->Unit(benchmark::kMillisecond);

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Runs this program again to export count rows in a fresh process and returns its VmHWM.
long PeakOfChild(int64_t count) {
  // popen runs a shell, to which /proc/self/exe would refer.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "'" + self + "' " + std::string(kChildFlag) + std::to_string(count);
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long kb = -1;
  if (std::fscanf(pipe, "%ld", &kb) != 1) kb = -1;
  const int status = ::pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kb : -1;
}

int RunChild(int64_t count) {
  TBenchFolder folder;
  ExportRows(folder, count);
  std::printf("%ld\n", PeakResidentKb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kChildFlag, std::strlen(kChildFlag)) == 0)
      return RunChild(std::strtoll(argv[i] + std::strlen(kChildFlag), nullptr, 10));

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  hx::bench::TBestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto time = [&](const char* name) { return reporter.BestSeconds(name); };
  std::printf("\n");
  if (time("BM_ProduceRows") > 0 && time("BM_ExportDifferencesHtml") > 0)
    std::printf("generated rows: export / production of %" PRId64 " rows %.2f (noise filter alone %.2f)\n", kRows,
                time("BM_ExportDifferencesHtml") / time("BM_ProduceRows"),
                time("BM_ProduceAndClassify") / time("BM_ProduceRows"));
  if (time("BM_ComparePairToCountingSink") > 0 && time("BM_ExportPair") > 0)
    std::printf("snapshot pair: ExportDifferencesHtml / comparison %.2f (target at most 1.6)\n",
                time("BM_ExportPair") / time("BM_ComparePairToCountingSink"));

  const long small = PeakOfChild(kMemoryRowsSmall);
  const long large = PeakOfChild(kMemoryRowsLarge);
  if (small > 0 && large > 0)
    std::printf("peak memory (VmHWM): %" PRId64 " rows %.1f MB, %" PRId64 " rows %.1f MB, ratio %.2f (target at most 1.2)\n",
                kMemoryRowsSmall, small / 1024.0, kMemoryRowsLarge, large / 1024.0, double(large) / double(small));
  else
    std::printf("peak memory: a child export failed\n");
  return 0;
}
