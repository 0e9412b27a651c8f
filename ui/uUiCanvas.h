#pragma once
// GDI+ over a toolkit canvas, set up once with anti-aliasing and half-pixel offsets: what every
// custom control and custom-drawn list paints its shapes, images and text with. Text uses the
// canvas font (its colour included), turned into a GDI+ font that falls back to an installed
// family. Colours are always fully opaque.
#include <memory>
#include <string_view>

#include "ui/uUiFonts.h"
#include "ui/uUiGdiplus.h"
#include "ui/uUiPalette.h"
#include "gui/uCanvas.h"

namespace hx {

// How TextRect lays out its text; text is never prefix-processed and never gets a background.
enum TUiTextFlags : unsigned {
  utfLeft = 0,
  utfCenter = 1,  // horizontally
  utfVCenter = 2,
  utfSingleLine = 4,
  utfWordWrap = 8,
  utfEllipsis = 16,  // at the end, when the text does not fit
};

// Plain GDI drawing on the same device context belongs before or after a TUiCanvas's life.
class TUiCanvas {
public:
  explicit TUiCanvas(gui::TCanvas& canvas);
  ~TUiCanvas();
  TUiCanvas(const TUiCanvas&) = delete;
  TUiCanvas& operator=(const TUiCanvas&) = delete;

  gui::TCanvas& Canvas() { return FCanvas; }
  gui::TFont& Font() { return FCanvas.Font(); }
  Gdiplus::Graphics& Graphics() { return FGraphics; }

  // The advance width of one line in the canvas font, rounded up; 0 without a font.
  int TextWidth(std::string_view text);
  void TextRect(const RECT& bounds, std::string_view text, unsigned flags);

  // A solid rectangle with hard edges (backgrounds, gradient columns).
  void FillSolid(const RECT& bounds, TColor color);

private:
  // Whether GDI+ follows a device context's viewport origin is not something to rely on, so
  // the origin (which the toolkit moves for buffered and window-less painting) becomes this
  // surface's own transform while it lives, and is put back afterwards.
  struct TOriginMove {
    explicit TOriginMove(HDC dc);
    ~TOriginMove();
    HDC Dc;
    POINT Origin{};
  };

  const Gdiplus::Font* CurrentFont();

  gui::TCanvas& FCanvas;
  TOriginMove FOrigin;
  Gdiplus::Graphics FGraphics;
  gui::TFont FMadeFrom;
  const Gdiplus::Font* FFont = nullptr;
};

Gdiplus::Color ToGdiplus(TColor color);

}  // namespace hx
