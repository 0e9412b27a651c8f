#pragma once
// The one place fonts are made. A family that is not installed makes GDI+ fail to create the
// font and then draw no text at all (under Wine, and on a damaged Windows install, "Segoe UI"
// and "Consolas" may be missing), so every request goes through ResolveFontFace first and
// falls back to a family that exists.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "app/uUiGdiplus.h"

namespace hx {

// Bit flags, with the values GDI+ gives its own font styles.
enum TUiFontStyle : unsigned {
  ufsRegular = 0,
  ufsBold = 1,
  ufsItalic = 2,
  ufsUnderline = 4,
  ufsStrikeOut = 8,
};

inline constexpr const char* UiFontFace = "Segoe UI";

// The character height in pixels of a font of the given points at the given PPI.
int FontPixels(double points, int ppi);

// The face itself when installed; otherwise the first installed family of its kind
// (proportional or fixed-pitch); otherwise any installed family; empty when none is.
// The answer is kept per face for the life of the process.
std::wstring ResolveFontFace(std::wstring_view face);

// A GDI+ font of `pixels` character height. Falls back as ResolveFontFace does, and to the
// regular style when the family has no such style; null only on a system without any font.
std::unique_ptr<Gdiplus::Font> CreateUiFont(std::string_view face, int pixels, unsigned style);

// The same font for a window's WM_SETFONT, with the face that GDI+ would use, so that window
// text and drawn text look alike. Throws when GDI cannot create it.
struct TGdiFontDeleter {
  void operator()(HFONT font) const noexcept { ::DeleteObject(font); }
};
using TUniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, TGdiFontDeleter>;
TUniqueFont CreateUiGdiFont(std::string_view face, int pixels, unsigned style);

}  // namespace hx
