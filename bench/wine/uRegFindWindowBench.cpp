// The Find in Registry window at its limit of 20,000 hits, each figure against its nearest bare
// equivalent in the same run:
// - filling the list (with its repaint) against inserting the same rows with their four
//   sub-items into a bare report list view with tick boxes;
// - Tick all then Untick all with the summary, against setting the same 20,000 ticks in the
//   bare list view;
// - a page down with its repaint at 20,000 hits against the same window holding 30 (there a page
//   down and a page back up, each scrolling nearly a full page), and the same for the bare list
//   view, which shows how much of that ratio is the list view's own.
//
// Needs a display (DISPLAY with Xvfb under Wine). Usage: bench_regfind_window.exe
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/wine/uBenchTiming.h"
#include "gui/uApplication.h"
#include "gui/uForm.h"
#include "gui/uListView.h"
#include "model/uUtil.h"
#include "regfind/uRegFindRules.h"
#include "regfind/uRegFindView.h"
#include "regfind/window/uRegFind.h"

namespace {

using hx::bench::Median;
using hx::bench::Milliseconds;

constexpr int kRepetitions = 5;
constexpr int kPages = 50;

void Repaint(hx::gui::TWinControl& control) {
  ::RedrawWindow(control.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Hits as a search for a vendor's name finds them: keys and values of all five ratings.
hx::TRegHitList MakeHits(int ACount) {
  hx::TRegHitList hits;
  for (int i = 0; i < ACount; ++i) {
    auto hit = std::make_unique<hx::TRegHit>();
    hit->Kind = i % 5 == 0 ? hx::hkKey : hx::hkValue;
    hit->KeyPath = hx::Format("HKEY_CURRENT_USER\\Software\\Contoso\\Product%d\\Settings\\Group%d", i / 40, i % 40);
    if (hit->Kind == hx::hkValue) {
      hit->ValueName = hx::Format("ContosoOption%d", i);
      hit->ValueType = 1;
      hit->DataText = hx::Format("C:\\Program Files\\Contoso\\Product%d\\bin\\contoso-helper-%d.exe", i / 40, i);
    }
    hit->MatchedIn = hit->Kind == hx::hkKey ? "Key name" : "Data";
    hit->LastWrite = {2026, 12, 1 + i % 28, i % 24, i % 60, 0, 0};
    hit->Rating = static_cast<hx::TRegRating>(i % 5);
    hit->Reason = "Points to a folder that no longer exists.";
    hit->Locked = i % 97 == 0;
    hit->Checked = hit->Rating == hx::rrLeftover && !hit->Locked;
    hits.push_back(std::move(hit));
  }
  hx::SortRegHits(hits);
  return hits;
}

hx::TRegHitList Copy(const hx::TRegHitList& AHits) {
  hx::TRegHitList copy;
  for (const auto& hit : AHits) copy.push_back(std::make_unique<hx::TRegHit>(*hit));
  return copy;
}

int TopRow(hx::gui::TListView& AList) {
  return static_cast<int>(::SendMessageW(AList.Handle(), LVM_GETTOPINDEX, 0, 0));
}

// Wine's list view ignores SB_TOP, so the way back to the top is the first row made visible.
void ScrollToTop(hx::gui::TListView& AList) {
  AList.EnsureVisible(0);
  ::UpdateWindow(AList.Handle());
}

// A page down and its repaint, averaged over APages; a list that cannot go further goes a page
// back up instead, which scrolls and redraws as much. A step that moved nothing would time an
// idle list and make the ratio meaningless: the run fails instead.
double PageMs(hx::gui::TListView& AList, bool AUpAndDown, int APages = kPages) {
  int idle = 0;
  const double ms = Milliseconds([&] {
                      for (int p = 0; p < APages; ++p) {
                        const int top = TopRow(AList);
                        ::SendMessageW(AList.Handle(), WM_VSCROLL, AUpAndDown && p % 2 ? SB_PAGEUP : SB_PAGEDOWN, 0);
                        ::UpdateWindow(AList.Handle());
                        if (TopRow(AList) == top) ++idle;
                      }
                    }) /
                    APages;
  if (idle > 0) {
    std::fprintf(stderr, "bench_regfind_window: %d of %d page steps did not scroll\n", idle, APages);
    std::exit(1);
  }
  return ms;
}

// Ten full pages down from the top: the same scrolling and drawing whatever the count, as long
// as the list holds more than eleven pages.
double TenPagesMs(hx::gui::TListView& AList) {
  ScrollToTop(AList);
  return PageMs(AList, false, 10);
}

}  // namespace

int main() {
  hx::gui::Application().Initialize();
  const int count = static_cast<int>(hx::kRegSearchHitLimit);
  const hx::TRegHitList hits = MakeHits(count);

  // The bare list: the window's columns, tick boxes and row height, nothing drawn of its own.
  hx::gui::TForm bareForm(nullptr);
  bareForm.SetClientSize(1180, 680);
  auto* bare = bareForm.Make<hx::gui::TListView>();
  bare->SetAlign(hx::gui::alClient);
  bare->SetCheckBoxes(true);
  bare->SetRowHeight(24);
  for (const char* column : {"Rating", "Key", "Value", "Data", "Changed"}) bare->AddColumn(column, 150);
  std::vector<std::vector<std::string>> texts;
  for (const auto& hit : hits)
    texts.push_back({hit->KeyPath, hx::HitValueColumn(*hit), hx::HitDataColumn(*hit), hx::HitChangedColumn(*hit)});
  bareForm.Show();

  // The first window of the process pays for fonts and classes: one is shown and dropped first.
  { hx::TfrmRegFind warm(nullptr); warm.Show(); warm.SetResults(MakeHits(30), "Contoso", hx::rseCompleted); }
  hx::TfrmRegFind form(nullptr);
  form.Show();

  std::vector<double> fill, bareFill, ticks, bareTicks;
  for (int r = 0; r < kRepetitions; ++r) {
    hx::TRegHitList copy = Copy(hits);
    fill.push_back(Milliseconds([&] {
      form.SetResults(std::move(copy), "Contoso", hx::rseTruncated);
      Repaint(form.List());
    }));
    bareFill.push_back(Milliseconds([&] {
      bare->BeginUpdate();
      bare->Clear();
      for (int i = 0; i < count; ++i) {
        const int row = bare->AddItem(hx::RatingCaption(hits[static_cast<std::size_t>(i)]->Rating),
                                      texts[static_cast<std::size_t>(i)]);
        if (hits[static_cast<std::size_t>(i)]->Checked) bare->SetChecked(row, true);
      }
      bare->EndUpdate();
      Repaint(*bare);
    }));
    ticks.push_back(Milliseconds([&] {
      form.TickAllButton().Click();
      Repaint(form.List());
      form.UntickAllButton().Click();
      Repaint(form.List());
    }));
    bareTicks.push_back(Milliseconds([&] {
      for (bool on : {true, false}) {
        bare->BeginUpdate();
        for (int i = 0; i < count; ++i) bare->SetChecked(i, on);
        bare->EndUpdate();
        Repaint(*bare);
      }
    }));
  }
  std::vector<double> page, pageFew, barePage, barePageFew;
  for (int r = 0; r < kRepetitions; ++r) {
    ScrollToTop(*bare);
    barePage.push_back(PageMs(*bare, false));
  }
  for (int r = 0; r < kRepetitions; ++r) {
    ScrollToTop(form.List());
    page.push_back(PageMs(form.List(), false));
  }
  std::vector<double> tenPages, tenPagesFew;
  for (int r = 0; r < kRepetitions; ++r) tenPages.push_back(TenPagesMs(form.List()));
  form.SetResults(MakeHits(300), "Contoso", hx::rseCompleted);
  Repaint(form.List());
  for (int r = 0; r < kRepetitions; ++r) tenPagesFew.push_back(TenPagesMs(form.List()));
  form.SetResults(MakeHits(30), "Contoso", hx::rseCompleted);
  ScrollToTop(form.List());
  Repaint(form.List());
  for (int r = 0; r < kRepetitions; ++r) pageFew.push_back(PageMs(form.List(), true));
  // The bare list is taller than the window's: two of its pages make each step a full page.
  const int bareFew = 2 * static_cast<int>(::SendMessageW(bare->Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
  bare->BeginUpdate();
  bare->Clear();
  for (int i = 0; i < bareFew; ++i) bare->AddItem("Check first", texts[static_cast<std::size_t>(i)]);
  bare->EndUpdate();
  ScrollToTop(*bare);
  Repaint(*bare);
  for (int r = 0; r < kRepetitions; ++r) barePageFew.push_back(PageMs(*bare, true));

  std::printf("find in registry window: %d hits, median of %d runs\n", count, kRepetitions);
  std::printf("  fill + paint:                  %8.2f ms  bare list view %8.2f ms  ratio %.2f\n", Median(fill),
              Median(bareFill), Median(fill) / Median(bareFill));
  std::printf("  tick all + untick all + paint: %8.2f ms  bare list view %8.2f ms  ratio %.2f\n", Median(ticks),
              Median(bareTicks), Median(ticks) / Median(bareTicks));
  std::printf("  page down + repaint:           %8.2f ms  at 30 hits %8.2f ms  ratio %.2f\n", Median(page),
              Median(pageFew), Median(page) / Median(pageFew));
  std::printf("  ten full pages from the top:   %8.2f ms  at 300 hits %7.2f ms  ratio %.2f\n", Median(tenPages),
              Median(tenPagesFew), Median(tenPages) / Median(tenPagesFew));
  std::printf("  bare list view page down:      %8.2f ms  at %d rows %8.2f ms  ratio %.2f\n", Median(barePage),
              bareFew, Median(barePageFew), Median(barePage) / Median(barePageFew));
  return 0;
}
