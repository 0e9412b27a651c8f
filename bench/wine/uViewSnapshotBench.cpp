// The View snapshot window's model on a snapshot of 1,000,000 files (the older snapshot of the
// comparison benchmarks, with its 1,000,000 registry values): switching to a category and
// refreshing it, against the snapshot browser's own Count plus LoadPage of the first page; and
// Next and Previous near the end of the files against the same near the start, with the old
// way (LoadPage at the last page's offset) beside them. Each figure is the median of several.
//
// The window itself is timed too: a click in the tree (the selection changing) until the grid
// has painted, against the same Count plus LoadPage.
//
// Needs a display (DISPLAY with Xvfb under Wine).
// Usage: bench_view_snapshot.exe [FOLDER]   (FOLDER: where the snapshots are kept)
#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/uBenchSnapshots.h"
#include "bench/wine/uBenchTiming.h"
#include "ui/uUiGdiplus.h"
#include "viewer/uViewSnapshotModel.h"
#include "viewer/window/uViewSnapshot.h"
#include "gui/uApplication.h"
#include "snapshot/uSnapshotStore.h"

namespace {

using hx::bench::Median;
using hx::bench::Milliseconds;

constexpr int kRepetitions = 7;

void RefreshFigures(const std::string& path, hx::TViewCategory category, const char* search) {
  hx::TViewSnapshotModel model;
  model.Open(path);
  hx::TSnapshotBrowser browser(path);
  std::vector<double> window, bare;
  int64_t total = 0;
  for (int r = 0; r < kRepetitions; ++r) {
    // Another category in between, as a click in the tree comes from one.
    model.Refresh(category == hx::vcFiles ? hx::vcFolders : hx::vcFiles, "");
    window.push_back(Milliseconds([&] { model.Refresh(category, search); }));
    hx::TPageRows rows;
    bare.push_back(Milliseconds([&] {
      total = browser.Count(category, search);
      browser.LoadPage(category, search, 0, hx::kViewPageSize, rows);
    }));
  }
  std::printf("  %-16s %-13s %9lld rows: refresh %9.1f ms, Count + LoadPage %9.1f ms, ratio %.2f\n",
              hx::CategoryCaption(category).c_str(), *search ? search : "(none)", static_cast<long long>(total),
              Median(window), Median(bare), Median(window) / Median(bare));
}

void WindowFigures(const std::string& path, hx::TViewCategory category) {
  std::unique_ptr<hx::TSnapshotMeta> meta = hx::ReadSnapshotMeta(path);
  hx::TfrmViewSnapshot form(nullptr);
  form.SetSnapshot(*meta);
  form.Show();
  hx::gui::Application().ProcessMessages();
  hx::TSnapshotBrowser browser(path);
  std::vector<double> window, bare;
  for (int r = 0; r < kRepetitions; ++r) {
    form.Tree().SetSelected(form.CategoryNode(category == hx::vcFiles ? hx::vcFolders : hx::vcFiles));
    hx::gui::Application().ProcessMessages();
    window.push_back(Milliseconds([&] {
      form.Tree().SetSelected(form.CategoryNode(category));
      ::UpdateWindow(form.Grid().Handle());
    }));
    hx::TPageRows rows;
    bare.push_back(Milliseconds([&] {
      browser.Count(category, "");
      browser.LoadPage(category, "", 0, hx::kViewPageSize, rows);
    }));
  }
  std::printf("  window, %-16s click to painted grid %9.1f ms, Count + LoadPage %9.1f ms, ratio %.2f\n",
              hx::CategoryCaption(category).c_str(), Median(window), Median(bare), Median(window) / Median(bare));
}

void PagingFigures(const std::string& path, const char* search) {
  hx::TViewSnapshotModel model;
  model.Open(path);
  model.Refresh(hx::vcFiles, search);
  const int64_t pages = (model.TotalRows() + hx::kViewPageSize - 1) / hx::kViewPageSize;
  if (pages < 4) return;
  // Near the start: Next from page 1 to 2 and Previous back (page 0 is read by offset 0 anyway).
  model.NextPage();
  std::vector<double> nextStart, prevStart, nextEnd, prevEnd, offsetEnd;
  for (int r = 0; r < kRepetitions; ++r) {
    nextStart.push_back(Milliseconds([&] { model.NextPage(); }));
    prevStart.push_back(Milliseconds([&] { model.PreviousPage(); }));
  }
  const double walked = Milliseconds([&] {
    while (model.CanNext()) model.NextPage();
  });
  const int64_t walkedPages = pages - 2;
  for (int r = 0; r < kRepetitions; ++r) {
    prevEnd.push_back(Milliseconds([&] { model.PreviousPage(); }));
    nextEnd.push_back(Milliseconds([&] { model.NextPage(); }));
  }
  hx::TSnapshotBrowser browser(path);
  for (int r = 0; r < kRepetitions; ++r) {
    hx::TPageRows rows;
    offsetEnd.push_back(Milliseconds(
        [&] { browser.LoadPage(hx::vcFiles, search, (pages - 1) * hx::kViewPageSize, hx::kViewPageSize, rows); }));
  }
  std::printf("  files, search %-13s %lld pages (walked to the end at %.2f ms a page)\n", *search ? search : "(none)",
              static_cast<long long>(pages), walked / static_cast<double>(walkedPages));
  std::printf("    Next     at the start %8.2f ms, at the end %8.2f ms, ratio %.2f\n", Median(nextStart),
              Median(nextEnd), Median(nextEnd) / Median(nextStart));
  std::printf("    Previous at the start %8.2f ms, at the end %8.2f ms, ratio %.2f\n", Median(prevStart),
              Median(prevEnd), Median(prevEnd) / Median(prevStart));
  std::printf("    the last page by offset (as before): %8.2f ms\n", Median(offsetEnd));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : hx::bench::BenchSnapshotFolder();
  const std::string path = hx::bench::BenchSnapshots(folder).Older;
  std::printf("view snapshot: %s, median of %d runs\n", path.c_str(), kRepetitions);
  const struct {
    hx::TViewCategory Category;
    const char* Search;
  } refreshes[] = {
      {hx::vcFiles, ""},     {hx::vcFiles, "component_00"}, {hx::vcRegValues, ""}, {hx::vcRegValues, "tool3"},
      {hx::vcRegKeys, ""},   {hx::vcRegKeys, "Vendor01"},   {hx::vcPrograms, ""},  {hx::vcPrograms, "1"},
  };
  for (const auto& refresh : refreshes) RefreshFigures(path, refresh.Category, refresh.Search);
  {
    hx::TGdiplusSession gdiplus;
    hx::gui::Application().Initialize();
    for (hx::TViewCategory category : {hx::vcFiles, hx::vcRegValues, hx::vcRegKeys}) WindowFigures(path, category);
  }
  // The second search matches 40 % of the files, all of them in the first half of the order.
  for (const char* search : {"", "component_00"}) PagingFigures(path, search);
  return 0;
}
