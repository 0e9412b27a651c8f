// The main window's two costs that grow with the user's data, each against its bare core in the
// same run:
// - RefreshList on a folder of 500 snapshot files (three computers), against ListSnapshots of
//   the same folder alone;
// - RunCompare of a pair that gives 500,000 rows (the Compare window's limit), from the call until
//   the Compare window is shown with everything in it painted, against CompareSnapshots,
//   TNoiseFilter::ClassifyAll and SortDiffRows run bare on the same pair.
// The window runs with profile folders of its own below the benchmarks' folder.
//
// Needs a display (DISPLAY with Xvfb under Wine). Usage: bench_main_window.exe
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/uMainWindow.h"
#include "bench/uBenchSnapshots.h"
#include "bench/wine/uBenchSnapshotFolder.h"
#include "bench/wine/uBenchTiming.h"
#include "compare/uDiffSort.h"
#include "compare/uNoiseFilter.h"
#include "compare/uSnapshotDiff.h"
#include "compare/window/uCompare.h"
#include "snapshot/uSnapshotStore.h"
#include "ui/uUiGdiplus.h"
#include "gui/uApplication.h"

namespace {

using hx::bench::Median;
using hx::bench::Milliseconds;
using hx::bench::TClock;

constexpr int kRefreshRepetitions = 9;
constexpr int kCompareRepetitions = 3;

void Repaint(HWND window) { ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

// Neither the window nor any window inside it waits to be painted.
bool Painted(HWND window) {
  if (::GetUpdateRect(window, nullptr, FALSE)) return false;
  bool painted = true;
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE)) {
          *reinterpret_cast<bool*>(data) = false;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&painted));
  return painted;
}

// Set while RunCompare runs: a thread timer, dispatched by whichever modal loop is running,
// stops the clock once the Compare window is loaded and painted, and closes it.
TClock::time_point gShown;
bool gSeen = false;

void CALLBACK WatchForCompareWindow(HWND, UINT, UINT_PTR, DWORD) {
  if (gSeen) return;
  for (hx::gui::TForm* form : hx::gui::Application().Forms()) {
    auto* compare = dynamic_cast<hx::TfrmCompare*>(form);
    if (!compare || !compare->HandleAllocated() || !::IsWindowVisible(compare->Handle()) || !compare->Loaded() ||
        !Painted(compare->Handle()))
      continue;
    gShown = TClock::now();
    gSeen = true;
    compare->SetModalResult(hx::gui::mrCancel);
  }
}

void SetVariable(const wchar_t* name, const std::filesystem::path& value) {
  std::filesystem::create_directories(value);
  ::SetEnvironmentVariableW(name, value.wstring().c_str());
}

}  // namespace

int main() {
  hx::TGdiplusSession gdiplus;
  hx::gui::Application().Initialize();
  hx::gui::Application().SetTitle("Halvexa");
  // The row limit's message would wait for a click.
  hx::gui::Application().Dialogs().Message = [](const hx::gui::TMessageRequest&) { return hx::gui::mrOk; };
  const std::filesystem::path profile = std::filesystem::path(hx::bench::BenchSnapshotFolder()) / "main-window-profile";
  std::filesystem::remove_all(profile);
  SetVariable(L"LOCALAPPDATA", profile / "Local");
  SetVariable(L"USERPROFILE", profile / "User");

  const std::string folder = hx::bench::BenchSnapshotFolderOf(500);
  hx::SetSnapshotFolder(folder);
  hx::TfrmMain main;
  main.Show();
  Repaint(main.Handle());
  // The first listing reads every file from the disk; both sides below read them warm.
  hx::ListSnapshots(folder + "\\", nullptr);

  std::vector<double> bare, refresh, refreshPainted;
  std::size_t listed = 0;
  for (int r = 0; r < kRefreshRepetitions; ++r) {
    bare.push_back(Milliseconds([&] { listed = hx::ListSnapshots(folder + "\\", nullptr).size(); }));
    refresh.push_back(Milliseconds([&] { main.RefreshList(); }));
    refreshPainted.push_back(Milliseconds([&] {
      main.RefreshList();
      ::UpdateWindow(main.Handle());
      Repaint(main.SnapshotsList().Handle());
    }));
  }
  const double bareMs = Median(bare), refreshMs = Median(refresh), paintedMs = Median(refreshPainted);
  std::printf("main window: RefreshList on %zu snapshot files (%zu listed), median of %d runs\n",
              static_cast<std::size_t>(500), main.Snapshots().size(), kRefreshRepetitions);
  std::printf("  ListSnapshots alone:             %8.2f ms (%zu)\n", bareMs, listed);
  std::printf("  RefreshList:                     %8.2f ms  ratio %.2f (target 1.20)\n", refreshMs, refreshMs / bareMs);
  std::printf("  RefreshList + painting the list: %8.2f ms  ratio %.2f\n", paintedMs, paintedMs / bareMs);
  std::fflush(stdout);

  hx::bench::TBenchSnapshotShape shape;
  shape.Files = 500000;
  shape.Keys = 20000;
  shape.ValuesPerKey = 10;
  shape.Objects = 2000;
  shape.ChangeEvery = 4;
  const hx::bench::TBenchSnapshotPair pair = hx::bench::BenchSnapshots(hx::bench::BenchSnapshotFolder(), shape);
  const std::unique_ptr<hx::TSnapshotMeta> older = hx::ReadSnapshotMeta(pair.Older);
  const std::unique_ptr<hx::TSnapshotMeta> newer = hx::ReadSnapshotMeta(pair.Newer);
  const std::string ignoreList = hx::IgnoreListPath();
  // Once before, so that neither side pays for the files' first reading.
  hx::CompareSnapshotsToSink(pair.Older, pair.Newer, [](hx::TDiffRow&) {});

  std::vector<double> bareCompare, runCompare;
  std::size_t rows = 0;
  bool truncated = false;
  for (int r = 0; r < kCompareRepetitions; ++r) {
    bareCompare.push_back(Milliseconds([&] {
      hx::TDiffRowList list;
      hx::CompareSnapshots(pair.Older, pair.Newer, list, hx::kCompareRowLimit, truncated, {}, {});
      hx::TNoiseFilter(ignoreList).ClassifyAll(list);
      hx::SortDiffRows(list);
      rows = list.size();
    }));
    gSeen = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, WatchForCompareWindow);
    const TClock::time_point start = TClock::now();
    main.RunCompare(*older, *newer);
    ::KillTimer(nullptr, timer);
    if (!gSeen) {
      std::printf("main window: RunCompare showed no Compare window\n");
      return 1;
    }
    runCompare.push_back(std::chrono::duration<double, std::milli>(gShown - start).count());
  }
  const double bareCompareMs = Median(bareCompare), runCompareMs = Median(runCompare);
  std::printf("main window: RunCompare on a pair of %zu rows%s, median of %d runs\n", rows,
              truncated ? " (the limit)" : "", kCompareRepetitions);
  std::printf("  CompareSnapshots + ClassifyAll + SortDiffRows bare: %9.1f ms\n", bareCompareMs);
  std::printf("  RunCompare until the Compare window is painted:     %9.1f ms  ratio %.2f (target 1.15)\n",
              runCompareMs, runCompareMs / bareCompareMs);
  return 0;
}
