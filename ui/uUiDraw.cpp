/*
 * Paints the small shapes that custom-drawn parts share: rounded rectangles, ellipses, an arrow
 * and a badge. Callers pass pixel rectangles or points, which become floating-point GDI+
 * coordinates on the given TUiCanvas. DrawBadge combines the first two shapes with the canvas's
 * text and leaves its own font and colour set on the canvas.
 */
#include "uUiDraw.h"

#include <algorithm>

#include "ui/uUiScale.h"

namespace hx {

void FillRoundRect(TUiCanvas& canvas, const RECT& bounds, int radius, TColor fill,
                   std::optional<TColor> border) {
  Gdiplus::REAL x = static_cast<Gdiplus::REAL>(bounds.left);
  Gdiplus::REAL y = static_cast<Gdiplus::REAL>(bounds.top);
  Gdiplus::REAL w = static_cast<Gdiplus::REAL>(bounds.right - bounds.left);
  Gdiplus::REAL h = static_cast<Gdiplus::REAL>(bounds.bottom - bounds.top);
  if (border) {
    // A one-pixel line on pixel centres stays one crisp pixel wide.
    x += 0.5f;
    y += 0.5f;
    // The far edges move in as well: with left 10 and right 30 the path runs from 10.5 to 29.5,
    // and the pen covers exactly 10 to 30.
    w -= 1;
    h -= 1;
  }
  if (w <= 0 || h <= 0) return;
  // The corner diameter never exceeds a side, so arcs cannot overlap: radius 20 in a 30 by 18 box
  // gives 18, a pill with round ends.
  Gdiplus::REAL d = std::min({static_cast<Gdiplus::REAL>(2 * radius), w, h});
  Gdiplus::GraphicsPath path;
  if (d > 0) {
    // The arcs run clockwise from the top left. GDI+ joins each to the one before with a straight
    // line, which makes the sides, and CloseFigure adds the left one.
    path.AddArc(x, y, d, d, 180, 90);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.CloseFigure();
  } else {
    path.AddRectangle(Gdiplus::RectF(x, y, w, h));
  }
  Gdiplus::SolidBrush brush(ToGdiplus(fill));
  canvas.Graphics().FillPath(&brush, &path);
  if (border) {
    Gdiplus::Pen pen(ToGdiplus(*border), 1);
    canvas.Graphics().DrawPath(&pen, &path);
  }
}

void FillEllipse(TUiCanvas& canvas, const RECT& bounds, TColor color) {
  Gdiplus::SolidBrush brush(ToGdiplus(color));
  canvas.Graphics().FillEllipse(&brush, static_cast<Gdiplus::REAL>(bounds.left),
                                static_cast<Gdiplus::REAL>(bounds.top),
                                static_cast<Gdiplus::REAL>(bounds.right - bounds.left),
                                static_cast<Gdiplus::REAL>(bounds.bottom - bounds.top));
}

void DrawChevron(TUiCanvas& canvas, double x, double y, TColor color, double scale) {
  auto point = [&](double dx, double dy) {
    return Gdiplus::PointF(static_cast<Gdiplus::REAL>(x + dx * scale),
                           static_cast<Gdiplus::REAL>(y + dy * scale));
  };
  Gdiplus::Pen pen(ToGdiplus(color), static_cast<Gdiplus::REAL>(1.3 * scale));
  pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
  pen.SetLineJoin(Gdiplus::LineJoinRound);
  canvas.Graphics().DrawLine(&pen, point(-5, 0), point(5, 0));
  // The head is one connected line, so the round join applies at its tip. (x, y) is the middle of
  // the shaft: at scale 2 it reaches from x - 10 to x + 10.
  const Gdiplus::PointF head[] = {point(1.5, -3.5), point(5, 0), point(1.5, 3.5)};
  canvas.Graphics().DrawLines(&pen, head, 3);
}

RECT DrawBadge(TUiCanvas& canvas, const RECT& cell, std::string_view text, TColor textColor,
               TColor fillColor, bool dot, int ppi) {
  auto s = [ppi](int n) { return ScalePx(n, ppi); };
  // The font must be set before TextWidth, which measures with the canvas font.
  SetCanvasFont(canvas.Canvas(), ppi, 8, gui::fsBold);
  canvas.Font().SetColor(textColor);
  int height = s(18);
  // At 96 PPI a 40-pixel text with a dot gives 40 + 16 + 10 = 66. The text area below then runs
  // from 19 to 60, which is 41 pixels and just enough.
  int width = canvas.TextWidth(text) + s(16) + (dot ? s(10) : 0);
  int left = cell.left + s(4);
  int top = cell.top + (cell.bottom - cell.top - height) / 2;
  // The cap leaves 4 pixels free on the left of the cell and 2 on the right at 96 PPI; a longer
  // text ends in an ellipsis.
  if (width > cell.right - cell.left - s(6)) width = cell.right - cell.left - s(6);
  RECT pill = {left, top, left + width, top + height};
  FillRoundRect(canvas, pill, height / 2, fillColor);
  if (dot) FillEllipse(canvas, {left + s(8), top + s(6), left + s(15), top + s(13)}, textColor);
  RECT textBounds = {left + (dot ? s(19) : s(8)), top, left + width - s(6), top + height};
  canvas.TextRect(textBounds, text, utfSingleLine | utfVCenter | utfEllipsis);
  return pill;
}

}  // namespace hx
