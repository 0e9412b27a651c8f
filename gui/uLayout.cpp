/*
 * Works out rectangles without touching a window: a working area, the client size less the
 * padding, is carved up in five passes over the aligned items, and what one item takes is gone for
 * those after it. Unaligned items are then placed from their anchors against the whole client
 * size, so neither padding nor aligned neighbours move them.
 */
#include "gui/uLayout.h"

#include <algorithm>

namespace hx::gui {

namespace {

int WidthOf(const RECT& r) { return r.right - r.left; }
int HeightOf(const RECT& r) { return r.bottom - r.top; }

RECT Normalised(RECT r) {
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

// Starts from AnchorRect, not Bounds, so repeated resizing adds up no error. Set at 10 to 110 in a
// parent 200 wide that is now 260, an item anchored left and right becomes 10 to 170; anchored
// right alone it moves to 70 to 170.
RECT Anchored(const TLayoutItem& item, SIZE client) {
  const RECT& ref = item.AnchorRect;
  const int dx = client.cx - item.AnchorParentSize.cx;
  const int dy = client.cy - item.AnchorParentSize.cy;
  RECT r = ref;
  const bool left = item.Anchors & akLeft;
  const bool right = item.Anchors & akRight;
  const bool top = item.Anchors & akTop;
  const bool bottom = item.Anchors & akBottom;
  if (right && left) r.right += dx;
  else if (right) OffsetRect(&r, dx, 0);
  if (bottom && top) r.bottom += dy;
  else if (bottom) OffsetRect(&r, 0, dy);
  return Normalised(r);
}

RECT Place(const TLayoutItem& item, RECT& area) {
  const TSpacing& m = item.Margins;
  const int w = WidthOf(item.Bounds);
  const int h = HeightOf(item.Bounds);
  RECT r{};
  switch (item.Align) {
    case alTop:
      r = {area.left + m.Left, area.top + m.Top, area.right - m.Right, area.top + m.Top + h};
      // Clamped so the area never turns inside out. With area.top 0, margins 4 and 2 and height
      // 20, the item spans 4 to 24 and the area then starts at 26.
      area.top = std::min(area.bottom, area.top + m.Top + h + m.Bottom);
      break;
    case alBottom:
      r = {area.left + m.Left, area.bottom - m.Bottom - h, area.right - m.Right, area.bottom - m.Bottom};
      area.bottom = std::max(area.top, area.bottom - m.Top - h - m.Bottom);
      break;
    case alLeft:
      r = {area.left + m.Left, area.top + m.Top, area.left + m.Left + w, area.bottom - m.Bottom};
      area.left = std::min(area.right, area.left + m.Left + w + m.Right);
      break;
    case alRight:
      r = {area.right - m.Right - w, area.top + m.Top, area.right - m.Right, area.bottom - m.Bottom};
      area.right = std::max(area.left, area.right - m.Left - w - m.Right);
      break;
    // The area is not reduced, so several client-aligned items share the same space.
    case alClient:
      r = {area.left + m.Left, area.top + m.Top, area.right - m.Right, area.bottom - m.Bottom};
      break;
    case alNone:
      break;
  }
  return Normalised(r);
}

}  // namespace

std::vector<RECT> ArrangeLayout(SIZE clientSize, const TSpacing& padding, const std::vector<TLayoutItem>& items) {
  std::vector<RECT> result;
  result.reserve(items.size());
  for (const auto& item : items) result.push_back(item.Bounds);
  RECT area = Normalised({padding.Left, padding.Top, clientSize.cx - padding.Right, clientSize.cy - padding.Bottom});
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].Visible && items[i].Align == pass) result[i] = Place(items[i], area);
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].Visible && items[i].Align == alNone) result[i] = Anchored(items[i], clientSize);
  }
  return result;
}

}  // namespace hx::gui
