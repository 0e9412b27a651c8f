// The noise filter over a comparison-sized list of differences. Classification follows the
// comparison on the same worker, so its time is set against the comparison's own time per row
// (bench_compare): the filter should cost less than half of it.
//
//   bench_noise_filter [--benchmark_repetitions=N]
//
// Prints the time per row of ClassifyAll and the share of rows it hid.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "compare/uNoiseFilter.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

namespace {

using namespace hx;

constexpr int kRows = 120000;

// Where the rows of a real comparison come from, with their rough shares: mostly registry
// values, both under paths Windows churns on its own and under an installed program's keys,
// then files and folders, and a few programs and services.
const char* const kNoisyKeys[] = {
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\"
    "{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}\\Count",
    "HKEY_USERS\\S-1-5-21-1004336348-1177238915-682003330-1001\\Software\\Classes\\Local Settings\\Software\\"
    "Microsoft\\Windows\\Shell\\BagMRU\\1\\0",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\"
    "{6bd4a2f3-7c55-4a25-8b8e-2f5d0c1a9e77}",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\bam\\State\\UserSettings\\"
    "S-1-5-21-1004336348-1177238915-682003330-1001",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Schedule\\TaskCache\\Tasks\\"
    "{0F2A3B4C-5D6E-7F80-91A2-B3C4D5E6F708}\\DynamicInfo",
    "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\MultifunctionAdapter\\0\\DiskController\\0",
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\CloudStore\\Store\\Cache\\DefaultAccount",
};
const char* const kQuietKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor Labs\\Product Studio\\2026\\Settings\\Recent Projects",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{4D5E6F70-8192-A3B4-C5D6-E7F8091A2B3C}\\InprocServer32",
    "HKEY_CURRENT_USER\\Software\\Vendor Labs\\Product Studio\\Window Placement\\Main",
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ProductStudioUpdater\\Parameters",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    "{A1B2C3D4-E5F6-0718-293A-4B5C6D7E8F90}",
    "HKEY_CLASSES_ROOT\\ProductStudio.Document.1\\shell\\open\\command",
};
const char* const kNoisyFolders[] = {
    "C:\\Windows\\Prefetch",
    "C:\\Users\\alex\\AppData\\Local\\Temp\\{5E8A7C21-0B3D-4F6E-9A1C-2D4B6F8E0A13}",
    "C:\\Users\\alex\\AppData\\Local\\Microsoft\\Edge\\User Data\\Default\\Cache\\Cache_Data",
    "C:\\ProgramData\\Microsoft\\Windows Defender\\Scans\\History\\Service",
    "C:\\Users\\alex\\AppData\\Local\\Vendor Labs\\Product Studio\\EBWebView\\Default\\Local Storage\\leveldb",
};
const char* const kQuietFolders[] = {
    "C:\\Program Files\\Vendor Labs\\Product Studio\\bin",
    "C:\\Program Files\\Vendor Labs\\Product Studio\\resources\\templates\\en-US",
    "C:\\Users\\alex\\Documents\\Product Studio\\Projects\\Quarterly report",
    "C:\\ProgramData\\Vendor Labs\\Product Studio\\Licenses",
};

template <typename T, std::size_t N>
const char* Pick(const T (&list)[N], std::mt19937& random) {
  return list[random() % N];
}

std::string Numbered(const char* stem, unsigned n, const char* extension) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s%05u%s", stem, n, extension);
  return buffer;
}

TDiffRowList MakeRows() {
  std::mt19937 random(20260131);
  TDiffRowList rows;
  rows.reserve(kRows);
  for (unsigned i = 0; rows.size() < kRows; ++i) {
    const unsigned kind = random() % 100;
    if (kind < 30) {
      const std::string key = Pick(kNoisyKeys, random);
      rows.push_back(std::make_unique<TDiffRow>(dcRegistry, dkModified, "", "", key + "\\" + Numbered("Value", i, ""),
                                                "REG_BINARY", "01 02 03 04", "01 02 03 05"));
    } else if (kind < 62) {
      const std::string key = Pick(kQuietKeys, random);
      if (i % 4 == 0)
        rows.push_back(std::make_unique<TDiffRow>(dcRegistry, dkAdded, "", "", key + "\\" + Numbered("Sub", i, ""), "Key",
                                                  "", ""));
      else
        rows.push_back(std::make_unique<TDiffRow>(dcRegistry, dkAdded, "", "", key + "\\" + Numbered("Setting", i, ""),
                                                  "REG_SZ", "", "C:\\Program Files\\Vendor Labs\\Product Studio"));
      // The comparer has already marked the merged classes view.
      if (key.rfind("HKEY_CLASSES_ROOT\\", 0) == 0) {
        rows.back()->Hidden = hrDuplicate;
        rows.back()->HideNote = "Also listed under HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes";
      }
    } else if (kind < 78) {
      const std::string folder = Pick(kNoisyFolders, random);
      rows.push_back(std::make_unique<TDiffRow>(dcFiles, dkAdded, "C:\\", "C:\\", folder + "\\" + Numbered("f_", i, ".tmp"),
                                                "File", "", "12.0 KB | 2026-01-31 14:05:09 | Attr 0x20"));
    } else if (kind < 94) {
      const std::string folder = Pick(kQuietFolders, random);
      rows.push_back(std::make_unique<TDiffRow>(dcFiles, dkAdded, "C:\\", "C:\\", folder + "\\" + Numbered("part", i, ".dll"),
                                                "File", "", "1.4 MB | 2026-01-31 14:05:09 | Attr 0x20"));
    } else if (kind < 99) {
      rows.push_back(std::make_unique<TDiffRow>(dcFiles, dkModified, "C:\\", "C:\\", Pick(kQuietFolders, random), "Folder",
                                                "Folder | 2026-01-30 09:00:00 | Attr 0x10",
                                                "Folder | 2026-01-31 14:05:09 | Attr 0x10"));
    } else {
      rows.push_back(std::make_unique<TDiffRow>(dcServices, dkAdded, "Service", "Service", "ProductStudioUpdater",
                                                "Service", "", "Name: Product Studio Updater | Image: x | Start: 2 | Type: 16"));
    }
  }
  return rows;
}

// The ignore list is looked for in a private, empty data folder, so only the built-in rules
// run, as on a machine where the user never added a pattern.
struct TPrivateDataFolder {
  std::filesystem::path Folder = std::filesystem::temp_directory_path() / "halvexa-noise-bench";
  TMemSystemFacts Facts;
  std::unique_ptr<TPlatformOverride> Override;
  TPrivateDataFolder() {
    std::filesystem::remove_all(Folder);
    Facts.Env["LOCALAPPDATA"] = Folder.string();
    Override = std::make_unique<TPlatformOverride>(nullptr, nullptr, &Facts);
  }
  ~TPrivateDataFolder() { std::filesystem::remove_all(Folder); }
};

void BM_ClassifyAll(benchmark::State& state) {
  TPrivateDataFolder data;
  const TNoiseFilter filter;
  TDiffRowList rows = MakeRows();
  for (auto _ : state) {
    filter.ClassifyAll(rows);
    benchmark::ClobberMemory();
  }
  std::size_t hidden = 0;
  for (const auto& row : rows) hidden += row->Hidden == hrBackground;
  // Seconds per row, printed with an SI suffix (n, u).
  state.counters["per_row"] =
      benchmark::Counter(double(rows.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["hidden_share"] = double(hidden) / double(rows.size());
}
BENCHMARK(BM_ClassifyAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
