/*
 * Draws an icon over a caption as a flat button and tracks whether the mouse is over it. Setters
 * and mouse events change the state and ask for a repaint, and Paint builds the whole look from
 * that state. Setting a value that is already there causes no repaint.
 */
#include "uUiCommandButton.h"

#include "ui/uUiCanvas.h"
#include "ui/uUiDraw.h"
#include "ui/uUiScale.h"
#include "model/uUtil.h"

namespace hx {

TCommandButton::TCommandButton(gui::TWinControl* parent) : gui::TGraphicControl(parent) {
  SetBounds(Left(), Top(), 80, 74);
  SetCursor(gui::crHandPoint);
  SetAccessibleRole(gui::arButton);
}

TCommandButton::~TCommandButton() = default;

void TCommandButton::SetIconName(std::string_view name) {
  if (SameTextAscii(name, FIconName)) return;
  FIconName = name;
  FIcon = std::make_unique<TUiIcon>(FIconName, kIconSize);
  // The disabled picture may fail to load; Paint then uses the normal icon for the disabled button
  // too.
  FIconDisabled = std::make_unique<TUiIcon>(FIconName + "-d", kIconSize);
  Invalidate();
}

void TCommandButton::SetProminent(bool prominent) {
  if (prominent == FProminent) return;
  FProminent = prominent;
  Invalidate();
}

void TCommandButton::SetSurfaceColor(TColor color) {
  if (color == FSurfaceColor) return;
  FSurfaceColor = color;
  Invalidate();
}

void TCommandButton::SetTextColor(TColor color) {
  if (color == FTextColor) return;
  FTextColor = color;
  Invalidate();
}

void TCommandButton::Click() {
  if (Enabled()) gui::TGraphicControl::Click();
}

void TCommandButton::MouseEnter() {
  if (Enabled()) {
    FHovered = true;
    Invalidate();
  }
  gui::TGraphicControl::MouseEnter();
}

void TCommandButton::MouseLeave() {
  if (FHovered) {
    FHovered = false;
    Invalidate();
  }
  gui::TGraphicControl::MouseLeave();
}

void TCommandButton::EnabledChanged() {
  // Otherwise a button disabled under the mouse would still be tinted as hovered when enabled
  // again.
  FHovered = false;
  gui::TGraphicControl::EnabledChanged();
}

void TCommandButton::Paint(gui::TCanvas& target) {
  auto s = [](int n) { return ScalePx(n); };
  const int w = Width();
  const int h = Height();
  TUiCanvas canvas(target);
  canvas.FillSolid({0, 0, w, h}, FSurfaceColor);
  if (Enabled() && (FHovered || FProminent))
    FillRoundRect(canvas, {1, 1, w - 1, h - 1}, s(5), FHovered ? clUiTintHot : clUiTint);
  const TUiIcon* icon =
      !Enabled() && FIconDisabled && FIconDisabled->Loaded() ? FIconDisabled.get() : FIcon.get();
  if (icon) icon->Draw(canvas, (w - s(kIconSize)) / 2, s(6), s(kIconSize));
  // canvas.Font() is the font of target, so what is set here is what TextRect draws with.
  SetCanvasFont(target, GetUiPpi(), 8, 0);
  canvas.Font().SetColor(Enabled() ? FTextColor : clUiTextDisabled);
  // At 96 PPI the icon covers rows 6 to 38, so the caption starts at 42, clear of it.
  canvas.TextRect({s(2), s(42), w - s(2), h - s(2)}, Caption(),
                  utfCenter | utfWordWrap | utfEllipsis);
}

}  // namespace hx
