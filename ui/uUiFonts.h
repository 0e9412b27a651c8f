#pragma once
// The one place fonts are chosen. A family that is not installed makes GDI+ fail to create the
// font and then draw no text at all (under Wine, and on a damaged Windows install, "Segoe UI"
// and "Consolas" may be missing), so every GDI+ font is made by CreateUiFont, which falls back
// to a family that exists. GDI fonts for windows come from gui::TFont, described here.
#include <memory>
#include <string>
#include <string_view>

#include "ui/uUiGdiplus.h"
#include "gui/uCanvas.h"
#include "gui/uFont.h"

namespace hx {

inline constexpr const char* UiFontFace = "Segoe UI";

inline gui::TFontStyles BoldIf(bool bold) { return bold ? gui::TFontStyles{gui::fsBold} : 0u; }

// The character height in pixels of a font of the given points at the given PPI.
int FontPixels(double points, int ppi);

// The face itself when installed; otherwise the first installed family of its kind
// (proportional or fixed-pitch); otherwise any installed family; empty when there is none.
// The answer is kept per face for the life of the process.
std::wstring ResolveFontFace(std::wstring_view face);

// A GDI+ font of `pixels` character height. Falls back as ResolveFontFace does, and to the
// regular style when the family lacks the one asked for; null only without any font at all.
std::unique_ptr<Gdiplus::Font> CreateUiFont(std::string_view face, int pixels,
                                            gui::TFontStyles style);
// The same for a toolkit font description.
std::unique_ptr<Gdiplus::Font> CreateUiFont(const gui::TFont& font);

// The same font, made once per process and kept: making a GDI+ font looks its family up among
// the installed fonts, which under Wine is a walk over all of them, and a window's first paint
// asks for the same few fonts dozens of times. Kept until ReleaseSharedUiFonts, which the GDI+
// session calls before the library ends. Null when no font could be made.
const Gdiplus::Font* SharedUiFont(const gui::TFont& font);
void ReleaseSharedUiFonts() noexcept;

// The canvas font: face, height -(points * ppi / 72, rounded), style.
void SetCanvasFont(gui::TCanvas& canvas, int ppi, double points, gui::TFontStyles style,
                   std::string_view face = UiFontFace);
// A window's font: height -(points * the font's own PPI / 72, rounded).
void SetFontPoints(gui::TFont& font, double points);
void SetFont(gui::TFont& font, double points, gui::TFontStyles style, gui::TColor color,
             std::string_view face = UiFontFace);

}  // namespace hx
