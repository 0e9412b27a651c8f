/*
 * Holds what controls have in common: place, alignment, anchors, font, colour, hints and mouse
 * events. Setters store a value, call a change hook and, where layout is affected, ask the parent
 * to realign. Moves end in ApplyBounds, while its callers decide whether the anchor reference is
 * renewed. Colour, showing and destroying are worked out by climbing FParent, whereas the font is
 * copied down from the parent. A windowless control paints through its parent's window, so it
 * invalidates its rectangle there.
 */
#include "gui/uControl.h"

#include "gui/uCanvas.h"
#include "gui/uForm.h"
#include "gui/uHints.h"
#include "gui/uWinControl.h"

namespace hx::gui {

TControl::TControl(TWinControl* parent) : FParent(parent) {
  // A change that does not come from the parent ends the following of its font. The handler is set
  // before the first ParentFontChanged so that it hears that one too.
  FFont.FOnChange = [this] {
    if (!FFollowingParentFont) FParentFont = false;
    FontChanged();
  };
  if (FParent) {
    ParentFontChanged(FParent->Font());
    FParent->AddControl(this);
  }
}

TControl::~TControl() {
  FDestroying = true;
  // The form is found by climbing FParent, so it is told before the parent removes the control.
  if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  if (FParent) FParent->RemoveControl(this);
}

TForm* TControl::ParentForm() const {
  const TControl* control = this;
  while (control->FParent) control = control->FParent;
  return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

bool TControl::Destroying() const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (c->FDestroying) return true;
  }
  return false;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  ApplyBounds(left, top, width, height);
  // An explicit placement is a new starting point for the anchors, even when the bounds turn out
  // unchanged.
  NoteAnchorReference();
  // Only an aligned control's size moves its neighbours.
  if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::ApplyBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // Compared after negative sizes have become 0, so a width of -5 on a control already 0 wide
  // counts as no change.
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  const bool resized = width != FWidth || height != FHeight;
  const RECT old = BoundsRect();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  // Clears the place being left; a graphic control's BoundsChanged invalidates the new one.
  if (!IsWindowed() && FParent && FParent->HandleAllocated() && FVisible) {
    ::InvalidateRect(FParent->Handle(), &old, FALSE);
  }
  BoundsChanged();
  // A mere move calls BoundsChanged but does not raise OnResize.
  if (resized) Fire(OnResize);
}

// Renews the anchor rectangle but leaves FAnchorParentSize alone, which ChangeScale sets itself.
void TControl::ResizeWhileScaling(int width, int height) {
  ApplyBounds(FLeft, FTop, width, height);
  FAnchorRect = {FLeft, FTop, FLeft + FWidth, FTop + FHeight};
}

// Leaves the anchor reference as it was, so repeated layouts keep measuring from the place that
// was set and rounding does not build up.
void TControl::ApplyLayoutBounds(const RECT& bounds) {
  ApplyBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

void TControl::NoteAnchorReference() {
  FAnchorRect = BoundsRect();
  FAnchorParentSize = FParent ? SIZE{FParent->ClientWidth(), FParent->ClientHeight()} : SIZE{};
}

void TControl::SetAlign(TAlign align) {
  if (align == FAlign) return;
  FAlign = align;
  if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors anchors) {
  FAnchors = anchors;
  NoteAnchorReference();
}

void TControl::SetMargins(const TSpacing& margins) {
  if (margins == FMargins) return;
  FMargins = margins;
  if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  VisibleChanged();
  // Unlike SetBounds, this asks for a realign whatever the control's own alignment is.
  if (FParent) FParent->Realign();
}

// Goes by the visible flags of the control and its ancestors, so a hidden parent makes a visible
// child count as not showing.
bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (!c->FVisible) return false;
  }
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  EnabledChanged();
}

void TControl::SetText(std::string_view text) {
  if (text == Text()) return;
  FText = text;
  TextChanged();
}

void TControl::SetParentFont(bool parentFont) {
  // Set first, because ParentFontChanged does nothing while the flag is false. Turning it off
  // keeps the current font.
  FParentFont = parentFont;
  if (parentFont && FParent) ParentFontChanged(FParent->Font());
}

void TControl::ParentFontChanged(const TFont& font) {
  if (!FParentFont) return;
  // The flag tells the font's change handler that this assignment comes from the parent; without
  // it the copy would clear FParentFont and the next change would be missed.
  FFollowingParentFont = true;
  FFont.Assign(font);
  FFollowingParentFont = false;
}

TColor TControl::Color() const {
  // clNone means the parent's colour, through as many levels as needed; a control at the top
  // without a colour gets the system's button face.
  if (FColor != clNone || !FParent) return FColor == clNone ? ::GetSysColor(COLOR_BTNFACE) : FColor;
  return FParent->Color();
}

void TControl::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  ColorChanged();
}

void TControl::SetHint(std::string_view hint) {
  if (hint == FHint) return;
  FHint = hint;
  HintChanged();
}

