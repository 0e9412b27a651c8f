// The virtual grid with 500,000 rows: filling, scrolling and painting visit the visible cells
// only; selection by keyboard and mouse; resizing columns.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/uDrawGrid.h"
#include "tests/gui/uGuiFixtures.h"

namespace hx::gui::test {
namespace {

// Data rows alone; the tests pass kRows + 1 to SetRowCount because row 0 is the header.
constexpr int kRows = 500000;

struct TGridForm : TTestForm {
  TGridForm() : TTestForm(nullptr, 700, 400) {
    Grid = Make<TDrawGrid>();
    Grid->SetAlign(alClient);
    Grid->SetColCount(5);
    // Five columns of 120 take 600 of the 700 available, so all of them are in view and the tests
    // can count five cells to a row.
    for (int col = 0; col < 5; ++col) Grid->SetColWidth(col, 120);
    Grid->SetDefaultRowHeight(23);
    Grid->SetHeaderRowHeight(26);
    Grid->OnDrawCell = [this](TCanvas& canvas, int col, int row, const RECT& rect, TGridDrawState state) {
      // The set holds each cell once however often it is painted, while Draws counts the calls;
      // comparing the two reveals a cell painted twice.
      Drawn.insert({col, row});
      ++Draws;
      if (state & gdSelected) SelectedDrawn = row;
      canvas.FillRect(rect, (state & gdSelected) ? RgbHex(0xD3E9EB) : clWhite);
      canvas.TextRect(rect, row == 0 ? "Item" : std::to_string(row));
    };
    Show();
  }
  // RDW_UPDATENOW makes the window paint before the call returns, so the records can be read
  // straight afterwards. They are cleared first to drop what earlier paints left in them.
  void Repaint() {
    Drawn.clear();
    Draws = 0;
    ::RedrawWindow(Grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  // Rounds up, so a row cut off at the bottom counts as well. With a client height of 400 this is
  // (400 - 26 + 22) / 23 = 17, where 16 rows fit whole.
  int RowsOnScreen() const {
    const int data = Grid->ClientHeight() - Grid->HeaderRowHeight();
    return (data + Grid->DefaultRowHeight() - 1) / Grid->DefaultRowHeight();
  }
  TDrawGrid* Grid;
  std::set<std::pair<int, int>> Drawn;
  int Draws = 0;
  // Repaint does not reset this: it is the selected row drawn last, perhaps in an earlier paint,
  // and -1 until there has been one.
  int SelectedDrawn = -1;
};

TEST(DrawGrid, FiveHundredThousandRowsCostOnlyTheVisibleCells) {
  TGridForm form;
  form.Grid->SetRowCount(kRows + 1);
  form.Repaint();
  const int rows = form.RowsOnScreen();
  // The extra row is the header. With 17 rows on screen that makes 18 × 5 = 90 calls, whatever the
  // number of rows in the grid.
  EXPECT_EQ(form.Draws, (rows + 1) * 5);
  EXPECT_EQ(form.Draws, static_cast<int>(form.Drawn.size()));
  EXPECT_TRUE(form.Drawn.count({4, 0}));
  EXPECT_TRUE(form.Drawn.count({0, 1}));
  EXPECT_FALSE(form.Drawn.count({0, rows + 1}));

  // Scrolled to the end, the last row is the last one shown and the header stays on top.
  form.Grid->SetTopRow(kRows);
  // Row kRows cannot be the top row, as that would leave the space below it empty. If 16 rows fit
  // whole, the top row stops at 500001 - 16 = 499985.
  EXPECT_EQ(form.Grid->TopRow(), kRows + 1 - form.Grid->VisibleRowCount());
  form.Repaint();
  EXPECT_TRUE(form.Drawn.count({0, kRows}));
  EXPECT_TRUE(form.Drawn.count({0, 0}));
  // At the end there is no further row to fill the strip at the bottom, so fewer cells may be
  // drawn than at the start.
  EXPECT_LE(form.Draws, (rows + 1) * 5);
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(form.Grid->Handle(), SB_VERT, &info);
  // The scroll bar counts data rows from 0, so row 1 is position 0 and the last row is kRows - 1.
  EXPECT_EQ(info.nMax, kRows - 1);
  EXPECT_EQ(info.nPos, form.Grid->TopRow() - 1);
}

TEST(DrawGrid, KeyboardAndMouseSelectWholeRowsAndTellTheWindow) {
  TGridForm form;
  form.Grid->SetRowCount(kRows + 1);
  std::vector<int> selected;
  form.Grid->OnSelectCell = [&](int, int row) { selected.push_back(row); };
  form.Grid->SetFocus();
  PressKey(form.Grid->Handle(), VK_END);
  EXPECT_EQ(form.Grid->Row(), kRows);
  EXPECT_EQ(form.Grid->TopRow(), kRows + 1 - form.Grid->VisibleRowCount());
  PressKey(form.Grid->Handle(), VK_HOME);
  PressKey(form.Grid->Handle(), VK_DOWN);
  PressKey(form.Grid->Handle(), VK_NEXT);
  // Home goes to row 1, the first below the header, Down to row 2, and Page Down moves on by the
  // number of whole rows in view.
  EXPECT_EQ(form.Grid->Row(), 2 + form.Grid->VisibleRowCount());
  EXPECT_EQ(selected, (std::vector<int>{kRows, 1, 2, 2 + form.Grid->VisibleRowCount()}));

  form.Grid->SetTopRow(1000);
  const RECT cell = form.Grid->CellRect(2, 1003);
  ClickAt(form.Grid->Handle(), cell.left + 5, cell.top + 5);
  EXPECT_EQ(form.Grid->Row(), 1003);
  EXPECT_EQ(selected.back(), 1003);
  form.Repaint();
  EXPECT_EQ(form.SelectedDrawn, 1003);
  int col = -1, row = -1;
  EXPECT_TRUE(form.Grid->MouseToCell(cell.left + 5, cell.top + 5, col, row));
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 1003);
  // Clicking the header selects nothing.
  ClickAt(form.Grid->Handle(), 50, 5);
  EXPECT_EQ(form.Grid->Row(), 1003);
}

TEST(DrawGrid, ScrollBarAndWheelMoveTheRowsAndTheSelectionStaysInRange) {
  TGridForm form;
  form.Grid->SetRowCount(kRows + 1);
  const int page = form.Grid->VisibleRowCount();
  ::SendMessageW(form.Grid->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(form.Grid->TopRow(), 1 + page);
  ::SendMessageW(form.Grid->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(form.Grid->TopRow(), kRows + 1 - page);
  ::SendMessageW(form.Grid->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  // A positive wheel delta scrolls towards the start. The test fixes the direction and leaves the
  // number of rows open.
  EXPECT_LT(form.Grid->TopRow(), kRows + 1 - page);

  form.Grid->SetRow(kRows);
  form.Grid->SetRowCount(11);
  // The selected row 500000 no longer exists, so the selection falls back to the last of the
  // eleven, row 10; the ten data rows all fit, so the top row returns to 1.
  EXPECT_EQ(form.Grid->Row(), 10);
  EXPECT_EQ(form.Grid->TopRow(), 1);
  // With the header alone there is no data row to select: the row becomes 0, and a paint draws the
  // five header cells.
  form.Grid->SetRowCount(1);
  form.Grid->SetRow(0);
  EXPECT_EQ(form.Grid->Row(), 0);
  form.Repaint();
  EXPECT_EQ(form.Draws, 5);
}

TEST(DrawGrid, TheUserDragsAColumnBorderInTheHeader) {
  TGridForm form;
  form.Grid->SetRowCount(10);
  const int border = form.Grid->ColWidth(0);
  ::SendMessageW(form.Grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(border - 1, 10));
  ::SendMessageW(form.Grid->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(border + 59, 10));
  ::SendMessageW(form.Grid->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(border + 59, 10));
  // The button goes down at 119, one left of the border, and comes up at 179. The column grows by
  // the 60 travelled, from 120 to 180, and does not jump to the mouse position.
  EXPECT_EQ(form.Grid->ColWidth(0), 180);
  EXPECT_EQ(form.Grid->ColWidth(1), 120);
  EXPECT_EQ(form.Grid->Row(), 1);
}

// A screen reader hears the grid as a table of its data rows, each read as its cells after their
// headings (empty cells left out), follows the selected row as the focus, and finds a row where
// it is drawn; rows scrolled away are off the screen.
struct TFocusLog {
  // Static because a WinEvent callback is given no pointer of the caller's; the test has to empty
  // it before it starts listening.
  static inline std::vector<LONG> Children;
  static void CALLBACK Hook(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_CLIENT) Children.push_back(child);
  }
};

TEST(DrawGrid, ScreenReadersHearItsRowsAndFollowTheSelection) {
  // Held by pointer so that the test can destroy the window while it still has a reference to the
  // accessible object.
  auto form = std::make_unique<TGridForm>();
  TDrawGrid& grid = *form->Grid;
  grid.SetColCount(3);
  grid.SetRowCount(1001);
  const char* const headings[] = {"Item", "Type", "Change"};
  grid.OnCellText = [&](int col, int row) {
    if (row == 0) return std::string(headings[col]);
    // Even rows have no text in column 1, which is why row 2 is read out below without its Type.
    return col == 1 && row % 2 == 0 ? std::string() : "r" + std::to_string(row) + "c" + std::to_string(col);
  };
  grid.SetAccessibleName("Changes");
  grid.SetFocus();
  Pump();
  IAccessible* object = ClientObjectOf(grid.Handle());
  ASSERT_NE(object, nullptr);
  long count = 0;
  ASSERT_EQ(object->get_accChildCount(&count), S_OK);
  // The header is not a child, so 1001 rows give 1000, and the child number equals the row number.
  // 1001 is therefore the first invalid one.
  EXPECT_EQ(count, 1000);
  EXPECT_EQ(AccText(*object, &IAccessible::get_accName, CHILDID_SELF), L"Changes");
  EXPECT_EQ(AccText(*object, &IAccessible::get_accName, 1), L"Item: r1c0, Type: r1c1, Change: r1c2");
  EXPECT_EQ(AccText(*object, &IAccessible::get_accName, 2), L"Item: r2c0, Change: r2c2");
  VARIANT role{};
  ASSERT_EQ(object->get_accRole(AccChild(1), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_ROW);
  EXPECT_EQ(object->get_accRole(AccChild(1001), &role), E_INVALIDARG);

  TFocusLog::Children.clear();
  const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, TFocusLog::Hook,
                                               ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  PressKey(grid.Handle(), VK_DOWN);
  // An out-of-context hook is called while this thread handles its messages, so the test has to
  // pump until the event for row 2 arrives.
  EXPECT_TRUE(PumpUntil([] { return !TFocusLog::Children.empty() && TFocusLog::Children.back() == 2; }));
  ::UnhookWinEvent(hook);
  VARIANT focus{};
  ASSERT_EQ(object->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.lVal, 2);
  VARIANT state{};
  ASSERT_EQ(object->get_accState(AccChild(2), &state), S_OK);
  EXPECT_TRUE((state.lVal & STATE_SYSTEM_SELECTED) && (state.lVal & STATE_SYSTEM_FOCUSED));
  ASSERT_EQ(object->get_accState(AccChild(900), &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_OFFSCREEN);

  long left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(object->accLocation(&left, &top, &width, &height, AccChild(3)), S_OK);
  const RECT cell = grid.CellRect(0, 3);
  // accLocation answers in screen coordinates and CellRect in those of the grid, so the corner is
  // converted before they are compared.
  const POINT origin = grid.ClientToScreen({cell.left, cell.top});
  EXPECT_EQ(std::vector<long>({left, top, height}), std::vector<long>({origin.x, origin.y, cell.bottom - cell.top}));
  // A row's rectangle spans its three columns of 120.
  EXPECT_EQ(width, 3 * 120);
  VARIANT hit{};
  ASSERT_EQ(object->accHitTest(origin.x + 5, origin.y + 5, &hit), S_OK);
  EXPECT_EQ(hit.lVal, 3);

  // Destroys the grid while the object is still referenced; the object must then report that it is
  // disconnected. The variable grid refers to nothing from here on and must not be used.
  form.reset();
  EXPECT_EQ(object->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  object->Release();
}

}  // namespace
}  // namespace hx::gui::test
