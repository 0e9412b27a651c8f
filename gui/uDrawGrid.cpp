#include "gui/uDrawGrid.h"

#include <windowsx.h>

#include <algorithm>

#include "gui/uApplication.h"

namespace hx::gui {

namespace {

constexpr int kSizingZone = 3;
constexpr int kMinColWidth = 8;
constexpr int kHorizontalLine = 20;

}  // namespace

TDrawGrid::TDrawGrid(TWinControl* parent)
    : TCustomControl(parent, TNoWindow{}), FColWidths(5, 64), FFixedColor(::GetSysColor(COLOR_BTNFACE)) {
  SetColor(::GetSysColor(COLOR_WINDOW));
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
  CreateWindowed(ControlClass(), WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP);
  UpdateScrollBars();
}

bool TDrawGrid::AccessibleItemOnScreen(int item, RECT& screen) const {
  const int row = FFixedRows + item;
  const RECT first = CellRect(0, row);
  if (::IsRectEmpty(&first) || first.top >= ClientHeight()) return false;
  const RECT last = CellRect(ColCount() - 1, row);
  const POINT origin = ClientToScreen({first.left, first.top});
  screen = {origin.x, origin.y, origin.x + last.right - first.left, origin.y + first.bottom - first.top};
  return true;
}

int TDrawGrid::AccessibleItemAt(POINT screen) const {
  if (!HandleAllocated()) return -1;
  ::ScreenToClient(Handle(), &screen);
  int col = 0, row = 0;
  return MouseToCell(screen.x, screen.y, col, row) && row >= FFixedRows ? row - FFixedRows : -1;
}

std::string TDrawGrid::AccessibleRowText(int row) const {
  std::string text;
  if (!OnCellText) return text;
  for (int col = 0; col < ColCount(); ++col) {
    const std::string cell = OnCellText(col, row);
    if (cell.empty()) continue;
    const std::string heading = FFixedRows > 0 ? OnCellText(col, 0) : std::string();
    if (!text.empty()) text += ", ";
    text += heading.empty() ? cell : heading + ": " + cell;
  }
  return text;
}

void TDrawGrid::NotifyRow() { NotifyItemFocus(FAccessible, *this, AccessibleSelectedItem()); }

void TDrawGrid::SetRowCount(int count) {
  FRowCount = std::max(count, 0);
  FRow = std::clamp(FRow, 0, std::max(FRowCount - 1, 0));
  FTopRow = std::clamp(FTopRow, FFixedRows, MaxTopRow());
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::SetColCount(int count) {
  FColWidths.resize(static_cast<std::size_t>(std::max(count, 0)), FDefaultColWidth);
  FLeftOffset = std::clamp(FLeftOffset, 0, MaxLeftOffset());
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::SetFixedRows(int count) {
  FFixedRows = std::max(count, 0);
  FTopRow = std::clamp(FTopRow, FFixedRows, MaxTopRow());
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  FColWidths[static_cast<std::size_t>(col)] = std::max(width, 0);
  FLeftOffset = std::clamp(FLeftOffset, 0, MaxLeftOffset());
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::SetDefaultRowHeight(int height) {
  FRowHeight = std::max(height, 1);
  FTopRow = std::clamp(FTopRow, FFixedRows, MaxTopRow());
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::SetHeaderRowHeight(int height) {
  FHeaderHeight = std::max(height, 1);
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::SetFixedColor(TColor color) {
  FFixedColor = color;
  Invalidate();
}

int TDrawGrid::VisibleRowCount() const { return std::max(0, (ClientHeight() - HeaderHeight()) / FRowHeight); }

int TDrawGrid::MaxTopRow() const {
  return FFixedRows + std::max(0, DataRows() - std::max(1, VisibleRowCount()));
}

int TDrawGrid::TotalWidth() const {
  int total = 0;
  for (int w : FColWidths) total += w;
  return total;
}

int TDrawGrid::MaxLeftOffset() const { return std::max(0, TotalWidth() - ClientWidth()); }

int TDrawGrid::ColumnLeft(int col) const {
  int x = 0;
  for (int i = 0; i < col; ++i) x += FColWidths[static_cast<std::size_t>(i)];
  return x - FLeftOffset;
}

void TDrawGrid::SetTopRow(int row) {
  row = std::clamp(row, FFixedRows, MaxTopRow());
  if (row == FTopRow) return;
  FTopRow = row;
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::SetRow(int row) {
  row = std::clamp(row, 0, std::max(FRowCount - 1, 0));
  if (row < FFixedRows && DataRows() > 0) row = FFixedRows;
  if (row != FRow) {
    InvalidateRow(FRow);
    FRow = row;
    InvalidateRow(FRow);
    NotifyRow();
  }
  if (FRow < FFixedRows) return;
  const int visible = std::max(1, VisibleRowCount());
  if (FRow < FTopRow) SetTopRow(FRow);
  else if (FRow >= FTopRow + visible) SetTopRow(FRow - visible + 1);
}

RECT TDrawGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= FRowCount) return {};
  const int left = ColumnLeft(col);
  const int right = left + FColWidths[static_cast<std::size_t>(col)];
  if (row < FFixedRows) return {left, row * FHeaderHeight, right, (row + 1) * FHeaderHeight};
  if (row < FTopRow) return {};
  const int top = HeaderHeight() + (row - FTopRow) * FRowHeight;
  return {left, top, right, top + FRowHeight};
}

bool TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
  if (x < 0 || y < 0) return false;
  int left = -FLeftOffset;
  col = -1;
  for (int i = 0; i < ColCount(); ++i) {
    const int right = left + FColWidths[static_cast<std::size_t>(i)];
    if (x >= left && x < right) {
      col = i;
      break;
    }
    left = right;
  }
  if (col < 0) return false;
  if (y < HeaderHeight()) {
    row = y / FHeaderHeight;
    return row < FRowCount;
  }
  row = FTopRow + (y - HeaderHeight()) / FRowHeight;
  return row < FRowCount;
}

void TDrawGrid::InvalidateRow(int row) {
  if (row < 0 || row >= FRowCount || !HandleAllocated()) return;
  RECT r = CellRect(0, row);
  if (r.bottom <= r.top) return;
  r.left = 0;
  r.right = ClientWidth();
  ::InvalidateRect(Handle(), &r, FALSE);
}

void TDrawGrid::UpdateScrollBars() {
  if (!HandleAllocated() || FUpdatingScrollBars) return;
  // Showing or hiding a bar changes the client size, which brings another WM_SIZE here.
  FUpdatingScrollBars = true;
  SCROLLINFO vertical{sizeof(vertical), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(DataRows() - 1, 0),
                      static_cast<UINT>(std::max(1, VisibleRowCount())), FTopRow - FFixedRows, 0};
  if (DataRows() <= VisibleRowCount()) vertical.nMax = 0, vertical.nPage = 0;
  ::SetScrollInfo(Handle(), SB_VERT, &vertical, TRUE);
  SCROLLINFO horizontal{sizeof(horizontal), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(TotalWidth() - 1, 0),
                        static_cast<UINT>(std::max(1, ClientWidth())), FLeftOffset, 0};
  if (TotalWidth() <= ClientWidth()) horizontal.nMax = 0, horizontal.nPage = 0;
  ::SetScrollInfo(Handle(), SB_HORZ, &horizontal, TRUE);
  FUpdatingScrollBars = false;
}

void TDrawGrid::ScrollRows(int delta) { SetTopRow(FTopRow + delta); }

void TDrawGrid::ScrollVertical(WORD code) {
  const int page = std::max(1, VisibleRowCount());
  switch (code) {
    case SB_LINEUP: ScrollRows(-1); break;
    case SB_LINEDOWN: ScrollRows(1); break;
    case SB_PAGEUP: ScrollRows(-page); break;
    case SB_PAGEDOWN: ScrollRows(page); break;
    case SB_TOP: SetTopRow(FFixedRows); break;
    case SB_BOTTOM: SetTopRow(MaxTopRow()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit tracking position, not the 16 bits of the message.
      SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
      ::GetScrollInfo(Handle(), SB_VERT, &info);
      SetTopRow(FFixedRows + info.nTrackPos);
      break;
    }
    default: break;
  }
}

void TDrawGrid::ScrollHorizontal(WORD code) {
  int offset = FLeftOffset;
  switch (code) {
    case SB_LINELEFT: offset -= kHorizontalLine; break;
    case SB_LINERIGHT: offset += kHorizontalLine; break;
    case SB_PAGELEFT: offset -= ClientWidth(); break;
    case SB_PAGERIGHT: offset += ClientWidth(); break;
    case SB_LEFT: offset = 0; break;
    case SB_RIGHT: offset = MaxLeftOffset(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
      ::GetScrollInfo(Handle(), SB_HORZ, &info);
      offset = info.nTrackPos;
      break;
    }
    default: break;
  }
  offset = std::clamp(offset, 0, MaxLeftOffset());
  if (offset == FLeftOffset) return;
  FLeftOffset = offset;
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::SelectByUser(int row) {
  const int before = FRow;
  SetRow(row);
  if (FRow != before) Fire(OnSelectCell, 0, FRow);
}

void TDrawGrid::KeyDown(TKeyEvent& key) {
  TCustomControl::KeyDown(key);
  if (DataRows() == 0) return;
  const int page = std::max(1, VisibleRowCount());
  int row = FRow;
  switch (key.Key) {
    case VK_UP: row -= 1; break;
    case VK_DOWN: row += 1; break;
    case VK_PRIOR: row -= page; break;
    case VK_NEXT: row += page; break;
    case VK_HOME: row = FFixedRows; break;
    case VK_END: row = FRowCount - 1; break;
    default: return;
  }
  key.Key = 0;
  SelectByUser(std::clamp(row, FFixedRows, FRowCount - 1));
}

int TDrawGrid::SizingColumnAt(int x, int y) const {
  if (y < 0 || y >= HeaderHeight()) return -1;
  int right = -FLeftOffset;
  for (int i = 0; i < ColCount(); ++i) {
    right += FColWidths[static_cast<std::size_t>(i)];
    if (x >= right - kSizingZone && x <= right + kSizingZone) return i;
  }
  return -1;
}

void TDrawGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbtLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    FSizingCol = SizingColumnAt(x, y);
    if (FSizingCol >= 0) {
      FSizingStartX = x;
      FSizingStartWidth = ColWidth(FSizingCol);
    } else if (y >= HeaderHeight()) {
      int col, row;
      if (MouseToCell(x, y, col, row)) {
        FSelecting = true;
        SelectByUser(row);
      }
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TDrawGrid::MouseMove(TShiftState shift, int x, int y) {
  if (FSizingCol >= 0) {
    SetColWidth(FSizingCol, std::max(kMinColWidth, FSizingStartWidth + x - FSizingStartX));
  } else if (FSelecting && DataRows() > 0) {
    const int visible = std::max(1, VisibleRowCount());
    int row;
    if (y < HeaderHeight()) row = FTopRow - 1;
    else row = FTopRow + std::min((y - HeaderHeight()) / FRowHeight, visible);
    SelectByUser(std::clamp(row, FFixedRows, FRowCount - 1));
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TDrawGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbtLeft) {
    FSizingCol = -1;
    FSelecting = false;
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TDrawGrid::ChangeScale(int multiplier, int divisor) {
  TCustomControl::ChangeScale(multiplier, divisor);
  for (int& w : FColWidths) w = ::MulDiv(w, multiplier, divisor);
  FDefaultColWidth = ::MulDiv(FDefaultColWidth, multiplier, divisor);
  FRowHeight = std::max(1, ::MulDiv(FRowHeight, multiplier, divisor));
  FHeaderHeight = std::max(1, ::MulDiv(FHeaderHeight, multiplier, divisor));
  FTopRow = std::clamp(FTopRow, FFixedRows, MaxTopRow());
  UpdateScrollBars();
  Invalidate();
}

void TDrawGrid::Paint(TCanvas& canvas) {
  RECT area;
  ::GetClipBox(canvas.Handle(), &area);
  canvas.FillRect(area, Color());
  const int clientHeight = ClientHeight();
  // Only the columns and rows that meet the area to paint are visited.
  int firstCol = 0;
  int x = -FLeftOffset;
  while (firstCol < ColCount() && x + FColWidths[static_cast<std::size_t>(firstCol)] <= area.left) {
    x += FColWidths[static_cast<std::size_t>(firstCol)];
    ++firstCol;
  }
  const bool focused = Focused();
  auto drawRow = [&](int row, int top, int height, TGridDrawState rowState) {
    if (top >= area.bottom || top + height <= area.top) return;
    int left = x;
    for (int col = firstCol; col < ColCount() && left < area.right; ++col) {
      const int width = FColWidths[static_cast<std::size_t>(col)];
      const RECT cell{left, top, left + width, top + height};
      left += width;
      if (width <= 0) continue;
      if (!OnDrawCell) continue;
      const int saved = ::SaveDC(canvas.Handle());
      ::IntersectClipRect(canvas.Handle(), cell.left, cell.top, cell.right, cell.bottom);
      OnDrawCell(canvas, col, row, cell, rowState);
      ::RestoreDC(canvas.Handle(), saved);
    }
  };
  for (int row = 0; row < FFixedRows && row < FRowCount; ++row) {
    drawRow(row, row * FHeaderHeight, FHeaderHeight, gdFixed);
  }
  int top = HeaderHeight();
  for (int row = FTopRow; row < FRowCount && top < clientHeight; ++row, top += FRowHeight) {
    TGridDrawState state = 0;
    if (row == FRow) state |= focused ? gdSelected | gdFocused : gdSelected;
    drawRow(row, top, FRowHeight, state);
  }
}

LRESULT TDrawGrid::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_VSCROLL:
      ScrollVertical(LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      ScrollHorizontal(LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      FWheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = FWheelRemainder / WHEEL_DELTA;
      FWheelRemainder %= WHEEL_DELTA;
      const int step = lines == WHEEL_PAGESCROLL ? VisibleRowCount() : static_cast<int>(lines);
      if (notches) ScrollRows(-notches * step);
      return 0;
    }
    case WM_SIZE: {
      const LRESULT result = TCustomControl::WndProc(message, wParam, lParam);
      FTopRow = std::clamp(FTopRow, FFixedRows, MaxTopRow());
      FLeftOffset = std::clamp(FLeftOffset, 0, MaxLeftOffset());
      UpdateScrollBars();
      Invalidate();
      return result;
    }
    case WM_SETFOCUS:
      InvalidateRow(FRow);
      NotifyRow();
      break;
    case WM_KILLFOCUS:
      InvalidateRow(FRow);
      break;
    case WM_GETOBJECT:
      if (const LRESULT result = AnswerItemsObject(FAccessible, *this, *this, wParam, lParam)) return result;
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && !Application().WaitCursorActive()) {
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(Handle(), &p);
        if (FSizingCol >= 0 || SizingColumnAt(p.x, p.y) >= 0) {
          ::SetCursor(CursorHandle(crSizeWE));
          return TRUE;
        }
      }
      break;
    default:
      break;
  }
  return TCustomControl::WndProc(message, wParam, lParam);
}

}  // namespace hx::gui