void TControl::SetShowHint(bool showHint) {
  if (showHint == FShowHint) return;
  FShowHint = showHint;
  HintChanged();
}

void TControl::HintChanged() {
  if (TForm* form = ParentForm()) form->Hints().Update(*this);
}

void TControl::Invalidate() {
  if (FParent && FParent->HandleAllocated()) {
    const RECT r = BoundsRect();
    ::InvalidateRect(FParent->Handle(), &r, FALSE);
  }
}

POINT TControl::ClientToScreen(POINT point) const {
  const TControl* c = this;
  // Adds offsets up to the nearest control with a window: point (2, 3) in a graphic control at
  // (10, 20) is (12, 23) in its parent, which Windows then converts. With no such ancestor the sum
  // is returned as it is.
  while (c && !c->IsWindowed()) {
    point.x += c->FLeft;
    point.y += c->FTop;
    c = c->FParent;
  }
  if (c) ::ClientToScreen(static_cast<const TWinControl*>(c)->Handle(), &point);
  return point;
}

void TControl::ChangeScale(int multiplier, int divisor) {
  auto scale = [&](int n) { return ::MulDiv(n, multiplier, divisor); };
  // Edges are scaled rather than sizes, so that neighbours that touched still touch.
  const int left = scale(FLeft);
  const int top = scale(FTop);
  // At 3/2, neighbours at 3 to 6 and 6 to 9 become 5 to 9 and 9 to 14. Scaling the width 3 to 5
  // would end the first at 10, overlapping the second.
  const int right = scale(FLeft + FWidth);
  const int bottom = scale(FTop + FHeight);
  FMargins = {scale(FMargins.Left), scale(FMargins.Top), scale(FMargins.Right), scale(FMargins.Bottom)};
  const RECT anchorRect = {scale(FAnchorRect.left), scale(FAnchorRect.top), scale(FAnchorRect.right),
                           scale(FAnchorRect.bottom)};
  const SIZE anchorParentSize = {scale(FAnchorParentSize.cx), scale(FAnchorParentSize.cy)};
  // A font of its own that scales can resize the control (a label fitting its text), which notes
  // the place before scaling as where its anchors measure from; the scaled place replaces it.
  if (!FParentFont) FFont.Scale(multiplier, divisor);
  FAnchorRect = anchorRect;
  FAnchorParentSize = anchorParentSize;
  ApplyBounds(left, top, right - left, bottom - top);
}

void TControl::Click() { Fire(OnClick); }

void TControl::DblClick() { Fire(OnDblClick); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) { Fire(OnMouseDown, button, shift, x, y); }

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) { Fire(OnMouseUp, button, shift, x, y); }

void TControl::MouseMove(TShiftState shift, int x, int y) { Fire(OnMouseMove, shift, x, y); }

void TControl::MouseEnter() { Fire(OnMouseEnter); }

void TControl::MouseLeave() { Fire(OnMouseLeave); }

void TControl::Paint(TCanvas&) {}

TGraphicControl::~TGraphicControl() {
  // Marked before the last repaint request, which must be made here while the parent link and the
  // bounds still exist.
  SetDestroying();
  Invalidate();
}

void TGraphicControl::BoundsChanged() {
  Invalidate();
  // The hint's tool covers the control's rectangle in its parent.
  if (ShowHint()) HintChanged();
}

HCURSOR CursorHandle(TCursor cursor) {
  const wchar_t* id = IDC_ARROW;
  switch (cursor) {
    case crHandPoint: id = IDC_HAND; break;
    case crHourGlass: id = IDC_WAIT; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crDefault:
    case crArrow: break;
  }
  // These are shared system cursors, so callers must not destroy them. crDefault also gives the
  // arrow.
  return ::LoadCursorW(nullptr, id);
}

TShiftState ShiftStateFromKeys(WPARAM keys) {
  TShiftState shift = 0;
  if (keys & MK_SHIFT) shift |= sfShift;
  if (keys & MK_CONTROL) shift |= sfCtrl;
  if (keys & MK_LBUTTON) shift |= sfLeft;
  if (keys & MK_RBUTTON) shift |= sfRight;
  if (keys & MK_MBUTTON) shift |= sfMiddle;
  // The mouse message's key flags have no bit for Alt, so it is read from the keyboard; a negative
  // value means the key is down.
  if (::GetKeyState(VK_MENU) < 0) shift |= sfAlt;
  return shift;
}

// For events without mouse flags: the result holds Shift, Ctrl and Alt but no button bits.
TShiftState CurrentModifiers() {
  TShiftState shift = 0;
  if (::GetKeyState(VK_SHIFT) < 0) shift |= sfShift;
  if (::GetKeyState(VK_CONTROL) < 0) shift |= sfCtrl;
  if (::GetKeyState(VK_MENU) < 0) shift |= sfAlt;
  return shift;
}

}  // namespace hx::gui
