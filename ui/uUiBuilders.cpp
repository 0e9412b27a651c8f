/*
 * Makes the labels and cards that windows repeat, setting font, colours and bounds in one call and
 * returning a pointer to a control that its parent owns.
 */
#include "uUiBuilders.h"

#include <string>

#include "ui/uUiFonts.h"

namespace hx {

gui::TLabel* MakeLabel(gui::TWinControl* parent, std::string_view text, int left, int top,
                       double points, TColor color, gui::TFontStyles style) {
  auto* label = parent->Make<gui::TLabel>();
  label->SetAutoSize(true);
  label->SetTransparent(true);
  SetFont(label->Font(), points, style, color, UiFontFace);
  label->SetCaption(text);
  // The width and height come from the label's auto-sizing, so font and caption must be set before
  // this call.
  label->SetBounds(left, top, label->Width(), label->Height());
  return label;
}

void SetTabLabelStyle(gui::TLabel& label, bool active) {
  SetFont(label.Font(), 9.5, BoldIf(active), active ? clUiDarkTeal : clUiTextSecondary,
          UiFontFace);
}

gui::TPanel* MakeCard(gui::TWinControl* parent, const RECT& bounds) {
  auto* card = parent->Make<gui::TPanel>();
  card->SetColor(clUiPanel);
  card->SetFrame(1, clUiBorder);
  card->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  return card;
}

}  // namespace hx
