// The registry capture against the nearest thing to its physical limit, in one run: ScanRegistry
// over HKLM, HKCU and HKU writing a real snapshot file (Finish included), and two bare walks of
// the same roots that make only registry calls and write nothing:
//   (a) value names enumerated first, then a size query and a read by name per value;
//   (b) one RegEnumValueW with data per value.
// Each is measured several times after one untimed warm-up walk; the medians are compared.
// Then the rows of one capture are written again into a fresh builder without the registry, to
// tell how much of the capture the writing is, and the process's peak memory is reported.
//
//   bench_registry_walk.exe [repetitions]      (3 when not given)
//   bench_registry_walk.exe 1 capture,a,b      these contenders once each, in turn, nothing else
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/wine/uBenchTiming.h"
#include "capture/uScanRegistry.h"
#include "platform/win32/uWin32Text.h"
#include "snapshot/uSnapshotBuilder.h"
#include "snapshot/uSqlite.h"

namespace {

using namespace hx::bench;

const HKEY kRoots[] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS};
const hx::TRegRoots kScanRoots{hx::rkHKLM, hx::rkHKCU, hx::rkHKU};

struct TCounts {
  uint64_t Keys = 0;
  uint64_t Values = 0;
};

// The bare walks: names collected before they are used, as the capture does, and nothing kept.
class TBareWalk {
public:
  explicit TBareWalk(bool oneCallPerValue) : FOneCall(oneCallPerValue), FName(16384), FData(4096) {}

  TCounts Run() {
    FCounts = {};
    for (HKEY root : kRoots) Walk(root);
    return FCounts;
  }

private:
  bool FOneCall;
  std::vector<wchar_t> FName;
  std::vector<BYTE> FData;
  TCounts FCounts;

  void ValuesWithData(HKEY key) {
    for (DWORD index = 0;; ++index) {
      DWORD chars = static_cast<DWORD>(FName.size());
      DWORD type = 0;
      DWORD bytes = static_cast<DWORD>(FData.size());
      LSTATUS code = ::RegEnumValueW(key, index, FName.data(), &chars, nullptr, &type, FData.data(), &bytes);
      if (code == ERROR_MORE_DATA && bytes > FData.size()) {
        FData.resize(bytes);
        chars = static_cast<DWORD>(FName.size());
        code = ::RegEnumValueW(key, index, FName.data(), &chars, nullptr, &type, FData.data(), &bytes);
      }
      if (code != ERROR_SUCCESS) return;
      ++FCounts.Values;
    }
  }

  void ValuesByName(HKEY key) {
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
      DWORD chars = static_cast<DWORD>(FName.size());
      if (::RegEnumValueW(key, index, FName.data(), &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      names.emplace_back(FName.data(), chars);
    }
    for (const std::wstring& name : names) {
      DWORD type = 0;
      DWORD size = 0;
      if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
      if (size > FData.size()) FData.resize(size);
      if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, FData.data(), &size) == ERROR_SUCCESS)
        ++FCounts.Values;
    }
  }

  void Walk(HKEY key) {
    ++FCounts.Keys;
    if (FOneCall)
      ValuesWithData(key);
    else
      ValuesByName(key);
    std::vector<std::wstring> subkeys;
    for (DWORD index = 0;; ++index) {
      DWORD chars = 512;
      if (::RegEnumKeyExW(key, index, FName.data(), &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      subkeys.emplace_back(FName.data(), chars);
    }
    for (const std::wstring& name : subkeys) {
      HKEY child = nullptr;
      if (::RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
      Walk(child);
      ::RegCloseKey(child);
    }
  }
};

std::string TempFolder() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
  std::wstring folder(temp, length);
  folder += L"halvexa-registry-bench-" + std::to_wstring(::GetCurrentProcessId());
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return hx::Narrow(folder);
}

void DeleteFileUtf8(const std::string& path) { ::DeleteFileW(hx::Widen(path).c_str()); }

struct TMemory {
  double PeakWorkingSetMiB;
  double PeakPagefileMiB;
};

TMemory PeakMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return {counters.PeakWorkingSetSize / 1048576.0, counters.PeakPagefileUsage / 1048576.0};
}

double FinishSeconds = 0;  // of the last capture

