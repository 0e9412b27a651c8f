// The file scanner against the nearest thing to the physical limit: a bare walk that makes only
// the listing calls the scanner makes (FindFirstFileExW with the basic information level and
// large fetches under the \\?\ prefix, FindNextFileW, FindClose), over the same tree in the same
// run. The scanner writes into a real snapshot file, Finish included. A third figure, the same
// rows written by the builder without any walk, tells the database's share from the walk's.
//
// Usage: bench_file_walk.exe TREE_FOLDER [SNAPSHOT_FOLDER [scan|bare COUNT]]
// The last form makes only that walk, COUNT times, for a profiler to watch.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "bench/wine/uBenchTiming.h"
#include "capture/uScanFiles.h"
#include "model/uModels.h"
#include "platform/win32/uWin32Handles.h"
#include "platform/win32/uWin32Text.h"
#include "snapshot/uSnapshotBuilder.h"

namespace {

using hx::bench::Median;

constexpr int kRepetitions = 3;

struct TRow {
  std::string Path;
  bool IsDir;
  int64_t Size;
  int64_t Time;
  uint32_t Attributes;
};

// Depth-first like the scanner; keeps nothing unless rows is given.
void BareWalk(const std::wstring& folder, int64_t& entries, std::vector<TRow>* rows) {
  WIN32_FIND_DATAW found;
  hx::UniqueFindHandle find(::FindFirstFileExW((L"\\\\?\\" + folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return;
  do {
    const wchar_t* name = found.cFileName;
    if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
    ++entries;
    const std::wstring path = folder + L"\\" + name;
    const bool isDir = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (rows) {
      rows->push_back({hx::Narrow(path), isDir,
                       isDir ? 0 : static_cast<int64_t>(uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow),
                       static_cast<int64_t>(uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32 |
                                            found.ftLastWriteTime.dwLowDateTime),
                       found.dwFileAttributes});
    }
    if (isDir && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) BareWalk(path, entries, rows);
  } while (::FindNextFileW(find.get(), &found));
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int64_t ScanIntoSnapshot(const std::string& tree, const std::string& target) {
  hx::TSnapshotScope scope;
  scope.Drives = {tree};
  hx::TSnapshotBuilder builder(target, "bench", &scope);
  builder.Open();
  // Leaves the snapshot folder out as the engine does, so the exclusion test is part of the figure.
  hx::ScanFiles(builder, scope.Drives, {target.substr(0, target.rfind('\\'))}, {}, {});
  hx::TSnapshotMeta meta;
  builder.Finish(meta);
  ::DeleteFileW(hx::Widen(target).c_str());
  return meta.FileCount + meta.FolderCount;
}

void WriteRows(const std::vector<TRow>& rows, const std::string& target) {
  hx::TSnapshotScope scope;
  hx::TSnapshotBuilder builder(target, "bench", &scope);
  builder.Open();
  for (const TRow& row : rows) builder.AddFile(row.Path, row.IsDir, row.Size, row.Time, row.Attributes);
  hx::TSnapshotMeta meta;
  builder.Finish(meta);
  ::DeleteFileW(hx::Widen(target).c_str());
}

std::string TempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  std::wstring path(buffer, length);
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return hx::Narrow(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TREE_FOLDER [SNAPSHOT_FOLDER]\n", argv[0]);
    return 2;
  }
  try {
    std::string tree = argv[1];
    while (tree.size() > 3 && tree.back() == '\\') tree.pop_back();
    const std::wstring wideTree = hx::Widen(tree);
    const std::string target =
        (argc > 2 && argv[2][0] ? std::string(argv[2]) : TempFolder()) + "\\bench_file_walk.hxsnap";
    if (argc > 4) {
      const bool scanOnly = std::string(argv[3]) == "scan";
      for (int i = 0, count = std::max(1, std::atoi(argv[4])); i < count; ++i) {
        int64_t walked = 0;
        const double seconds = Seconds([&] {
          if (scanOnly)
            walked = ScanIntoSnapshot(tree, target);
          else
            BareWalk(wideTree, walked, nullptr);
        });
        std::printf("%s: %.3f s, %lld entries\n", argv[3], seconds, static_cast<long long>(walked));
      }
      return 0;
    }

    int64_t entries = 0;
    std::vector<TRow> rows;
    BareWalk(wideTree, entries, &rows);
    if (entries == 0) {
      std::fprintf(stderr, "bench_file_walk: %s holds nothing\n", tree.c_str());
      return 1;
    }
    int64_t recorded = ScanIntoSnapshot(tree, target);  // warm both once

    std::vector<double> bare, scan, write;
    for (int i = 0; i < kRepetitions; ++i) {
      int64_t walked = 0;
      bare.push_back(Seconds([&] {
        ::GetFileAttributesW(wideTree.c_str());
        BareWalk(wideTree, walked, nullptr);
      }));
      scan.push_back(Seconds([&] { recorded = ScanIntoSnapshot(tree, target); }));
      write.push_back(Seconds([&] { WriteRows(rows, target); }));
    }
    const double bareMedian = Median(bare), scanMedian = Median(scan), writeMedian = Median(write);
    std::printf("file walk over %s: %lld entries listed, %lld rows recorded\n", tree.c_str(),
                static_cast<long long>(entries), static_cast<long long>(recorded));
    std::printf("  bare FindFirstFileExW walk   %8.3f s  (median of %d: %.3f %.3f %.3f)\n", bareMedian, kRepetitions,
                bare[0], bare[1], bare[2]);
    std::printf("  ScanFiles into a snapshot    %8.3f s  (median of %d: %.3f %.3f %.3f)\n", scanMedian, kRepetitions,
                scan[0], scan[1], scan[2]);
    std::printf("  the same rows, builder only  %8.3f s  (median of %d: %.3f %.3f %.3f)\n", writeMedian, kRepetitions,
                write[0], write[1], write[2]);
    // Each run's walk and scan are neighbours in time: their ratio suffers least from a drift
    // of the machine's speed.
    std::vector<double> ratios;
    for (int i = 0; i < kRepetitions; ++i) ratios.push_back(scan[i] / bare[i]);
    std::printf("  ratio ScanFiles / bare walk  %8.2f of the medians, %.2f the median of the runs' ratios "
                "(target 1.00 or less)\n",
                scanMedian / bareMedian, Median(ratios));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_file_walk: %s\n", error.what());
    return 1;
  }
}
