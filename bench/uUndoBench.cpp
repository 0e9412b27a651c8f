// The undo against the comparison it starts with, on the 500,000-row benchmark pair
// (bench/uBenchSnapshots.h, the shape the report's largest page uses): the undo (comparison,
// noise filter, the snapshots' rows looked up, the live registry read for the guard and the
// backup, both files written) should cost at most 1.3 times the comparison alone. The live
// registry is the in-memory one, holding the newer snapshot's state of every key the
// comparison's registry rows name, so that every guard reads real data. Measured for the
// visible rows and, with --all, for every registry row (the pair's added keys are all in a
// user hive that the comparer hides as a duplicate view).
//
//   bench_undo [REPETITIONS]
//
// Prints the best time of each, the ratios, and what the undo file holds (for the --all run).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "bench/uBenchSnapshots.h"
#include "compare/uCompareRows.h"
#include "compare/uNoiseFilter.h"
#include "model/uUtil.h"
#include "platform/memory/uMemRegistry.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"
#include "platform/uRegistryApi.h"
#include "platform/uUnicode.h"
#include "snapshot/uSnapshotStore.h"
#include "undo/uStoredRegData.h"
#include "undo/uUndo.h"

namespace {

using namespace hx;

double BestSeconds(int repetitions, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Bytes that a capture would have shown as the stored text.
std::vector<uint8_t> BytesOf(uint32_t type, const std::string& text) {
  TStoredRegData data = StoredRegDataBytes(type, text);
  if (data.Doubt.empty()) return data.Bytes;
  std::vector<uint8_t> bytes;
  for (char16_t unit : Utf8ToUtf16(text) + u'\0') {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// The newer snapshot's keys that the registry rows name, with their values, into the registry.
void LoadLiveRegistry(const std::string& newer, const TCompareRows& rows, TMemRegistry& live) {
  std::set<std::string> keys;
  for (std::size_t i = 0; i < rows.Count(); ++i) {
    if (rows.Category(i) != dcRegistry) continue;
    const std::string item(rows.Item(i));
    keys.insert(rows.DetailType(i) == "Key" ? item : item.substr(0, item.rfind('\\')));
  }
  TSqliteConnection conn = OpenSnapshotReadOnly(newer);
  TSqliteStatement id = conn.Prepare("SELECT id FROM reg_keys WHERE path = :path");
  TSqliteStatement values = conn.Prepare("SELECT name, vtype, data FROM reg_values WHERE key_id = :key");
  for (const std::string& key : keys) {
    id.Reset();
    id.BindText(1, key);
    if (!id.Step()) continue;  // removed since the older snapshot
    live.AddKey(key);
    values.Reset();
    values.BindInt64(1, id.ColumnInt64(0));
    while (values.Step()) {
      const auto type = static_cast<uint32_t>(values.ColumnInt64(1));
      live.SetValueBytes(key, values.ColumnText(0), type, BytesOf(type, values.ColumnText(2)));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  TMemRegistry live;
  TMemSystemFacts facts;
  facts.Env["COMPUTERNAME"] = "BENCH";
  TPlatformOverride use(&live, nullptr, &facts);

  const bench::TBenchSnapshotPair pair =
      bench::BenchSnapshots(bench::BenchSnapshotFolder(), {1000000, 100000, 10, 20000, 12});
  TSnapshotMeta older, newer;
  older.FilePath = pair.Older;
  newer.FilePath = pair.Newer;
  older.ComputerName = newer.ComputerName = "BENCH";
  const TNoiseFilter noise;

  TCompareRows rows;
  bool truncated = false;
  CompareSnapshotsIntoRows(pair.Older, pair.Newer, noise, 0, rows, truncated);
  std::size_t registryRows = 0;
  for (std::size_t i = 0; i < rows.Count(); ++i) registryRows += rows.Category(i) == dcRegistry;
  LoadLiveRegistry(pair.Newer, rows, live);
  const std::string folder = (std::filesystem::temp_directory_path() / "halvexa-bench-undo").string();
  std::filesystem::create_directories(folder);
  const TUndoFileNames files = UndoFilePair(folder + "/Bench");

  const double compare = BestSeconds(repetitions, [&] {
    TCompareRows again;
    bool cut = false;
    CompareSnapshotsIntoRows(pair.Older, pair.Newer, noise, 0, again, cut);
  });
  std::printf("comparison: %zu rows (%zu registry), best of %d: %.3f s\n", rows.Count(), registryRows, repetitions,
              compare);
  TUndoResult result;
  for (const bool all : {false, true}) {
    const double undo =
        BestSeconds(repetitions, [&] { result = UndoComparison(older, newer, noise, all, files, true, nullptr); });
    std::printf("undo%s: %s best of %d: %.3f s\n", all ? " --all" : "", UndoCountsText(result.Counts).c_str(),
                repetitions, undo);
    std::printf("undo%s / comparison: %.2f (target <= 1.30)\n", all ? " --all" : "", undo / compare);
  }
  // Why entries were left out, by reason (the text after "because", up to its first colon).
  std::map<std::string, int> reasons;
  for (std::size_t at = 0; (at = result.Listing.find("; Left out: ", at)) != std::string::npos; ++at) {
    const std::size_t end = result.Listing.find("\r\n", at);
    const std::size_t because = result.Listing.find(" because ", at);
    if (because == std::string::npos || because > end) continue;
    const std::string reason = result.Listing.substr(because + 9, end - because - 9);
    ++reasons[reason.substr(0, reason.find(':'))];
  }
  for (const auto& [reason, count] : reasons) std::printf("  left out %d: %s\n", count, reason.c_str());
  std::filesystem::remove_all(folder);
  return 0;
}
