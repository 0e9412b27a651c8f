#pragma once
// A card drawn by the window it lies on: a white area with a one-pixel #D8E2E4 frame and,
// optionally, a header band with a rule under it. It has no window of its own and holds
// nothing: the window places the card's content itself, over the card, from Inside() and At()
// whenever the card is resized (OnResize). Aligned and anchored like any control; its measures
// scale with it.
#include "gui/uControl.h"

namespace hx {

class TCardFrame : public gui::TGraphicControl {
public:
  explicit TCardFrame(gui::TWinControl* parent);

  // A header band this high (at 96 PPI) with a rule of one pixel under it; 0 for none.
  void SetHeaderHeight(int height);
  // The area below the header and inside the frame, in the parent's coordinates.
  RECT Inside() const;
  // A point given at 96 PPI from the top left inside the frame, in the parent's coordinates.
  POINT At(int x, int y) const;
  // A measure given at 96 PPI at the card's scale.
  int Scaled(int n) const;

  void ChangeScale(int multiplier, int divisor) override;

protected:
  void Paint(gui::TCanvas& canvas) override;

private:
  int FrameWidth() const;
  int FPpi = 96;
  int FHeaderHeight = 0;
};

}  // namespace hx
