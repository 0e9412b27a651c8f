/*
 * Draws a bordered card with an optional header rule and works out where its content belongs.
 * Measures are given at 96 PPI and scaled on use, with FPpi following each ChangeScale. Paint
 * works in the card's own coordinates, while Inside and At answer in the parent's.
 */
#include "ui/uUiCardFrame.h"

#include <algorithm>

#include "ui/uUiPalette.h"
#include "gui/uCanvas.h"

namespace hx {

TCardFrame::TCardFrame(gui::TWinControl* parent) : gui::TGraphicControl(parent) { SetColor(clUiPanel); }

void TCardFrame::SetHeaderHeight(int height) {
  FHeaderHeight = height;
  Invalidate();
}

int TCardFrame::Scaled(int n) const { return ::MulDiv(n, FPpi, 96); }

// One pixel at 96 PPI, as a bordered panel's frame scales.
int TCardFrame::FrameWidth() const { return std::max(1, Scaled(1)); }

RECT TCardFrame::Inside() const {
  const int frame = FrameWidth();
  RECT r = BoundsRect();
  ::InflateRect(&r, -frame, -frame);
  if (FHeaderHeight > 0) r.top += Scaled(FHeaderHeight) + FrameWidth();
  // A card too small for its frame and header gives an empty area instead of one with a negative
  // size.
  if (r.bottom < r.top) r.bottom = r.top;
  if (r.right < r.left) r.right = r.left;
  return r;
}

POINT TCardFrame::At(int x, int y) const {
  const int frame = FrameWidth();
  return {Left() + frame + Scaled(x), Top() + frame + Scaled(y)};
}

void TCardFrame::ChangeScale(int multiplier, int divisor) {
  FPpi = ::MulDiv(FPpi, multiplier, divisor);
  gui::TGraphicControl::ChangeScale(multiplier, divisor);
}

void TCardFrame::Paint(gui::TCanvas& canvas) {
  const RECT all{0, 0, Width(), Height()};
  const int frame = FrameWidth();
  canvas.FillRect(all, clUiBorder);
  RECT inner = all;
  ::InflateRect(&inner, -frame, -frame);
  canvas.FillRect(inner, Color());
  if (FHeaderHeight > 0) {
    // This must match Inside: at 96 PPI a header of 40 puts the rule on row 41, and the content
    // starts at row 42.
    const int top = frame + Scaled(FHeaderHeight);
    canvas.FillRect({frame, top, Width() - frame, top + FrameWidth()}, clUiSeparator);
  }
}

}  // namespace hx
