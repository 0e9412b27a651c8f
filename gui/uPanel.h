#pragma once
// A plain container: a flat area of one colour (no bevel) that holds other controls, with an
// optional frame of another colour around it. The frame lies outside the client area, so what
// the panel holds is placed and aligned inside it, and one window makes a bordered card.
#include "gui/uCustomControl.h"

namespace hx::gui {

class TPanel : public TCustomControl {
public:
  explicit TPanel(TWinControl* parent) : TCustomControl(parent) { SetBounds(0, 0, 185, 41); }

  int FrameWidth() const { return FFrameWidth; }
  TColor FrameColor() const { return FFrameColor; }
  // A frame this many pixels wide on every side (0 for none); it scales with the panel.
  void SetFrame(int width, TColor color);

  void ChangeScale(int multiplier, int divisor) override;

protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  void FrameChanged();
  void PaintFrame();

  int FFrameWidth = 0;
  TColor FFrameColor = clBlack;
};

}  // namespace hx::gui
