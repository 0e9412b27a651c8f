/*
 * Paints the band and turns mouse positions into steps. Each paint draws the gradient, logo and
 * texts, then LayOutSteps measures the labels and stores the pill rectangles that PaintStep draws
 * from. The mouse handlers test against those same rectangles, so no step reacts before the first
 * paint or while the bar is too narrow. Changes of the active or hot step only invalidate, and the
 * next paint lays everything out again.
 */
#include "uUiHeaderBar.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/uUiCanvas.h"
#include "ui/uUiDraw.h"
#include "ui/uUiScale.h"

namespace hx {

namespace {

// Indexed by step from 0; the number drawn in the circle is the index plus one.
constexpr const char* StepNames[THeaderBar::StepCount] = {"Snapshot before", "Make your changes",
                                                          "Snapshot after", "Compare"};
// Below this left edge of the first step the steps would run into the title.
constexpr int MinStepsLeft = 440;

int S(int n) { return ScalePx(n); }

// The band's gradient, one colour per column, put down as one bitmap: a rectangle per column
// costs a call into the graphics system each, which under Wine adds up to milliseconds.
void PaintGradient(gui::TCanvas& target, int w, int h) {
  // A negative size would turn into a huge one in the casts below.
  if (w <= 0 || h <= 0) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int x = 0; x < w; ++x) {
    // Dividing by w - 1 makes the last column reach exactly 1: with w = 101, column 50 gets 0.5.
    // The max keeps a one-pixel band from dividing by zero.
    const COLORREF c = BlendColor(clUiDarkTeal, clUiTeal, static_cast<double>(x) / std::max(w - 1, 1));
    // COLORREF keeps red in the low byte while a 32-bit bitmap keeps blue there, so the channels
    // are put in the other order: 0x00332211 becomes 0x00112233.
    pixels[static_cast<std::size_t>(x)] = (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                                          (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
  }
  // Every row is the same, so the first is computed and then copied down.
  for (int y = 1; y < h; ++y)
    std::copy_n(pixels.begin(), w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row needs no padding, so the vector serves as the bitmap's memory as it stands.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(target.Handle(), 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace

THeaderBar::THeaderBar(gui::TWinControl* parent) : gui::TGraphicControl(parent), FLogo("logo", kLogoSize) {
  SetHeight(66);
}

THeaderBar::~THeaderBar() = default;

void THeaderBar::SetActiveStep(int step) {
  if (step == FActiveStep) return;
  FActiveStep = step;
  Invalidate();
}

int THeaderBar::StepAt(int x, int y) const {
  const POINT p{x, y};
  // Index 1 is left out, so it gets no hover, hand cursor or click. Cleared rectangles contain no
  // point, which makes a bar without steps return -1.
  for (int step : {0, 2, 3})
    if (::PtInRect(&FStepRects[static_cast<size_t>(step)], p)) return step;
  return -1;
}

void THeaderBar::MouseMove(gui::TShiftState shift, int x, int y) {
  const int step = StepAt(x, y);
  if (step != FHotStep) {
    FHotStep = step;
    // This sets the control's own cursor for later; the system call after it changes the one on
    // screen at once.
    SetCursor(step >= 0 ? gui::crHandPoint : gui::crDefault);
    ::SetCursor(gui::CursorHandle(step >= 0 ? gui::crHandPoint : gui::crArrow));
    Invalidate();
  }
  gui::TGraphicControl::MouseMove(shift, x, y);
}

void THeaderBar::MouseLeave() {
  if (FHotStep != -1) {
    FHotStep = -1;
    SetCursor(gui::crDefault);
    Invalidate();
  }
  gui::TGraphicControl::MouseLeave();
}

void THeaderBar::MouseUp(gui::TMouseButton button, gui::TShiftState shift, int x, int y) {
  gui::TGraphicControl::MouseUp(button, shift, x, y);
  if (button != gui::mbtLeft) return;
  // Stored before the handler runs so that it can ask ClickedStep. A left click beside the steps
  // resets it to -1; other buttons leave it alone.
  FClickedStep = StepAt(x, y);
  if (FClickedStep >= 0 && OnStepClick) OnStepClick(*this);
}

void THeaderBar::Paint(gui::TCanvas& target) {
  const int w = Width();
  const int h = Height();
  PaintGradient(target, w, h);
  TUiCanvas canvas(target);
  FLogo.Draw(canvas, S(18), (h - S(kLogoSize)) / 2, S(kLogoSize));
  SetCanvasFont(target, GetUiPpi(), 15, gui::fsBold);
  canvas.Font().SetColor(clUiPanel);
  canvas.TextRect({S(68), S(9), w, h}, "Halvexa", utfSingleLine);
  SetCanvasFont(target, GetUiPpi(), 8, 0);
  canvas.Font().SetColor(BlendColor(clUiPanel, clUiTeal, 0.25));
  canvas.TextRect({S(69), S(38), w, h}, "See exactly what changed on your PC between two snapshots",
                  utfSingleLine);
  // Must come before the test and the painting below, which read the rectangles it stores. An
  // empty first one means that all were cleared.
  LayOutSteps(canvas);
  if (::IsRectEmpty(&FStepRects[0])) return;
  for (int step = 0; step < StepCount; ++step) PaintStep(canvas, step);
}

void THeaderBar::LayOutSteps(TUiCanvas& canvas) {
  const int pill = S(28);
  const int top = (Height() - pill) / 2;
  int right = Width() - S(18);
  // Placed from the right edge leftwards. At 96 PPI in a bar 1000 wide, a last label of 60 pixels
  // makes a pill of 36 + 60 + 14 = 110, from 872 to 982; the next one ends at 850, after a gap of
  // 22.
  for (int step = StepCount - 1; step >= 0; --step) {
    // Bold text is wider, so the label is measured in the font PaintStep will draw it in; the two
    // must stay alike.
    SetCanvasFont(canvas.Canvas(), GetUiPpi(), 8, BoldIf(step == FActiveStep));
    const int width = S(36) + canvas.TextWidth(StepNames[step]) + S(14);
    FStepRects[static_cast<size_t>(step)] = {right - width, top, right, top + pill};
    right -= width + S(22);
  }
  // The first step is the leftmost, so its edge decides for all: either every step is shown or
  // none.
  if (FStepRects[0].left < S(MinStepsLeft)) FStepRects.fill(RECT{});
}

void THeaderBar::PaintStep(TUiCanvas& canvas, int step) {
  const RECT r = FStepRects[static_cast<size_t>(step)];
  const int pill = r.bottom - r.top;
  const int circle = S(18);
  const bool active = step == FActiveStep;
  if (active)
    FillRoundRect(canvas, r, pill / 2, clUiAmber);
  else
    FillRoundRect(canvas, r, pill / 2, BlendColor(clUiDarkTeal, clUiPanel, step == FHotStep ? 0.26 : 0.14),
                  BlendColor(clUiDarkTeal, clUiPanel, 0.32));
  // With a pill of 28 and a circle of 18, the 5 on the left matches the (28 - 18) / 2 = 5 above
  // and below.
  const int circleLeft = r.left + S(5);
  const int circleTop = r.top + (pill - circle) / 2;
  const RECT circleRect = {circleLeft, circleTop, circleLeft + circle, circleTop + circle};
  FillEllipse(canvas, circleRect, active ? clUiTextOnAmber : clUiPanel);
  SetCanvasFont(canvas.Canvas(), GetUiPpi(), 8, gui::fsBold);
  canvas.Font().SetColor(active ? clUiAmber : clUiDarkTeal);
  // One digit and its closing zero, which is enough for up to nine steps.
  const char number[2] = {static_cast<char>('1' + step), 0};
  canvas.TextRect(circleRect, number, utfCenter | utfVCenter | utfSingleLine);
  // Set again because the number was drawn in bold whatever the step's state.
  SetCanvasFont(canvas.Canvas(), GetUiPpi(), 8, BoldIf(active));
  canvas.Font().SetColor(active ? clUiTextOnAmber : clUiPanel);
  // The text starts past the circle and ends 8 before the edge: a 110-pixel pill leaves 72 for a
  // label measured at 60.
  canvas.TextRect({r.left + S(30), r.top, r.right - S(8), r.bottom}, StepNames[step],
                  utfVCenter | utfSingleLine);
  // The chevron sits at 11, the middle of the 22 gap LayOutSteps leaves; the last step has nothing
  // to point to.
  if (step < StepCount - 1)
    DrawChevron(canvas, r.right + S(11), r.top + pill / 2, BlendColor(clUiTeal, clUiPanel, 0.55),
                GetUiPpi() / 96.0);
}

}  // namespace hx
