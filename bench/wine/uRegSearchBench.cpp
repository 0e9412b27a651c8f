// Find in Registry's search against the nearest thing to its physical limit, in one run:
// SearchRegistry over HKLM and HKCU (key names, value names and data, the window's defaults)
// for a word that matches little, and a bare walk of the same roots that makes the same
// registry calls (last-write query per key, one RegEnumValueW with data per value into a
// 64 KiB buffer that grows on demand, subkey names collected before descending, the same keys
// passed over) and does nothing with what it reads. Each is measured several times after one
// untimed warm-up walk; the medians are compared.
//
//   bench_reg_search.exe [repetitions] [word]      (3 and "Product 0044" when not given)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/wine/uBenchTiming.h"
#include "work/uWorker.h"
#include "regfind/uRegSearch.h"

namespace {

using namespace hx::bench;

// The walk the search makes, with nothing but the registry calls.
class TBareWalk {
public:
  TBareWalk() : FName(16384), FData(65536) {}

  uint64_t Run() {
    FKeys = 0;
    Walk(HKEY_LOCAL_MACHINE, L"", 0, true);
    Walk(HKEY_CURRENT_USER, L"", 0, false);
    return FKeys;
  }

private:
  std::vector<wchar_t> FName;
  std::vector<BYTE> FData;
  uint64_t FKeys = 0;

  static bool Same(const std::wstring& a, const wchar_t* b) { return ::_wcsicmp(a.c_str(), b) == 0; }

  // The searcher's skipped keys: ControlSet### under HKLM\SYSTEM and every WOW6432Node\Classes.
  static bool Skipped(const std::wstring& parent, const std::wstring& name, int depth, bool machine) {
    if (Same(parent, L"WOW6432Node") && Same(name, L"Classes")) return true;
    return machine && depth == 1 && Same(parent, L"SYSTEM") && name.size() == 13 &&
           ::_wcsnicmp(name.c_str(), L"ControlSet", 10) == 0 && name[10] >= L'0' && name[10] <= L'9';
  }

  void Values(HKEY key) {
    for (DWORD index = 0;; ++index) {
      DWORD chars = static_cast<DWORD>(FName.size());
      DWORD type = 0;
      DWORD bytes = static_cast<DWORD>(FData.size());
      LSTATUS code = ::RegEnumValueW(key, index, FName.data(), &chars, nullptr, &type, FData.data(), &bytes);
      while (code == ERROR_MORE_DATA && bytes > FData.size() && bytes <= 16u * 1024 * 1024) {
        FData.resize(bytes);
        chars = static_cast<DWORD>(FName.size());
        code = ::RegEnumValueW(key, index, FName.data(), &chars, nullptr, &type, FData.data(), &bytes);
      }
      if (code != ERROR_SUCCESS) return;
    }
  }

  void Walk(HKEY key, const std::wstring& ownName, int depth, bool machine) {
    ++FKeys;
    FILETIME written{};
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, &written);
    Values(key);
    std::vector<std::wstring> subkeys;
    for (DWORD index = 0;; ++index) {
      DWORD chars = 512;
      if (::RegEnumKeyExW(key, index, FName.data(), &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      subkeys.emplace_back(FName.data(), chars);
    }
    for (const std::wstring& name : subkeys) {
      if (Skipped(ownName, name, depth, machine)) continue;
      HKEY child = nullptr;
      if (::RegOpenKeyExW(key, name.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
      Walk(child, name, depth + 1, machine);
      ::RegCloseKey(child);
    }
  }
};

struct TSearchRun {
  std::size_t Hits = 0;
  int64_t KeysSeen = 0;  // the last published key count (a multiple of 500)
  bool Truncated = false;
};

TTime TimeSearch(const std::string& word, TSearchRun& run) {
  hx::TRegSearchOptions options;
  options.Text = word;
  options.InKeys = options.InValueNames = options.InData = true;
  options.Roots = hx::TRegSearchRoots{hx::rsLocalMachine, hx::rsCurrentUser};
  return Measure([&] {
    hx::TWorkContext ctx;
    hx::TRegHitList hits;
    hx::SearchRegistry(options, hits, &ctx, run.Truncated);
    std::string status;
    ctx.GetStatus(status, run.KeysSeen);
    run.Hits = hits.size();
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string word = argc > 2 ? argv[2] : "Product 0044";

  TBareWalk bare;
  TSearchRun run;
  std::printf("Registry search for \"%s\" over HKLM and HKCU, %d repetitions after a warm-up walk\n", word.c_str(),
              repetitions);
  std::fflush(stdout);
  const uint64_t keys = bare.Run();

  std::vector<TTime> searchTimes, bareTimes;
  for (int i = 0; i < repetitions; ++i) {
    searchTimes.push_back(TimeSearch(word, run));
    bareTimes.push_back(Measure([&] { bare.Run(); }));
  }
  const TTime search = Median(searchTimes);
  const TTime walk = Median(bareTimes);

  std::printf("  keys walked        %llu (search published %lld)\n", static_cast<unsigned long long>(keys),
              static_cast<long long>(run.KeysSeen));
  std::printf("  hits               %zu%s\n", run.Hits, run.Truncated ? " (truncated)" : "");
  std::printf("  SearchRegistry     %.2f s wall, %.2f s CPU (%.0f keys/s)\n", search.Wall, search.Cpu,
              keys / search.Wall);
  std::printf("  bare walk          %.2f s wall, %.2f s CPU (%.0f keys/s)\n", walk.Wall, walk.Cpu,
              keys / walk.Wall);
  std::printf("  ratio              %.2f wall, %.2f CPU (target <= 1.5 wall)\n", search.Wall / walk.Wall,
              search.Cpu / walk.Cpu);
  return 0;
}
