/*
 * Wraps a toolkit canvas in a GDI+ surface that draws text and solid rectangles. Construction
 * takes the viewport origin off the device context, turns it into a GDI+ transform and sets the
 * drawing modes; destruction puts the origin back. Measuring and drawing go through the same text
 * format class and the same cached font, which is renewed when the canvas font changes.
 */
#include "uUiCanvas.h"

#include <cmath>

#include "platform/win32/uWin32Text.h"

namespace hx {

namespace {

// Typographic layout has no padding around the text, so measured widths and drawn text agree
// to the pixel; that matters for pills sized to their label.
class TTextFormat : public Gdiplus::StringFormat {
public:
  explicit TTextFormat(unsigned flags);
};

TTextFormat::TTextFormat(unsigned flags)
    : Gdiplus::StringFormat(Gdiplus::StringFormat::GenericTypographic()) {
  INT formatFlags = Gdiplus::StringFormatFlagsNoFitBlackBox | Gdiplus::StringFormatFlagsLineLimit;
  // Lines wrap only when utfWordWrap is given without utfSingleLine; if both are set, the single
  // line wins.
  if (!(flags & utfWordWrap) || (flags & utfSingleLine))
    formatFlags |= Gdiplus::StringFormatFlagsNoWrap;
  SetFormatFlags(formatFlags);
  SetHotkeyPrefix(Gdiplus::HotkeyPrefixNone);
  SetAlignment((flags & utfCenter) ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
  SetLineAlignment((flags & utfVCenter) ? Gdiplus::StringAlignmentCenter
                                        : Gdiplus::StringAlignmentNear);
  SetTrimming((flags & utfEllipsis) ? Gdiplus::StringTrimmingEllipsisCharacter
                                    : Gdiplus::StringTrimmingNone);
}

}  // namespace

Gdiplus::Color ToGdiplus(TColor color) {
  return Gdiplus::Color(255, gui::RedOf(color), gui::GreenOf(color), gui::BlueOf(color));
}

// The call sets the viewport origin to zero and stores the previous one in Origin for the
// destructor.
TUiCanvas::TOriginMove::TOriginMove(HDC dc) : Dc(dc) { ::SetViewportOrgEx(dc, 0, 0, &Origin); }

TUiCanvas::TOriginMove::~TOriginMove() { ::SetViewportOrgEx(Dc, Origin.x, Origin.y, nullptr); }

// FOrigin is declared before FGraphics, and that order matters: the origin is already zero when
// the Graphics object is made, and the Graphics object is gone before the origin is restored.
TUiCanvas::TUiCanvas(gui::TCanvas& canvas)
    : FCanvas(canvas), FOrigin(canvas.Handle()), FGraphics(canvas.Handle()) {
  // With an origin of (30, 12), a shape drawn at (0, 0) still lands on device pixel (30, 12).
  FGraphics.TranslateTransform(static_cast<Gdiplus::REAL>(FOrigin.Origin.x),
                               static_cast<Gdiplus::REAL>(FOrigin.Origin.y));
  FGraphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  FGraphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  FGraphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
}

TUiCanvas::~TUiCanvas() = default;

const Gdiplus::Font* TUiCanvas::CurrentFont() {
  const gui::TFont& font = Font();
  // The colour is the brush's business; only face, height and style make a new GDI+ font.
  if (!FFont || FMadeFrom.Name() != font.Name() || FMadeFrom.Height() != font.Height() ||
      FMadeFrom.Style() != font.Style()) {
    // The copy records what the cached font was made from. If no font could be had, FFont stays
    // null and the next call tries again.
    FMadeFrom = Font();
    FFont = SharedUiFont(FMadeFrom);
  }
  return FFont;
}

int TUiCanvas::TextWidth(std::string_view text) {
  const Gdiplus::Font* font = CurrentFont();
  if (!font || text.empty()) return 0;
  std::wstring wide = Widen(text);
  TTextFormat format(utfSingleLine);
  // GDI+ leaves trailing spaces out of a measurement unless this flag is set.
  format.SetFormatFlags(format.GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  Gdiplus::RectF bounds;
  FGraphics.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), font,
                          Gdiplus::PointF(0, 0), &format, &bounds);
  // Rounding up keeps the box from being narrower than its text: 41.2 becomes 42.
  return static_cast<int>(std::ceil(bounds.Width));
}

void TUiCanvas::TextRect(const RECT& bounds, std::string_view text, unsigned flags) {
  // GDI+ takes a layout width or height of zero as no limit, so an empty rectangle has to stop
  // here or its text would spill out.
  if (text.empty() || bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;
  const Gdiplus::Font* font = CurrentFont();
  if (!font) return;
  std::wstring wide = Widen(text);
  TTextFormat format(flags);
  Gdiplus::SolidBrush brush(ToGdiplus(Font().Color()));
  Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(bounds.left),
                        static_cast<Gdiplus::REAL>(bounds.top),
                        static_cast<Gdiplus::REAL>(bounds.right - bounds.left),
                        static_cast<Gdiplus::REAL>(bounds.bottom - bounds.top));
  FGraphics.DrawString(wide.c_str(), static_cast<INT>(wide.size()), font, layout, &format,
                       &brush);
}

void TUiCanvas::FillSolid(const RECT& bounds, TColor color) {
  // Hard edges: without anti-aliasing a column or background covers exactly its pixels.
  Gdiplus::SmoothingMode smoothing = FGraphics.GetSmoothingMode();
  Gdiplus::PixelOffsetMode offset = FGraphics.GetPixelOffsetMode();
  FGraphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
  FGraphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
  Gdiplus::SolidBrush brush(ToGdiplus(color));
  FGraphics.FillRectangle(&brush, static_cast<INT>(bounds.left), static_cast<INT>(bounds.top),
                          static_cast<INT>(bounds.right - bounds.left),
                          static_cast<INT>(bounds.bottom - bounds.top));
  // Both modes are put back because later shapes on this surface count on the constructor's
  // settings.
  FGraphics.SetPixelOffsetMode(offset);
  FGraphics.SetSmoothingMode(smoothing);
}

}  // namespace hx
