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

// A part a window makes only when it is first needed, after the window was scaled, is written at
// 96 PPI like the rest and scaled when made. BeginLatePart gives the part, made but still empty,
// the font the window had before it was scaled (what is made in the part takes its font from
// the part); EndLatePart scales the part and everything made in it to GetUiPpi.
void BeginLatePart(gui::TWinControl& part);
void EndLatePart(gui::TWinControl& part);

}  // namespace hx
