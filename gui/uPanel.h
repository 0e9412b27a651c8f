#pragma once
// A plain container: a flat area of one colour (no bevel) that holds other controls.
#include "gui/uCustomControl.h"

namespace hx::gui {

class TPanel : public TCustomControl {
public:
  explicit TPanel(TWinControl* parent) : TCustomControl(parent) { SetBounds(0, 0, 185, 41); }
};

}  // namespace hx::gui
