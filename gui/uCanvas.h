#pragma once
// A thin drawing surface over a device context it borrows: a font, a brush colour, rectangles and
// UTF-8 text. The device context stays reachable for GDI+ or any other drawing.
#include <windows.h>

#include <string_view>

#include "gui/uFont.h"
#include "gui/uGuiTypes.h"

namespace hx::gui {

class TCanvas {
public:
  explicit TCanvas(HDC dc);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC Handle() const { return FDc; }

  // The font used by the text calls; its colour is the text colour.
  TFont& Font() { return FFont; }
  void SetFont(const TFont& font) { FFont.Assign(font); }
  TColor BrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor color) { FBrushColor = color; }

  // Fills with the brush colour (nothing when it is clNone).
  void FillRect(const RECT& rect);
  void FillRect(const RECT& rect, TColor color);
  void FrameRect(const RECT& rect, TColor color);
  void Line(int x1, int y1, int x2, int y2, TColor color);

  // DrawText with the given DT_* flags, transparent background; DT_CALCRECT updates rect.
  int DrawText(std::string_view text, RECT& rect, UINT flags);
  // The common cell text: one line, vertically centred, ellipsis at the end, no prefix characters.
  void TextRect(const RECT& rect, std::string_view text, TTextAlignment alignment = taLeftJustify);
  SIZE TextExtent(std::string_view text);
  int TextWidth(std::string_view text) { return TextExtent(text).cx; }
  int TextHeight(std::string_view text) { return TextExtent(text).cy; }

private:
  void PrepareText();

  HDC FDc;
  int FSavedState;
  TFont FFont;
  TColor FBrushColor = clWhite;
};

}  // namespace hx::gui
