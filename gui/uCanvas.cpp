/*
 * Draws rectangles, lines and UTF-8 text on a device context that belongs to someone else. The
 * constructor saves the context's state and the destructor restores it, so the drawing calls may
 * leave fonts and colours selected in between. Text is converted to UTF-16 for GDI, and
 * PrepareText selects the font anew for each call, so a changed font takes effect at the next one.
 */
#include "gui/uCanvas.h"

#include <string>

#include "gui/uGdiHandles.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

TCanvas::TCanvas(HDC dc) : FDc(dc), FSavedState(::SaveDC(dc)) {}

// This runs before FFont is destroyed, so its handle is no longer selected by then.
TCanvas::~TCanvas() { ::RestoreDC(FDc, FSavedState); }

void TCanvas::FillRect(const RECT& rect) { FillRect(rect, FBrushColor); }

void TCanvas::FillRect(const RECT& rect, TColor color) {
  if (color == clNone) return;
  // ExtTextOut with an opaque rectangle fills without creating a brush.
  ::SetBkColor(FDc, color);
  ::ExtTextOutW(FDc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void TCanvas::FrameRect(const RECT& rect, TColor color) {
  // The right and bottom edges are exclusive, so the frame stays inside: for 0, 0, 10, 5 the last
  // row is 4 and the last column 9.
  FillRect({rect.left, rect.top, rect.right, rect.top + 1}, color);
  FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, color);
  FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

void TCanvas::Line(int x1, int y1, int x2, int y2, TColor color) {
  // The pen is declared before the selection and so outlives it. LineTo leaves out the end point:
  // from 0,0 to 5,0 it paints columns 0 to 4.
  UniquePen pen(::CreatePen(PS_SOLID, 1, color));
  TSelectObject select(FDc, pen.get());
  ::MoveToEx(FDc, x1, y1, nullptr);
  ::LineTo(FDc, x2, y2);
}

void TCanvas::PrepareText() {
  ::SelectObject(FDc, FFont.Handle());
  ::SetTextColor(FDc, FFont.Color());
  ::SetBkMode(FDc, TRANSPARENT);
}

int TCanvas::DrawText(std::string_view text, RECT& rect, UINT flags) {
  PrepareText();
  std::wstring wide = Widen(text);
  // The ellipsis flags may write the shortened text back; DT_MODIFYSTRING is never passed.
  return ::DrawTextW(FDc, wide.c_str(), static_cast<int>(wide.size()), &rect, flags);
}

void TCanvas::TextRect(const RECT& rect, std::string_view text, TTextAlignment alignment) {
  // DrawText takes a rectangle it may change, so it works on a copy.
  RECT area = rect;
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  if (alignment == taCenter) flags |= DT_CENTER;
  if (alignment == taRightJustify) flags |= DT_RIGHT;
  DrawText(text, area, flags);
}

SIZE TCanvas::TextExtent(std::string_view text) {
  PrepareText();
  std::wstring wide = Widen(text);
  SIZE size{};
  ::GetTextExtentPoint32W(FDc, wide.c_str(), static_cast<int>(wide.size()), &size);
  // Empty text has no extent of its own; the font's height is used, so a blank line measures as
  // tall as the font, with width 0.
  if (wide.empty()) {
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(FDc, &metrics);
    size.cy = metrics.tmHeight;
  }
  return size;
}

}  // namespace hx::gui
