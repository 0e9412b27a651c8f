#pragma once
// The two small builders the main window's parts share: a panel aligned to an edge and a label
// of fixed bounds, both in the program's font and palette.
#include <string_view>

#include "ui/uUiCardFrame.h"
#include "ui/uUiPalette.h"
#include "gui/uColorBox.h"
#include "gui/uLabel.h"
#include "gui/uPanel.h"

namespace hx {

// A panel of one colour; ASize is its height for top and bottom, its width for left and right.
gui::TPanel* MakePanel(gui::TWinControl* AParent, gui::TAlign AAlign, int ASize, TColor AColor);
// The same for what only shows a colour (borders, rules): drawn by the parent, with no window.
gui::TColorBox* MakeColorBar(gui::TWinControl* AParent, gui::TAlign AAlign, int ASize, TColor AColor);
// A window-less rectangle of one colour at fixed bounds.
gui::TColorBox* MakeColorBox(gui::TWinControl* AParent, TColor AColor, int ALeft, int ATop, int AWidth, int AHeight);

// A main-window card drawn by AParent: a 40-pixel header with its title in bold, aligned to an
// edge (AWidth wide for alLeft and alRight) with the margins given; ATitleLabel receives the
// title's label, which the window places on the card.
TCardFrame* MakeTitledCard(gui::TWinControl* AParent, gui::TAlign AAlign, int AWidth, const gui::TSpacing& AMargins,
                           std::string_view ATitle, gui::TLabel*& ATitleLabel);

// A transparent "Segoe UI" label of fixed bounds (not sized to its text).
gui::TLabel* MakeFixedLabel(gui::TWinControl* AParent, std::string_view AText, int ALeft, int ATop, int AWidth,
                            int AHeight, double APoints, TColor AColor, gui::TFontStyles AStyle = 0,
                            gui::TTextAlignment AAlignment = gui::taLeftJustify);

}  // namespace hx
