// The Compare window on 500,000 rows of a real comparison (two generated snapshots, compared
// with the window's row limit, classified and sorted as the main window does), each figure
// against its nearest bare equivalent in the same run:
// - the first showing (tree, list fill, paint) and the refill after one letter typed into the
//   search box, against a loop that applies the same filter test to the same rows;
// - a page down and a jump to the end, against the same window holding 30 rows;
// - the private bytes the window adds with its rows, visible list and tree, against 1.3 times
//   the rows' texts plus 48 bytes a row.
//
// Needs a display (DISPLAY with Xvfb under Wine). Usage: bench_compare_window.exe
#include <windows.h>
#include <psapi.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/uBenchSnapshots.h"
#include "bench/wine/uBenchTiming.h"
#include "compare/uCompareModel.h"
#include "compare/uNoiseFilter.h"
#include "compare/uSnapshotDiff.h"
#include "compare/window/uCompare.h"
#include "gui/uApplication.h"

namespace {

using hx::bench::Median;
using hx::bench::Milliseconds;

constexpr int kRepetitions = 5;
constexpr int kPages = 50;

int64_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  // Wine leaves PrivateUsage at 0; the commit charge is the same figure there.
  return static_cast<int64_t>(counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage);
}

void Repaint(hx::gui::TWinControl& control) {
  ::RedrawWindow(control.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The filter test of one fill over every row, nothing kept.
int64_t BareLoop(const hx::TCompareRows& rows, const hx::TCompareFilter& filter) {
  hx::TRowSearch search(filter.SearchText);
  int64_t passed = 0;
  for (std::size_t i = 0; i < rows.Count(); ++i)
    if (hx::AdmittedBySwitch(rows, i, filter.HideBackground) && hx::PassesNodeAndKind(rows, i, filter) &&
        search.Matches(rows, i))
      ++passed;
  return passed;
}

std::unique_ptr<hx::TfrmCompare> MakeForm(hx::TDiffRowList&& rows, bool truncated, const hx::TSnapshotMeta& a,
                                          const hx::TSnapshotMeta& b, const std::string& ignoreList) {
  auto form = std::make_unique<hx::TfrmCompare>(nullptr, ignoreList);
  form->SetSnapshotA(&a);
  form->SetSnapshotB(&b);
  form->SetComparison(std::move(rows), truncated);
  return form;
}

}  // namespace

int main() {
  hx::gui::Application().Initialize();
  // The limit message would wait for a click.
  hx::gui::Application().Dialogs().Message = [](const hx::gui::TMessageRequest&) { return hx::gui::mrOk; };
  hx::bench::TBenchSnapshotShape shape;
  shape.Files = 500000;
  shape.Keys = 20000;
  shape.ValuesPerKey = 10;
  shape.Objects = 2000;
  shape.ChangeEvery = 4;
  std::printf("compare window: making or finding the snapshot pair...\n");
  std::fflush(stdout);
  const hx::bench::TBenchSnapshotPair pair = hx::bench::BenchSnapshots(hx::bench::BenchSnapshotFolder(), shape);
  const std::string ignoreList = hx::bench::BenchSnapshotFolder() + "\\no-ignore-list.txt";
  hx::TSnapshotMeta a, b;
  a.Name = "older";
  b.Name = "newer";

  // The window's rows come straight from the comparer into its store, as the main window hands
  // them over; the private bytes are read before the comparison and after the first showing.
  // A comparison run once before, so that the figure counts what the rows keep, not what the
  // comparer's first run left behind.
  hx::CompareSnapshotsToSink(pair.Older, pair.Newer, [](hx::TDiffRow&) {});
  const int64_t bytesBefore = PrivateBytes();
  hx::TCompareRows store;
  bool truncated = false;
  const hx::TNoiseFilter noise(ignoreList);
  hx::CompareSnapshotsIntoRows(pair.Older, pair.Newer, noise, hx::kCompareRowLimit, store, truncated);
  const std::size_t rowCount = store.Count();
  int64_t textBytes = 0;
  for (std::size_t i = 0; i < store.Count(); ++i)
    textBytes += static_cast<int64_t>(store.GroupKey(i).size() + store.GroupLabel(i).size() + store.Item(i).size() +
                                      store.DetailType(i).size() + store.OldValue(i).size() +
                                      store.NewValue(i).size() + store.HideNote(i).size());
  auto firstRows = [&] {
    hx::TDiffRowList few;
    for (std::size_t i = 0; i < 30 && i < store.Count(); ++i) few.push_back(std::make_unique<hx::TDiffRow>(store.Row(i)));
    return few;
  };
  // The first window of the process pays for fonts and classes: one is shown and dropped first.
  MakeForm(firstRows(), false, a, b, ignoreList)->Show();
  std::unique_ptr<hx::TfrmCompare> small = MakeForm(firstRows(), false, a, b, ignoreList);
  const double showFewMs = Milliseconds([&] {
    small->Show();
    Repaint(*small);
  });
  small->Hide();

  // The first showing, once: it happens once in a window's life.
  auto form = std::make_unique<hx::TfrmCompare>(nullptr, ignoreList);
  form->SetSnapshotA(&a);
  form->SetSnapshotB(&b);
  form->SetComparison(std::move(store), truncated);
  const double showMs = Milliseconds([&] {
    form->Show();
    Repaint(*form);
  });
  const int64_t bytesHeld = PrivateBytes() - bytesBefore;
  hx::TCompareFilter filter;  // what the window starts with: the switch on, nothing else
  std::vector<double> bareAll, bareSearch, refill, page, end, pageFew;
  int64_t passedSearch = 0;
  for (int r = 0; r < kRepetitions; ++r) {
    bareAll.push_back(Milliseconds([&] { BareLoop(form->Rows(), filter); }));
    hx::TCompareFilter searching = filter;
    searching.SearchText = "e";
    bareSearch.push_back(Milliseconds([&] { passedSearch = BareLoop(form->Rows(), searching); }));
    form->SearchEdit().SetText("");
    refill.push_back(Milliseconds([&] {
      form->SearchEdit().SetText("e");
      Repaint(form->Grid());
    }));
    form->Grid().SetTopRow(1);
    Repaint(form->Grid());
    page.push_back(Milliseconds([&] {
                     for (int p = 0; p < kPages; ++p) {
                       ::SendMessageW(form->Grid().Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
                       ::UpdateWindow(form->Grid().Handle());
                     }
                   }) /
                   kPages);
    end.push_back(Milliseconds([&] {
      ::SendMessageW(form->Grid().Handle(), WM_VSCROLL, SB_BOTTOM, 0);
      ::UpdateWindow(form->Grid().Handle());
    }));
  }
  form->Hide();

  small->Show();
  Repaint(*small);
  // 30 rows scroll by one page and back: the same scrolling and drawing of a full page.
  for (int r = 0; r < kRepetitions; ++r)
    pageFew.push_back(Milliseconds([&] {
                        for (int p = 0; p < kPages; ++p) {
                          ::SendMessageW(small->Grid().Handle(), WM_VSCROLL, p % 2 ? SB_TOP : SB_PAGEDOWN, 0);
                          ::UpdateWindow(small->Grid().Handle());
                        }
                      }) /
                      kPages);

  // What the same rows cost as a list of TDiffRow, for comparison (measured last: its freed
  // memory stays with the heap).
  const int64_t bytesBeforeList = PrivateBytes();
  int64_t bytesAsList = 0;
  {
    hx::TDiffRowList rows;
    bool listTruncated = false;
    hx::CompareSnapshots(pair.Older, pair.Newer, rows, hx::kCompareRowLimit, listTruncated, {}, {});
    bytesAsList = PrivateBytes() - bytesBeforeList;
  }

  const double bareAllMs = Median(bareAll), bareSearchMs = Median(bareSearch), fewMs = Median(pageFew);
  const double budget = 1.3 * static_cast<double>(textBytes) + 48.0 * static_cast<double>(rowCount);
  std::printf("compare window: %zu rows%s, %lld bytes of text, median of %d runs\n", rowCount,
              truncated ? " (the limit)" : "", static_cast<long long>(textBytes), kRepetitions);
  std::printf("  first showing (tree, fill, paint):  %8.2f ms  with 30 rows %.2f ms: ratio %.2f; bare filter loop "
              "%.2f ms\n",
              showMs, showFewMs, showMs / showFewMs, bareAllMs);
  std::printf("  refill after typing \"e\" + paint:    %8.2f ms  bare filter loop %8.2f ms  ratio %.2f (%lld rows)\n",
              Median(refill), bareSearchMs, Median(refill) / bareSearchMs, static_cast<long long>(passedSearch));
  std::printf("  page down + repaint:                %8.2f ms  30-row window page %.2f ms  ratio %.2f\n",
              Median(page), fewMs, Median(page) / fewMs);
  std::printf("  jump to the end + repaint:          %8.2f ms  ratio %.2f\n", Median(end), Median(end) / fewMs);
  std::printf("  private bytes held by the window %.1f MB (its store's own count %.1f MB), budget %.1f MB: ratio %.2f; "
              "the same rows as a TDiffRow list %.1f MB\n",
              bytesHeld / 1048576.0,
              (form->Rows().BytesHeld() + form->View().BytesHeld()) / 1048576.0, budget / 1048576.0,
              static_cast<double>(bytesHeld) / budget, bytesAsList / 1048576.0);
  return 0;
}