TTime TimeCapture(const std::string& path, TCounts& counts, TMemory& beforeFinish) {
  hx::TSnapshotScope scope;
  scope.RegistryRoots = kScanRoots;
  return Measure([&] {
    hx::TSnapshotBuilder builder(path, "bench", &scope);
    builder.Open();
    hx::ScanRegistry(builder, kScanRoots, {}, {});
    beforeFinish = PeakMemory();
    hx::TSnapshotMeta meta;
    FinishSeconds = Measure([&] { builder.Finish(meta); }).Wall;
    counts = {static_cast<uint64_t>(meta.RegKeyCount), static_cast<uint64_t>(meta.RegValueCount)};
  });
}

TTime TimeBare(bool oneCall, TCounts& counts) {
  TBareWalk walk(oneCall);
  return Measure([&] { counts = walk.Run(); });
}

// The rows of a capture, to be written again without the registry.
struct TCapturedRows {
  std::vector<std::string> Keys;
  struct TValue {
    int64_t KeyId;
    std::string Name;
    uint32_t Type;
    std::string Data;
  };
  std::vector<TValue> Values;
  std::vector<std::pair<std::string, std::string>> Warnings;
};

TCapturedRows ReadCapture(const std::string& path) {
  TCapturedRows rows;
  hx::TSqliteConnection db(path, hx::TSqliteConnection::omReadOnly);
  hx::TSqliteStatement keys = db.Prepare("SELECT path FROM reg_keys ORDER BY id");
  while (keys.Step()) rows.Keys.push_back(keys.ColumnText(0));
  hx::TSqliteStatement values = db.Prepare("SELECT key_id, name, vtype, data FROM reg_values ORDER BY rowid");
  while (values.Step())
    rows.Values.push_back({values.ColumnInt64(0), values.ColumnText(1), static_cast<uint32_t>(values.ColumnInt64(2)),
                           values.ColumnText(3)});
  hx::TSqliteStatement warnings = db.Prepare("SELECT section, detail FROM warnings ORDER BY id");
  while (warnings.Step()) rows.Warnings.emplace_back(warnings.ColumnText(0), warnings.ColumnText(1));
  return rows;
}

