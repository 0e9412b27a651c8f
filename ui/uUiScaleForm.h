#pragma once
// The last step of building every window: from the 96-PPI layout it was written in to the
// effective PPI, kept inside the screen's work area.
#include <windows.h>

#include "gui/uForm.h"

namespace hx {

// Scales the window and everything on it to GetUiPpi, makes the client area exactly the 96-PPI
// client size scaled, fits the window and its minimum size into the work area less ScalePx(24)
// in each direction, and centres a screen-centred window in the work area.
void ScaleForm(gui::TForm& form);

// The same for a given PPI and work area.
void ScaleFormFor(gui::TForm& form, int ppi, const RECT& workArea);

}  // namespace hx
