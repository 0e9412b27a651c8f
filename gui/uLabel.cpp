#include "gui/uLabel.h"

#include "gui/uCanvas.h"
#include "gui/uGdiHandles.h"
#include "gui/uWinControl.h"

namespace hx::gui {
namespace {

// Measuring a text needs only a DC of the screen's resolution. One kept for the thread spares a
// GetDC and ReleaseDC for every measure, which a window full of labels makes by the hundred.
HDC MeasuringDc() {
  thread_local const UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  return dc.get();
}

}  // namespace

TLabel::TLabel(TWinControl* parent) : TGraphicControl(parent) {
  SetAccessibleRole(arText);
  SetBounds(0, 0, 65, 17);
  AdjustSize();
}

void TLabel::SetAutoSize(bool on) {
  if (on == FAutoSize) return;
  FAutoSize = on;
  AdjustSize();
}

void TLabel::SetWordWrap(bool on) {
  if (on == FWordWrap) return;
  FWordWrap = on;
  AdjustSize();
  Invalidate();
}

void TLabel::SetEllipsis(TEllipsis ellipsis) {
  FEllipsis = ellipsis;
  Invalidate();
}

void TLabel::SetAlignment(TTextAlignment alignment) {
  FAlignment = alignment;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
  FLayout = layout;
  Invalidate();
}

void TLabel::SetTransparent(bool on) {
  FTransparent = on;
  Invalidate();
}

void TLabel::TextChanged() {
  AdjustSize();
  Invalidate();
}

void TLabel::FontChanged() {
  AdjustSize();
  Invalidate();
}

void TLabel::BoundsChanged() {
  TGraphicControl::BoundsChanged();
  // An auto-sized label keeps fitting its text whatever bounds it is given; a wrapped one given
  // another width needs another height.
  if (!FAdjusting) AdjustSize();
}

void TLabel::ChangeScale(int multiplier, int divisor) {
  FScaling = true;
  TGraphicControl::ChangeScale(multiplier, divisor);
  AdjustSize();
  FScaling = false;
}

UINT TLabel::DrawFlags() const {
  UINT flags = DT_NOPREFIX;
  if (FWordWrap) flags |= DT_WORDBREAK;
  else flags |= DT_SINGLELINE;
  if (FAlignment == taCenter) flags |= DT_CENTER;
  if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  if (FEllipsis == elEnd) flags |= DT_END_ELLIPSIS;
  if (FEllipsis == elPath) flags |= DT_PATH_ELLIPSIS;
  return flags;
}

void TLabel::AdjustSize() {
  if (!FAutoSize || Align() == alClient) return;
  TCanvas canvas(MeasuringDc());
  canvas.SetFont(Font());
  const std::string text = Text().empty() ? std::string(" ") : Text();
  // A word-wrapped label keeps its width and grows or shrinks in height.
  RECT r{0, 0, FWordWrap ? Width() : 0, 0};
  canvas.DrawText(text, r, (DrawFlags() & ~(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) | DT_CALCRECT);
  const int width = FWordWrap || Align() == alTop || Align() == alBottom ? Width() : r.right;
  const int height = Align() == alLeft || Align() == alRight ? Height() : r.bottom;
  if (width == Width() && height == Height()) return;
  FAdjusting = true;
  if (FScaling)
    ResizeWhileScaling(width, height);
  else
    SetBounds(Left(), Top(), width, height);
  FAdjusting = false;
}

void TLabel::Paint(TCanvas& canvas) {
  RECT client{0, 0, Width(), Height()};
  if (!FTransparent) canvas.FillRect(client, Color());
  canvas.SetFont(Font());
  if (!Enabled()) canvas.Font().SetColor(::GetSysColor(COLOR_GRAYTEXT));
  const UINT flags = DrawFlags();
  RECT area = client;
  if (FLayout != tlTop) {
    // Vertical placement of wrapped text: measure first, then offset.
    RECT measure = client;
    canvas.DrawText(Text(), measure, (flags & ~(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) | DT_CALCRECT);
    const int free = client.bottom - measure.bottom;
    area.top += FLayout == tlCenter ? free / 2 : free;
  }
  canvas.DrawText(Text(), area, flags);
}

}  // namespace hx::gui