// The same rows in the capture's order (each key, then its values), through a fresh builder.
TTime TimeWriteOnly(const TCapturedRows& rows, const std::string& path) {
  return Measure([&] {
    hx::TSnapshotBuilder builder(path, "bench", nullptr);
    builder.Open();
    std::size_t next = 0;
    for (const std::string& key : rows.Keys) {
      int64_t id = 0;
      builder.AddRegistryKey(key, id);
      for (; next < rows.Values.size() && rows.Values[next].KeyId == id; ++next)
        builder.AddRegistryValue(id, rows.Values[next].Name, rows.Values[next].Type, rows.Values[next].Data);
    }
    for (const auto& [section, detail] : rows.Warnings) builder.AddWarning(section, detail);
    hx::TSnapshotMeta meta;
    builder.Finish(meta);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string folder = TempFolder();
  const std::string snapshot = folder + "\\capture.hxsnap";
  const std::string rewritten = folder + "\\rewritten.hxsnap";

  if (argc > 2) {
    // A list such as "capture,b,capture": each in turn, once, in this one process.
    std::string list = argv[2];
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      const std::string only = list.substr(start, comma - start);
      start = comma + 1;
      TCounts counts;
      TMemory walked{};
      DeleteFileUtf8(snapshot);
      const TTime time = only == "capture" ? TimeCapture(snapshot, counts, walked) : TimeBare(only == "b", counts);
      std::printf("%s: %.2f s (Finish %.2f s), CPU %.2f s, %llu keys, %llu values\n", only.c_str(), time.Wall,
                  only == "capture" ? FinishSeconds : 0.0, time.Cpu,
                  static_cast<unsigned long long>(counts.Keys), static_cast<unsigned long long>(counts.Values));
      std::fflush(stdout);
    }
    const TMemory peak = PeakMemory();
    std::printf("peak memory: working set %.1f MiB, pagefile %.1f MiB\n", peak.PeakWorkingSetMiB,
                peak.PeakPagefileMiB);
    DeleteFileUtf8(snapshot);
    ::RemoveDirectoryW(hx::Widen(folder).c_str());
    return 0;
  }

  TCounts warm;
  const TTime warmTime = TimeBare(true, warm);
  std::printf("registry: %llu keys, %llu values under HKLM, HKCU and HKU (warm-up walk %.2f s)\n",
              static_cast<unsigned long long>(warm.Keys), static_cast<unsigned long long>(warm.Values), warmTime.Wall);
  const TMemory before = PeakMemory();

  std::vector<TTime> capture, byName, withData;
  TCounts captured, a, b;
  TMemory firstWalk{}, laterWalk{};
  std::vector<double> pairRatios;
  for (int run = 0; run < repetitions; ++run) {
    // The order turns every run, so that a drift of the machine's speed favours none of them;
    // the capture and (b) always run next to each other, so each run also gives a ratio of
    // two neighbours in time, which such a drift disturbs least.
    auto runCapture = [&] {
      DeleteFileUtf8(snapshot);
      capture.push_back(TimeCapture(snapshot, captured, run == 0 ? firstWalk : laterWalk));
    };
    if (run % 2 == 0) {
      runCapture();
      withData.push_back(TimeBare(true, b));
      byName.push_back(TimeBare(false, a));
    } else {
      byName.push_back(TimeBare(false, a));
      withData.push_back(TimeBare(true, b));
      runCapture();
    }
    pairRatios.push_back(capture.back().Wall / withData.back().Wall);
    std::printf("run %d: ScanRegistry %.2f s (Finish %.2f s), (a) by name %.2f s, (b) with data %.2f s; "
                "ScanRegistry / (b) %.3f\n",
                run + 1, capture.back().Wall, FinishSeconds, byName.back().Wall, withData.back().Wall,
                pairRatios.back());
    std::fflush(stdout);
  }
  const TMemory after = PeakMemory();

  const TTime tCapture = Median(capture), tA = Median(byName), tB = Median(withData);
  std::printf("rows: capture %llu keys / %llu values; (a) %llu / %llu; (b) %llu / %llu\n",
              static_cast<unsigned long long>(captured.Keys), static_cast<unsigned long long>(captured.Values),
              static_cast<unsigned long long>(a.Keys), static_cast<unsigned long long>(a.Values),
              static_cast<unsigned long long>(b.Keys), static_cast<unsigned long long>(b.Values));
  std::printf("median of %d: ScanRegistry %.3f s, (a) %.3f s, (b) %.3f s\n", repetitions, tCapture.Wall, tA.Wall,
              tB.Wall);
  std::printf("ratio ScanRegistry / (b) = %.3f of the medians, %.3f the median of the runs' ratios (target <= 1.00)\n",
              tCapture.Wall / tB.Wall, Median(pairRatios));
  std::printf("ratio (a) / (b) = %.3f\n", tA.Wall / tB.Wall);
  std::printf("capture rate %.0f keys/s, %.0f values/s\n", captured.Keys / tCapture.Wall,
              captured.Values / tCapture.Wall);
  std::printf("CPU in this process (median): ScanRegistry %.3f s, (a) %.3f s, (b) %.3f s\n", tCapture.Cpu, tA.Cpu,
              tB.Cpu);

  const TCapturedRows rows = ReadCapture(snapshot);
  std::vector<TTime> writeOnly;
  for (int run = 0; run < repetitions; ++run) {
    DeleteFileUtf8(rewritten);
    writeOnly.push_back(TimeWriteOnly(rows, rewritten));
  }
  const TTime tWrite = Median(writeOnly);
  std::printf("the same rows written without the registry: %.3f s, CPU %.3f s (%.0f %% of the capture's time); "
              "the capture without it: %.3f s = %.3f x (b)\n",
              tWrite.Wall, tWrite.Cpu, 100.0 * tWrite.Wall / tCapture.Wall, tCapture.Wall - tWrite.Wall,
              (tCapture.Wall - tWrite.Wall) / tB.Wall);
  std::printf("peak memory after the warm-up walk: working set %.1f MiB, pagefile %.1f MiB\n",
              before.PeakWorkingSetMiB, before.PeakPagefileMiB);
  std::printf("peak memory when the first capture's walk ended (before Finish): working set %.1f MiB, "
              "pagefile %.1f MiB\n",
              firstWalk.PeakWorkingSetMiB, firstWalk.PeakPagefileMiB);
  std::printf("peak memory after the captures (Finish included) and bare walks: working set %.1f MiB, "
              "pagefile %.1f MiB\n",
              after.PeakWorkingSetMiB, after.PeakPagefileMiB);

  DeleteFileUtf8(snapshot);
  DeleteFileUtf8(rewritten);
  ::RemoveDirectoryW(hx::Widen(folder).c_str());
  return 0;
}
