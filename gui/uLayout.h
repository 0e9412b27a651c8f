#pragma once
// The layout rule of a parent's children, as a pure function of their settings and the parent's
// size. Aligned children take their edge of the space that is left, all top-aligned ones first,
// then bottom, left, right, and finally the client-aligned ones, each group in creation order, so
// the first created top-aligned child is the topmost. Children that are not aligned keep their
// distances to the edges they are anchored to, measured from where they were last placed in code.
#include <windows.h>

#include <vector>

#include "gui/uGuiTypes.h"

namespace hx::gui {

struct TLayoutItem {
  TAlign Align = alNone;
  TAnchors Anchors = akLeft | akTop;
  TSpacing Margins;
  bool Visible = true;
  RECT Bounds{};          // the current bounds
  RECT AnchorRect{};      // the bounds last set in code
  SIZE AnchorParentSize{};  // the parent's client size at that moment
};

// The new bounds of every item, in the items' order. Invisible items keep their bounds.
std::vector<RECT> ArrangeLayout(SIZE clientSize, const TSpacing& padding, const std::vector<TLayoutItem>& items);

}  // namespace hx::gui
