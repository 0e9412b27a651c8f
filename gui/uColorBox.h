#pragma once
// A window-less rectangle of one colour, drawn by its parent: the thin lines, rules, bars and
// tiles that a TPanel would draw the same, without a window of its own to create, move and paint.
#include "gui/uCanvas.h"
#include "gui/uControl.h"

namespace hx::gui {

class TColorBox : public TGraphicControl {
public:
  explicit TColorBox(TWinControl* parent) : TGraphicControl(parent) {}

protected:
  void Paint(TCanvas& canvas) override { canvas.FillRect({0, 0, Width(), Height()}, Color()); }
};

}  // namespace hx::gui
