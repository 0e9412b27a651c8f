#pragma once
// The surface every custom control paints on: GDI+ over a device context, set up once with
// anti-aliasing and half-pixel offsets, plus the current font and the text calls the controls
// need. Colours are always fully opaque.
#include <memory>
#include <string_view>

#include "app/uUiFonts.h"
#include "app/uUiGdiplus.h"
#include "app/uUiPalette.h"

namespace hx {

// How TextRect lays out its text; the text is never prefix-processed and never gets a
// background.
enum TUiTextFlags : unsigned {
  utfLeft = 0,
  utfCenter = 1,       // horizontally
  utfVCenter = 2,
  utfSingleLine = 4,
  utfWordWrap = 8,
  utfEllipsis = 16,    // at the end, when the text does not fit
};

class TUiCanvas {
public:
  explicit TUiCanvas(HDC dc);
  TUiCanvas(const TUiCanvas&) = delete;
  TUiCanvas& operator=(const TUiCanvas&) = delete;

  Gdiplus::Graphics& Graphics() { return FGraphics; }

  void SetFont(std::unique_ptr<Gdiplus::Font> font) { FFont = std::move(font); }
  const Gdiplus::Font* Font() const { return FFont.get(); }

  // The advance width of one line of text in the current font, rounded up; 0 without a font.
  int TextWidth(std::string_view text);
  void TextRect(const RECT& bounds, std::string_view text, TUiColor color, unsigned flags);

  // A solid rectangle with hard edges (backgrounds, gradient columns).
  void FillSolid(const RECT& bounds, TUiColor color);

private:
  Gdiplus::Graphics FGraphics;
  std::unique_ptr<Gdiplus::Font> FFont;
};

Gdiplus::Color ToGdiplus(TUiColor color);

// The canvas font "face, size in points, style" at the given PPI (height = -points * ppi / 72).
void SetCanvasFont(TUiCanvas& canvas, int ppi, double points, unsigned style,
                   std::string_view face = UiFontFace);

}  // namespace hx
