// The virtual grid against the nearest thing to its physical limit: painting the cells it shows.
// It times filling 500,000 rows with a full repaint, paging and a jump to the end, each against
// the same repaint of a grid that holds only as many rows as fit, so that any work per row
// outside the visible ones would show as a ratio above 1. The cells are drawn as the Compare
// window draws them (fill and one line of text).
//
// Needs a display (DISPLAY with Xvfb under Wine). Usage: bench_grid.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/wine/uBenchTiming.h"
#include "gui/uApplication.h"
#include "gui/uDrawGrid.h"
#include "gui/uForm.h"

namespace {

using hx::bench::Median;
using hx::bench::Milliseconds;

using namespace hx::gui;

constexpr int kRows = 500000;
constexpr int kRepetitions = 7;
constexpr int kPages = 50;

class TBenchForm : public TForm {
public:
  TBenchForm() {
    SetText("Grid benchmark");
    SetBounds(0, 0, 1200, 720);
    SetClientSize(1180, 680);
    Grid = Make<TDrawGrid>();
    Grid->SetAlign(alClient);
    Grid->SetColCount(5);
    const int widths[] = {290, 78, 70, 200, 200};
    for (int i = 0; i < 5; ++i) Grid->SetColWidth(i, widths[i]);
    Grid->SetDefaultRowHeight(23);
    Grid->SetHeaderRowHeight(26);
    Grid->OnDrawCell = [this](TCanvas& canvas, int col, int row, const RECT& rect, TGridDrawState state) {
      ++Cells;
      canvas.FillRect(rect, (state & gdSelected) ? RgbHex(0xD3E9EB) : RgbHex(0xE4F3EA));
      const RECT text{rect.left + 6, rect.top, rect.right - 6, rect.bottom};
      canvas.TextRect(text, "HKLM\\Software\\Vendor\\Product " + std::to_string(row * 5 + col));
    };
    Show();
  }
  void Repaint() { ::RedrawWindow(Grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
  TDrawGrid* Grid;
  long long Cells = 0;
};

}  // namespace

int main() {
  Application().Initialize();
  TBenchForm form;
  Application().ProcessMessages();
  const int visible = form.Grid->VisibleRowCount() + 1;

  std::vector<double> fill, bare, page, end;
  long long fillCells = 0, bareCells = 0;
  for (int r = 0; r < kRepetitions; ++r) {
    form.Grid->SetRowCount(1);
    form.Repaint();
    form.Cells = 0;
    fill.push_back(Milliseconds([&] {
      form.Grid->SetRowCount(kRows + 1);
      form.Repaint();
    }));
    fillCells = form.Cells;

    form.Grid->SetRowCount(1);
    form.Repaint();
    form.Cells = 0;
    bare.push_back(Milliseconds([&] {
      form.Grid->SetRowCount(visible + 1);
      form.Repaint();
    }));
    bareCells = form.Cells;

    form.Grid->SetRowCount(kRows + 1);
    form.Grid->SetTopRow(1);
    form.Repaint();
    page.push_back(Milliseconds([&] {
                     for (int p = 0; p < kPages; ++p) {
                       ::SendMessageW(form.Grid->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
                       ::UpdateWindow(form.Grid->Handle());
                     }
                   }) /
                   kPages);
    end.push_back(Milliseconds([&] {
      ::SendMessageW(form.Grid->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
      ::UpdateWindow(form.Grid->Handle());
    }));
  }
  const double bareMs = Median(bare);
  std::printf("grid: %d visible rows x 5 columns, median of %d runs\n", visible, kRepetitions);
  std::printf("  SetRowCount(%d) + full repaint: %8.2f ms (%lld cells drawn)\n", kRows, Median(fill), fillCells);
  std::printf("  same repaint with %d rows:       %8.2f ms (%lld cells drawn)  ratio %.2f\n", visible, bareMs,
              bareCells, Median(fill) / bareMs);
  std::printf("  one page down + repaint:         %8.2f ms  ratio %.2f\n", Median(page), Median(page) / bareMs);
  std::printf("  jump to the end + repaint:       %8.2f ms  ratio %.2f\n", Median(end), Median(end) / bareMs);
  return 0;
}
