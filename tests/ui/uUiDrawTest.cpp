/*
 * Checks the font helpers and the drawing functions for rounded rectangles, ellipses, chevrons and
 * badges. The font tests ask GDI and GDI+ what a resolved face name really gives; the drawing
 * tests paint into a small white surface and compare chosen pixels or count colours in an area.
 * Drawing goes through a TUiCanvas in an inner scope or a helper, so that the canvas is gone
 * before the pixels are read.
 */
#include <gtest/gtest.h>

#include "ui/uUiCanvas.h"
#include "ui/uUiDraw.h"
#include "ui/uUiFonts.h"
#include "ui/uUiScale.h"
#include "platform/win32/uWin32Text.h"
#include "uUiTestSurface.h"

namespace hx {
namespace {

using test::NearColor;
using test::TTestSurface;

constexpr const char* MissingFace = "Halvexa Missing Face";

TEST(UiFonts, AMissingFamilyFallsBackToOneThatIsInstalled) {
  std::wstring resolved = ResolveFontFace(L"Halvexa Missing Face");
  ASSERT_FALSE(resolved.empty());
  // GDI+ reports a status other than Ok for a family that is not installed, so this tells a real
  // fallback from a name handed back unchanged.
  Gdiplus::FontFamily family(resolved.c_str());
  EXPECT_EQ(family.GetLastStatus(), Gdiplus::Ok) << "resolved to a missing family";
  auto font = CreateUiFont(MissingFace, 12, gui::fsBold);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetLastStatus(), Gdiplus::Ok);
}

// Measures the font GDI actually selects for the face instead of trusting its name. A memory DC is
// enough, as nothing is drawn.
bool IsFixedPitch(const std::wstring& face) {
  LOGFONTW logFont{};
  logFont.lfHeight = -12;
  // copy adds no terminator. At most 31 of the 32 characters are written, and the zeroed structure
  // supplies the final null.
  face.copy(logFont.lfFaceName, LF_FACESIZE - 1);
  HFONT font = ::CreateFontIndirectW(&logFont);
  HDC dc = ::CreateCompatibleDC(nullptr);
  // The old font is kept so it can be selected back: a font must not be deleted while a DC still
  // has it selected.
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(font);
  // The bit's name says the opposite of what it means: set for variable pitch.
  return (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
}

TEST(UiFonts, TheCodeFontStaysFixedPitchAndTheTextFontProportional) {
  const std::wstring code = ResolveFontFace(L"Consolas");
  const std::wstring text = ResolveFontFace(L"Segoe UI");
  ASSERT_FALSE(code.empty());
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(IsFixedPitch(code)) << Narrow(code);
  EXPECT_FALSE(IsFixedPitch(text)) << Narrow(text);
}

TEST(UiFonts, TextInAMissingFamilyIsStillDrawn) {
  TTestSurface surface(200, 40);
  int width = 0;
  {
    TUiCanvas canvas(surface.Canvas());
    SetCanvasFont(surface.Canvas(), 96, 9, 0, MissingFace);
    canvas.Font().SetColor(gui::clBlack);
    width = canvas.TextWidth("Halvexa");
    canvas.TextRect({0, 0, 200, 40}, "Halvexa", utfSingleLine | utfVCenter);
  }
  EXPECT_GT(width, 20);
  EXPECT_GT(surface.CountOther({0, 0, 200, 40}, gui::clWhite), 30);
}

TEST(UiFonts, PointsBecomeANegativePixelHeight) {
  // Pixels are points * ppi / 72, rounded: 8 * 96 / 72 = 10.67 gives 11, and 9.5 points give
  // 12.67, so 13. FontPixels returns the positive size; the font's Height holds it negated, which
  // in GDI means character height without the internal leading.
  EXPECT_EQ(FontPixels(8, 96), 11);
  EXPECT_EQ(FontPixels(9.5, 96), 13);
  EXPECT_EQ(FontPixels(15, 144), 30);
  TTestSurface surface(10, 10);
  SetCanvasFont(surface.Canvas(), 144, 8, gui::fsBold);
  EXPECT_EQ(surface.Canvas().Font().Height(), -16);
  EXPECT_EQ(surface.Canvas().Font().Name(), "Segoe UI");
  EXPECT_EQ(surface.Canvas().Font().Style(), gui::fsBold);

  gui::TFont font;
  // SetFont is given no resolution and takes it from the font, so this has to come first: 9 * 120
  // / 72 = 15.
  font.SetPixelsPerInch(120);
  SetFont(font, 9, gui::fsItalic, clUiTextSecondary, "Consolas");
  EXPECT_EQ(font.Height(), -15);
  EXPECT_EQ(font.Name(), "Consolas");
  EXPECT_EQ(font.Style(), gui::fsItalic);
  EXPECT_EQ(font.Color(), clUiTextSecondary);
}

// Wine's GDI+ draws without anti-aliasing and puts a line on pixel centres one pixel further
// down and right than Windows does (the bottom and right borders fall off the shape there), so
// the top and left borders are looked for in the two outermost pixels.
TEST(UiDraw, RoundRectKeepsItsCornersAndDrawsItsBorderAlongTheEdges) {
  TTestSurface surface(60, 30);
  {
    // Two shapes share the surface: a borderless one in x 0 to 39 and a bordered one in x 40 to
    // 59.
    TUiCanvas canvas(surface.Canvas());
    FillRoundRect(canvas, {0, 0, 40, 30}, 8, clUiDarkTeal);
    FillRoundRect(canvas, {40, 0, 60, 30}, 4, clUiTint, clUiBorder);
  }
  EXPECT_EQ(surface.Pixel(0, 0), gui::clWhite);
  EXPECT_EQ(surface.Pixel(39, 29), gui::clWhite);
  EXPECT_EQ(surface.Pixel(20, 0), clUiDarkTeal);
  EXPECT_EQ(surface.Pixel(0, 15), clUiDarkTeal);
  EXPECT_EQ(surface.Pixel(39, 15), clUiDarkTeal);
  EXPECT_EQ(surface.Pixel(20, 15), clUiDarkTeal);

  EXPECT_EQ(surface.Pixel(40, 0), gui::clWhite);
  EXPECT_TRUE(surface.AnyNear({50, 0, 51, 2}, clUiBorder)) << "top";
  EXPECT_TRUE(surface.AnyNear({40, 15, 42, 16}, clUiBorder)) << "left";
  EXPECT_EQ(surface.Pixel(50, 3), clUiTint);
  EXPECT_EQ(surface.Pixel(50, 15), clUiTint);
  // The area starts 2 pixels in from the sides and 3 from the top and bottom, and its 384 pixels
  // must be pure fill.
  EXPECT_EQ(surface.CountOf({42, 3, 58, 27}, clUiTint), 16 * 24) << "no border inside";
}

TEST(UiDraw, ARadiusBeyondHalfTheHeightMakesAPill) {
  TTestSurface surface(60, 20);
  {
    TUiCanvas canvas(surface.Canvas());
    // The radius of 50 has to come down to 10, half the height. The ends then touch the left and
    // right edges at mid-height, y 10, while the corners stay white.
    FillRoundRect(canvas, {0, 0, 60, 20}, 50, clUiAmber);
  }
  EXPECT_EQ(surface.Pixel(1, 1), gui::clWhite);
  EXPECT_EQ(surface.Pixel(0, 10), clUiAmber);
  EXPECT_EQ(surface.Pixel(59, 10), clUiAmber);
  EXPECT_EQ(surface.Pixel(30, 0), clUiAmber);
}

TEST(UiDraw, EllipseAndChevronStayInsideTheirBox) {
  TTestSurface surface(40, 40);
  {
    TUiCanvas canvas(surface.Canvas());
    FillEllipse(canvas, {10, 10, 30, 30}, clUiDarkTeal);
    DrawChevron(canvas, 20, 5, clUiAmber, 1.0);
  }
  EXPECT_EQ(surface.Pixel(20, 20), clUiDarkTeal);
  // Inside the box but outside the circle: the pixel's centre is about 12 from (20, 20), and the
  // radius is 10.
  EXPECT_EQ(surface.Pixel(11, 11), gui::clWhite);
  EXPECT_TRUE(surface.AllOf({0, 32, 40, 40}, gui::clWhite));
  // The shaft runs from x - 5 to x + 5; the head reaches 3.5 above and below.
  EXPECT_TRUE(NearColor(surface.Pixel(17, 5), clUiAmber, 40));
  EXPECT_TRUE(NearColor(surface.Pixel(24, 5), clUiAmber, 40));
  EXPECT_TRUE(surface.AllOf({0, 0, 13, 10}, gui::clWhite));
  EXPECT_TRUE(surface.AllOf({27, 0, 40, 10}, gui::clWhite));
}

// Draws a badge and measures its text separately. DrawBadge is given no font, so the widths agree
// only if it uses 8 point bold as well.
RECT Badge(TTestSurface& surface, const RECT& cell, const char* text, bool dot, int ppi, int& textWidth) {
  TUiCanvas canvas(surface.Canvas());
  RECT pill = DrawBadge(canvas, cell, text, clUiTextOnAmber, clUiAmber, dot, ppi);
  SetCanvasFont(surface.Canvas(), ppi, 8, gui::fsBold);
  textWidth = canvas.TextWidth(text);
  return pill;
}

TEST(UiDraw, BadgeIsAPillSizedToItsTextAndDot) {
  const char* text = "Likely leftover";
  for (int ppi : {96, 144}) {
    for (bool dot : {false, true}) {
      TTestSurface surface(320, 40);
      const RECT cell = {10, 5, 310, 35};
      int textWidth = 0;
      RECT pill = Badge(surface, cell, text, dot, ppi, textWidth);
      // Sizes at 144 PPI are 1.5 times those at 96. In the 30 pixel high cell the pill's top is 5
      // + (30 - 18) / 2 = 11 at 96 PPI and, with integer division, 5 + (30 - 27) / 2 = 6 at 144.
      const int s18 = ppi == 96 ? 18 : 27;
      SCOPED_TRACE(testing::Message() << "ppi " << ppi << (dot ? " with dot" : " without dot"));
      EXPECT_GT(textWidth, 40);
      EXPECT_EQ(pill.left, cell.left + (ppi == 96 ? 4 : 6));
      EXPECT_EQ(pill.bottom - pill.top, s18);
      EXPECT_EQ(pill.top, cell.top + (30 - s18) / 2);
      // Space around the text: 16 pixels at 96 PPI, and 10 more when there is a dot.
      const int extra = ppi == 96 ? (dot ? 26 : 16) : (dot ? 39 : 24);
      EXPECT_EQ(pill.right - pill.left, textWidth + extra);
      // Fill at the pill's left end, the dot (or text) in the text colour, nothing beyond it.
      EXPECT_EQ(surface.Pixel(pill.left + s18 / 2, pill.top + 1), clUiAmber);
      EXPECT_GT(surface.CountOf(pill, clUiTextOnAmber), 20);
      if (dot) {
        EXPECT_TRUE(NearColor(surface.Pixel(pill.left + ScalePx(11, ppi), pill.top + s18 / 2),
                              clUiTextOnAmber, 30));
      }
      EXPECT_TRUE(surface.AllOf({pill.right + 1, cell.top, cell.right, cell.bottom}, gui::clWhite));
    }
  }
}

TEST(UiDraw, BadgeNeverOutgrowsItsCell) {
  TTestSurface surface(100, 30);
  int textWidth = 0;
  RECT pill = Badge(surface, {10, 0, 70, 30}, "A label far too long for the cell", true, 96, textWidth);
  EXPECT_EQ(pill.left, 14);
  // The cell is 60 wide. The pill starts 4 in, at 14, and may be 54 wide, so it ends at 68, 2
  // short of the cell's right edge.
  EXPECT_EQ(pill.right - pill.left, 60 - 6);
  EXPECT_TRUE(surface.AllOf({pill.right + 1, 0, 100, 30}, gui::clWhite));
}

}  // namespace
}  // namespace hx
