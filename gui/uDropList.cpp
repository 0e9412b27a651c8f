#include "gui/uDropList.h"

#include <windowsx.h>

#include <algorithm>

#include "gui/uCanvas.h"
#include "gui/uGdiHandles.h"

namespace hx::gui {

namespace {

const TWindowClass& DropListClass() { return OwnWindowClass(L"HxDropList", CS_DROPSHADOW); }

// Space left and right of a row's text.
constexpr int kTextPadding = 4;

}  // namespace

void TDropList::Open(HWND owner, const RECT& control, const std::vector<std::string>& items, int highlighted,
                     const TFont& font) {
  FItems = items;
  FFont = &font;
  if (!HandleAllocated()) {
    CreateHandle(DropListClass(), WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                 WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS, RECT{0, 0, 1, 1}, owner);
  }

  // Rows as tall as the font's line and a little more; as wide as the control, or as the widest
  // item where that fits the screen better.
  int widest = 0;
  {
    TWindowDc screen(Handle());
    TCanvas canvas(screen.get());
    canvas.SetFont(font);
    FRowHeight = canvas.TextHeight("Ag") + 4;
    for (const std::string& item : FItems) widest = std::max(widest, canvas.TextWidth(item));
  }
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromRect(&control, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  const int border = 2 * ::GetSystemMetrics(SM_CYBORDER);
  const int below = work.bottom - control.bottom, above = control.top - work.top;
  const int wanted = std::clamp(static_cast<int>(FItems.size()), 1, kMaxRows);
  const int room = std::max(below, above);
  FRows = std::clamp((room - border) / FRowHeight, 1, wanted);
  const bool scrolls = static_cast<int>(FItems.size()) > FRows;
  const int scrollWidth = scrolls ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
  const int width = std::clamp(widest + 2 * kTextPadding + scrollWidth + border, static_cast<int>(control.right - control.left),
                               std::max<int>(control.right - control.left, (work.right - work.left) / 2));
  const int height = FRows * FRowHeight + border;
  const int top = below >= height || below >= above ? control.bottom : control.top - height;
  const int left = std::clamp<int>(control.left, work.left, std::max<int>(work.left, work.right - width));

  ::ShowScrollBar(Handle(), SB_VERT, scrolls);
  FTop = 0;
  FHighlighted = -1;
  SetHighlighted(highlighted);
  UpdateScrollBar();
  ::SetWindowPos(Handle(), HWND_TOPMOST, left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TDropList::Close() {
  if (IsOpen()) ::ShowWindow(Handle(), SW_HIDE);
}

bool TDropList::IsOpen() const { return HandleAllocated() && ::IsWindowVisible(Handle()); }

void TDropList::SetHighlighted(int index) {
  if (FItems.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(FItems.size()) - 1);
  const bool moved = index != FHighlighted;
  if (moved && HandleAllocated()) {
    if (FHighlighted >= 0) {
      const RECT old = RowRect(FHighlighted);
      ::InvalidateRect(Handle(), &old, FALSE);
    }
    const RECT now = RowRect(index);
    ::InvalidateRect(Handle(), &now, FALSE);
  }
  FHighlighted = index;
  if (index < FTop) SetTop(index);
  else if (index >= FTop + FRows) SetTop(index - FRows + 1);
  if (moved && IsOpen() && OnHighlight) OnHighlight();
}

bool TDropList::RowOnScreen(int index, RECT& screen) const {
  if (!IsOpen() || index < FTop || index >= FTop + FRows || index >= static_cast<int>(FItems.size())) return false;
  screen = RowRect(index);
  ::MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&screen), 2);
  return true;
}

void TDropList::ScrollBy(int rows) { SetTop(FTop + rows); }

void TDropList::SetTop(int top) {
  top = std::clamp(top, 0, std::max(0, static_cast<int>(FItems.size()) - FRows));
  if (top == FTop) return;
  FTop = top;
  UpdateScrollBar();
  if (HandleAllocated()) ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TDropList::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = std::max(0, static_cast<int>(FItems.size()) - 1);
  info.nPage = static_cast<UINT>(FRows);
  info.nPos = FTop;
  ::SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

RECT TDropList::RowRect(int index) const {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const int top = (index - FTop) * FRowHeight;
  return {0, top, client.right, top + FRowHeight};
}

int TDropList::RowAt(int y) const {
  if (y < 0) return -1;
  const int index = FTop + y / FRowHeight;
  return index < static_cast<int>(FItems.size()) && index < FTop + FRows ? index : -1;
}

void TDropList::Paint() {
  TPaintDc paint(Handle());
  RECT client{};
  ::GetClientRect(Handle(), &client);
  UniqueMemoryDc memory(::CreateCompatibleDC(paint.get()));
  UniqueBitmap bitmap(::CreateCompatibleBitmap(paint.get(), std::max<int>(client.right, 1), std::max<int>(client.bottom, 1)));
  if (!memory || !bitmap) return;
  TSelectObject selectBitmap(memory.get(), bitmap.get());
  {
    TCanvas canvas(memory.get());
    if (FFont) canvas.SetFont(*FFont);
    canvas.FillRect(client, ::GetSysColor(COLOR_WINDOW));
    for (int i = FTop; i < std::min<int>(FTop + FRows, static_cast<int>(FItems.size())); ++i) {
      RECT row = RowRect(i);
      const bool lit = i == FHighlighted;
      if (lit) canvas.FillRect(row, ::GetSysColor(COLOR_HIGHLIGHT));
      canvas.Font().SetColor(::GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      ::InflateRect(&row, -kTextPadding, 0);
      canvas.TextRect(row, FItems[static_cast<std::size_t>(i)]);
    }
  }
  ::BitBlt(paint.get(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

LRESULT TDropList::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEMOVE: {
      const int row = RowAt(GET_Y_LPARAM(lParam));
      if (row >= 0) SetHighlighted(row);
      return 0;
    }
    case WM_LBUTTONUP: {
      const int row = RowAt(GET_Y_LPARAM(lParam));
      if (row >= 0 && OnPick) OnPick(row);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // Windows sends the wheel to the window under the mouse when the user chose so; the
      // control sends it here otherwise.
      if (GET_WHEEL_DELTA_WPARAM(wParam) != 0) ScrollBy(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -3 : 3);
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_TRACKPOS;
      ::GetScrollInfo(Handle(), SB_VERT, &info);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: ScrollBy(-1); break;
        case SB_LINEDOWN: ScrollBy(1); break;
        case SB_PAGEUP: ScrollBy(-FRows); break;
        case SB_PAGEDOWN: ScrollBy(FRows); break;
        case SB_TOP: SetTop(0); break;
        case SB_BOTTOM: SetTop(static_cast<int>(FItems.size())); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTop(info.nTrackPos); break;
        default: break;
      }
      return 0;
    }
    default:
      break;
  }
  return DefaultHandler(message, wParam, lParam);
}

}  // namespace hx::gui
