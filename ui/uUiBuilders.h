#pragma once
// Small builders for the parts every window repeats: labels in the program's font and the white
// cards with a thin border that group a window's content. The parent owns what they make.
#include <string_view>

#include "ui/uUiPalette.h"
#include "gui/uLabel.h"
#include "gui/uPanel.h"

namespace hx {

// An auto-sized, transparent label in "Segoe UI" at (left, top).
gui::TLabel* MakeLabel(gui::TWinControl* parent, std::string_view text, int left, int top,
                       double points, TColor color, gui::TFontStyles style = 0);

// The look of a tab's caption: "Segoe UI" 9.5 pt, bold dark teal when active, regular secondary
// text otherwise.
void SetTabLabelStyle(gui::TLabel& label, bool active);

// A white panel with a one-pixel #D8E2E4 frame, filling the given bounds of the parent; what the
// card holds is placed inside the frame.
gui::TPanel* MakeCard(gui::TWinControl* parent, const RECT& bounds);

}  // namespace hx
