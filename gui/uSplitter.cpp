#include "gui/uSplitter.h"

#include <algorithm>
#include <climits>

#include "gui/uApplication.h"

namespace hx::gui {

TSplitter::TSplitter(TWinControl* parent) : TCustomControl(parent) {
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
}

TControl* TSplitter::Target() const {
  if (!Parent() || Align() == alNone || Align() == alClient) return nullptr;
  TControl* target = nullptr;
  for (TControl* c : Parent()->Controls()) {
    if (c == this) break;
    if (c->Visible() && c->Align() == Align()) target = c;
  }
  return target;
}

int TSplitter::MaxTargetSize(const TControl& target) const {
  for (TControl* c : Parent()->Controls()) {
    if (c->Visible() && c->Align() == alClient) return SizeOf(target) + SizeOf(*c) - FMinSize;
  }
  return INT_MAX;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  TControl* target = Target();
  if (button != mbtLeft || !target) return;
  FDragging = true;
  FStartPosition = ParentPosition(x, y);
  FStartSize = SizeOf(*target);
  FMaxSize = std::max(FMinSize, MaxTargetSize(*target));
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TControl* target = Target();
  if (!FDragging || !target) return;
  // The mouse position arrives relative to where the splitter is now, which moves while dragging;
  // in the parent's coordinates it is measured from where the drag started.
  int delta = ParentPosition(x, y) - FStartPosition;
  // A splitter right of or below its control grows it by moving away from it.
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  const int size = std::clamp(FStartSize + delta, FMinSize, FMaxSize);
  if (Horizontal()) target->SetHeight(size);
  else target->SetWidth(size);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbtLeft) FDragging = false;
  TCustomControl::MouseUp(button, shift, x, y);
}

LRESULT TSplitter::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && !Application().WaitCursorActive()) {
    ::SetCursor(CursorHandle(Horizontal() ? crSizeNS : crSizeWE));
    return TRUE;
  }
  return TCustomControl::WndProc(message, wParam, lParam);
}

void TSplitter::ChangeScale(int multiplier, int divisor) {
  TCustomControl::ChangeScale(multiplier, divisor);
  FMinSize = ::MulDiv(FMinSize, multiplier, divisor);
}

}  // namespace hx::gui
