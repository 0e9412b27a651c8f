#pragma once
// Anti-aliased drawing primitives shared by the custom controls and the custom-drawn lists.
#include <optional>
#include <string_view>

#include "ui/uUiCanvas.h"

namespace hx {

// A rectangle with quarter-circle corners of the given radius, filled, and outlined with a
// one-pixel line when a border colour is given.
void FillRoundRect(TUiCanvas& canvas, const RECT& bounds, int radius, TColor fill,
                   std::optional<TColor> border = std::nullopt);

// The ellipse inscribed in the rectangle.
void FillEllipse(TUiCanvas& canvas, const RECT& bounds, TColor color);

// A right-pointing arrow centred on (x, y); scale is ppi / 96.
void DrawChevron(TUiCanvas& canvas, double x, double y, TColor color, double scale);

// A pill-shaped label at the left of a list cell, optionally with a dot before the text.
// Returns the pill's rectangle.
RECT DrawBadge(TUiCanvas& canvas, const RECT& cell, std::string_view text, TColor textColor,
               TColor fillColor, bool dot, int ppi);

}  // namespace hx
