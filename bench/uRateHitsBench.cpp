// The rating pass after a registry search, over 2,000 hits on an in-memory machine shaped like a
// well-used PC after an uninstall: a few thousand registered classes, a hundred and fifty
// installed programs, and hits spread over settings keys, file references, Windows' history,
// COM classes, firewall rules and services. Some files the hits name are gone, so the scan for
// related classes runs too.
//
//   bench_rate_hits [--benchmark_repetitions=N]
//
// Prints the time per hit of RateHits (hits are rebuilt outside the timed part).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory/uMemFileSystem.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"
#include "regfind/uHitRater.h"

namespace {

using namespace hx;

// Times RateHits on a synthetic machine instead of running a search. TBenchMachine fills an
// in-memory registry and file system and records a matching TRegHit for each item a search for
// FooCorp would report. BM_RateHits installs that machine through TPlatformOverride, then gives
// RateHits a new copy of the hits in each iteration. The machine is built once, before the loop,
// and its contents depend on loop indices alone, so runs are comparable.
constexpr int kHits = 2000;
constexpr int kClasses = 3000;
constexpr int kPrograms = 150;

const std::string kClsid = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID";
const std::string kUninstall = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kFooFolder = "C:\\Program Files\\FooCorp";

// Pads to at least four digits: Numbered("mod", 7) gives mod0007. snprintf cuts the result at 63
// characters, so stems must stay short.
std::string Numbered(const char* stem, int n) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%04d", stem, n);
  return buffer;
}

// The prefix keeps the generated families apart for equal n: A for registered classes, B for
// uninstall entries, F for classes that are hits. ClassId("A", 255) starts with {A00FF-.
std::string ClassId(const char* prefix, int n) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "{%s%04X-0000-4000-8000-00AA00BB00CC}", prefix, n);
  return buffer;
}

struct TBenchMachine {
  TMemRegistry Reg;
  TMemFileSystem Fs;
  TMemSystemFacts Sys;
  std::vector<TRegHit> Hits;  // as the search leaves them; copied for every run

  TBenchMachine() {
    Fs.AddDrive("C:\\");
    Fs.AddFolder("C:\\Windows\\System32");
    Sys.WindowsDir = "C:\\Windows";
    Sys.Env = {{"SystemRoot", "C:\\Windows"}, {"ProgramFiles", "C:\\Program Files"}};
    // Bit 0 stands for A:, so bit 2 is C:, the one drive added to Fs.
    Sys.DriveMask = 1u << 2;
    Sys.DosDevices = {{"C:", "\\Device\\HarddiskVolume3"}};
    // Classes share 40 vendor folders, 75 to each; class 45 is served by Vendor0005\part0045.dll.
    // Every server file is added to Fs, so these classes are intact background.
    for (int i = 0; i < kClasses; ++i) {
      const std::string vendor = "C:\\Program Files\\" + Numbered("Vendor", i % 40);
      const std::string server = vendor + "\\" + Numbered("part", i) + ".dll";
      Fs.AddFile(server);
      Reg.SetStringValue(kClsid + "\\" + ClassId("A", i), "", Numbered("Vendor component ", i));
      Reg.SetStringValue(kClsid + "\\" + ClassId("A", i) + "\\InprocServer32", "", server);
    }
    // The programs reuse the vendor folders of the classes. None is named FooCorp or installed in
    // its folder, so no uninstall entry claims the hits' files.
    for (int i = 0; i < kPrograms; ++i) {
      const std::string entry = kUninstall + "\\" + ClassId("B", i);
      Reg.SetStringValue(entry, "DisplayName", Numbered("Program ", i));
      Reg.SetStringValue(entry, "Publisher", Numbered("Vendor", i % 40));
      Reg.SetStringValue(entry, "InstallLocation", "C:\\Program Files\\" + Numbered("Vendor", i % 40));
    }
    // The one file that exists below kFooFolder. AddHit relies on it for the references that still
    // resolve.
    Fs.AddFile(kFooFolder + "\\kept\\launcher.exe");
    for (int i = 0; i < kHits; ++i) AddHit(i);
  }

  void AddKeyHit(const std::string& path) {
    Reg.AddKey(path);
    TRegHit hit;
    hit.Kind = hkKey;
    hit.KeyPath = path;
    hit.MatchedIn = "Key name";
    Hits.push_back(hit);
  }

