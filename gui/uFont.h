#pragma once
// A font as the windows describe it: face, size, style and colour. The pixel height is the truth
// (negative: character height, as the system takes it); the size in points is that height at the
// font's own pixels per inch, which starts at 96 and follows the form when the form is scaled.
#include <windows.h>

#include <functional>
#include <string>

#include "gui/uGuiTypes.h"

namespace hx::gui {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TFont {
public:
  TFont();
  // A copy takes the values, not the owner that is told about changes.
  TFont(const TFont& other);
  TFont& operator=(const TFont& other);

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name);
  int Height() const { return FHeight; }
  void SetHeight(int height);
  double Size() const;
  // Height = minus (points × PixelsPerInch / 72, rounded).
  void SetSize(double points);
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int ppi);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);

  // Copies the values of another font in one change.
  void Assign(const TFont& other);
  // Scales the height and the pixels per inch by multiplier / divisor.
  void Scale(int multiplier, int divisor);

  // A GDI font for these values; shared by all equal fonts and kept for the life of the process.
  HFONT Handle() const;

  bool SameAs(const TFont& other) const;

private:
  friend class TControl;
  void Changed();

  std::string FName;
  int FHeight;
  int FPixelsPerInch = 96;
  TFontStyles FStyle = 0;
  TColor FColor;
  std::function<void()> FOnChange;
};

}  // namespace hx::gui
