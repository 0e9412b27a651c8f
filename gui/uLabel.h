#pragma once
// A window-less text drawn by its parent: transparent by default, sized to its text unless
// AutoSize is off, optionally word-wrapped, shortened with an ellipsis at the end or in the
// middle of a path, aligned left, centred or right and top, centred or bottom. Its hint shows as
// a tooltip when ShowHint is set.
#include "gui/uControl.h"

namespace hx::gui {

enum TEllipsis { elNone, elEnd, elPath };

class TLabel : public TGraphicControl {
public:
  explicit TLabel(TWinControl* parent);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool on);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool on);
  TEllipsis Ellipsis() const { return FEllipsis; }
  void SetEllipsis(TEllipsis ellipsis);
  TTextAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TTextAlignment alignment);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout layout);
  // A transparent label shows its parent through; an opaque one fills its Color first.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool on);

  void ChangeScale(int multiplier, int divisor) override;

protected:
  void Paint(TCanvas& canvas) override;
  void TextChanged() override;
  void FontChanged() override;
  void BoundsChanged() override;

private:
  UINT DrawFlags() const;
  void AdjustSize();

  bool FAutoSize = true;
  bool FWordWrap = false;
  TEllipsis FEllipsis = elNone;
  TTextAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FTransparent = true;
  bool FAdjusting = false;
  bool FScaling = false;
};

}  // namespace hx::gui