  // Writes the value before recording it, so the hit and the registry agree on name, type and
  // data. An empty name means the key's default value.
  void AddValueHit(const std::string& key, const std::string& name, const std::string& data) {
    Reg.SetStringValue(key, name, data);
    TRegHit hit;
    hit.Kind = hkValue;
    hit.KeyPath = key;
    hit.ValueName = name;
    hit.ValueType = kRegSz;
    hit.DataText = data;
    hit.MatchedIn = "Data";
    Hits.push_back(hit);
  }

  void AddHit(int i) {
    // One index in three names the launcher that exists; the others name a DLL that is never added
    // to Fs. So 6 gives kept\launcher.exe and 7 gives bin\mod0007.dll, which is missing.
    const std::string file =
        kFooFolder + (i % 3 == 0 ? "\\kept\\launcher.exe" : "\\bin\\" + Numbered("mod", i) + ".dll");
    // The remainder sets the mix of the 2,000 hits: 500 settings keys, 500 file references, 300
    // history values, 300 COM servers, 200 firewall rules and 200 service keys.
    switch (i % 20) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: {
        // A settings key with a small tree of values below it.
        const std::string key = "HKEY_CURRENT_USER\\Software\\" + Numbered("FooCorp", i);
        for (int level = 0; level < 3; ++level) {
          const std::string sub = key + "\\" + Numbered("Level", level);
          Reg.SetStringValue(sub, "Folder", kFooFolder + "\\" + Numbered("data", level));
          Reg.SetDwordValue(sub, "Flags", 1);
        }
        AddKeyHit(key);
        break;
      }
      case 5:
      case 6:
      case 7:
      case 8:
      case 9:
        // The indices that get here fall on 25 different Tool keys, so each key collects 20 Recent
        // values.
        AddValueHit("HKEY_CURRENT_USER\\Software\\Vendor\\" + Numbered("Tool", i % 50), Numbered("Recent", i),
                    "\"" + file + "\" /run");
        break;
      case 10:
      case 11:
      case 12:
        // Here the path is the value's name and not its data. Indices divisible by 3 all give the
        // launcher's path, so several hits share one registry value.
        AddValueHit(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\"
            "{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}\\Count",
            file, "01 00 00 00");
        break;
      case 13:
      case 14:
      case 15: {
        // The hit is the default value of InprocServer32, one level below the class; the class's
        // own name is written to the registry but not recorded as a hit.
        const std::string classKey = kClsid + "\\" + ClassId("F", i);
        Reg.SetStringValue(classKey, "", Numbered("FooCorp class ", i));
        AddValueHit(classKey + "\\InprocServer32", "", file);
        break;
      }
      case 16:
      case 17:
        AddValueHit(
            "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\"
            "FirewallPolicy\\FirewallRules",
            Numbered("{Rule", i) + "}", "v2.30|Action=Allow|Dir=In|App=" + file + "|Name=FooCorp|");
        break;
      default:
        AddKeyHit("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\" + Numbered("FooCorpSvc", i));
        break;
    }
  }
};

// Has to fit the hand-made hits: each contains FooCorp in its key, value name or data, and all lie
// under the local machine or current user root.
TRegSearchOptions FooCorpOptions() {
  TRegSearchOptions options;
  options.Text = "FooCorp";
  options.InKeys = options.InValueNames = options.InData = true;
  options.Roots = {rsLocalMachine, rsCurrentUser, rsOtherUsers};
  return options;
}

void BM_RateHits(benchmark::State& state) {
  TBenchMachine machine;
  // Holds pointers into machine, so it is declared after it and destroyed first.
  TPlatformOverride platform(&machine.Reg, &machine.Fs, &machine.Sys);
  const TRegSearchOptions options = FooCorpOptions();
  std::size_t rated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TRegHitList hits;
    hits.reserve(machine.Hits.size());
    // Copies the hits themselves, not just pointers, so whatever rating changes in one iteration
    // cannot reach machine.Hits or the next iteration.
    for (const TRegHit& hit : machine.Hits) hits.push_back(std::make_unique<TRegHit>(hit));
    state.ResumeTiming();
    RateHits(options, hits, nullptr);
    rated = hits.size();
    benchmark::DoNotOptimize(hits.data());
  }
  // Seconds per hit of the search, printed with an SI suffix (u, m).
  state.counters["per_hit"] =
      benchmark::Counter(double(kHits), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The list's size after the last rating. per_hit divides by kHits instead, so its meaning stays
  // the same if the list changes length: 10 ms per iteration is 5 us per hit.
  state.counters["hits_after"] = double(rated);
}
BENCHMARK(BM_RateHits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
