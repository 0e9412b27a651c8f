/*
 * Creates the panels, colour boxes, cards and labels from which the main window's parts are put
 * together. Each builder makes its control through AParent's Make, sets its look and size, and
 * returns a plain pointer that the caller uses to place or fill it later.
 */
#include "app/uMainBuilders.h"

#include "ui/uUiBuilders.h"
#include "ui/uUiFonts.h"

namespace hx {

gui::TPanel* MakePanel(gui::TWinControl* AParent, gui::TAlign AAlign, int ASize, TColor AColor) {
  auto* panel = AParent->Make<gui::TPanel>();
  panel->SetColor(AColor);
  // Only the size across the edge is set, as the alignment decides the other one; with alNone,
  // ASize has no effect.
  if (AAlign == gui::alTop || AAlign == gui::alBottom) panel->SetHeight(ASize);
  if (AAlign == gui::alLeft || AAlign == gui::alRight) panel->SetWidth(ASize);
  panel->SetAlign(AAlign);
  return panel;
}

gui::TColorBox* MakeColorBar(gui::TWinControl* AParent, gui::TAlign AAlign, int ASize, TColor AColor) {
  auto* bar = AParent->Make<gui::TColorBox>();
  bar->SetColor(AColor);
  if (AAlign == gui::alTop || AAlign == gui::alBottom) bar->SetHeight(ASize);
  if (AAlign == gui::alLeft || AAlign == gui::alRight) bar->SetWidth(ASize);
  bar->SetAlign(AAlign);
  return bar;
}

gui::TColorBox* MakeColorBox(gui::TWinControl* AParent, TColor AColor, int ALeft, int ATop, int AWidth, int AHeight) {
  auto* box = AParent->Make<gui::TColorBox>();
  box->SetColor(AColor);
  box->SetBounds(ALeft, ATop, AWidth, AHeight);
  return box;
}

TCardFrame* MakeTitledCard(gui::TWinControl* AParent, gui::TAlign AAlign, int AWidth, const gui::TSpacing& AMargins,
                           std::string_view ATitle, gui::TLabel*& ATitleLabel) {
  auto* card = AParent->Make<TCardFrame>();
  card->SetBounds(0, 0, AWidth, 300);
  card->SetMargins(AMargins);
  card->SetAlign(AAlign);
  card->SetHeaderHeight(40);
  // The label is made on AParent beside the card and starts at 0, 0, so the caller has to move it
  // onto the card.
  ATitleLabel = MakeLabel(AParent, ATitle, 0, 0, 10, clUiText, gui::fsBold);
  return card;
}

gui::TLabel* MakeFixedLabel(gui::TWinControl* AParent, std::string_view AText, int ALeft, int ATop, int AWidth,
                            int AHeight, double APoints, TColor AColor, gui::TFontStyles AStyle,
                            gui::TTextAlignment AAlignment) {
  auto* label = AParent->Make<gui::TLabel>();
  // Turned off before the caption and bounds are set, so that the text cannot resize the label.
  label->SetAutoSize(false);
  label->SetTransparent(true);
  label->SetAlignment(AAlignment);
  SetFont(label->Font(), APoints, AStyle, AColor, UiFontFace);
  label->SetCaption(AText);
  label->SetBounds(ALeft, ATop, AWidth, AHeight);
  return label;
}

}  // namespace hx
