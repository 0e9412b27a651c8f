#include "gui/uPanel.h"

#include <algorithm>

#include "gui/uGdiHandles.h"

namespace hx::gui {

void TPanel::SetFrame(int width, TColor color) {
  FFrameColor = color;
  if (width == FFrameWidth) {
    if (width > 0 && HandleAllocated()) ::RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return;
  }
  FFrameWidth = width;
  FrameChanged();
}

void TPanel::ChangeScale(int multiplier, int divisor) {
  const int width = FFrameWidth > 0 ? std::max(1, ::MulDiv(FFrameWidth, multiplier, divisor)) : 0;
  const bool changed = width != FFrameWidth;
  FFrameWidth = width;
  TCustomControl::ChangeScale(multiplier, divisor);
  if (changed) FrameChanged();
}

void TPanel::FrameChanged() {
  if (!HandleAllocated()) return;
  // The system asks for the client area again (WM_NCCALCSIZE) and the children are placed in it.
  ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Realign();
}

void TPanel::PaintFrame() {
  RECT window{};
  ::GetWindowRect(Handle(), &window);
  const RECT all{0, 0, window.right - window.left, window.bottom - window.top};
  TWindowDc dc(Handle(), ::GetWindowDC(Handle()));
  if (!dc.get()) return;
  const int w = FFrameWidth;
  ::ExcludeClipRect(dc.get(), w, w, all.right - w, all.bottom - w);
  UniqueBrush brush(::CreateSolidBrush(FFrameColor));
  ::FillRect(dc.get(), &all, brush.get());
}

LRESULT TPanel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (FFrameWidth > 0) {
    switch (message) {
      case WM_NCCALCSIZE: {
        // The proposed window rectangle, in the parent's coordinates, becomes the client's.
        RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        ::InflateRect(proposed, -FFrameWidth, -FFrameWidth);
        if (proposed->right < proposed->left) proposed->right = proposed->left;
        if (proposed->bottom < proposed->top) proposed->bottom = proposed->top;
        return 0;
      }
      case WM_NCPAINT:
        PaintFrame();
        return 0;
      default:
        break;
    }
  }
  return TCustomControl::WndProc(message, wParam, lParam);
}

}  // namespace hx::gui
