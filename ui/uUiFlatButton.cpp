/*
 * Runs a push button that Paint draws from three things: the style, the enabled state and the
 * hover and pressed flags. The input handlers only change those flags and invalidate, and LookOf
 * turns the result into colours at the next paint. A mouse release over the button, Space or Enter
 * while focused, and the window's dialog keys all end in Click, which applies the modal result
 * before the base class goes on.
 */
#include "uUiFlatButton.h"

#include "ui/uUiCanvas.h"
#include "ui/uUiDraw.h"
#include "ui/uUiScale.h"

namespace hx {

namespace {

struct TFlatLook {
  TColor Fill;
  TColor Border;
  TColor Text;
  gui::TFontStyles FontStyle;
};

// Disabled wins over style and hover. The highlight case leaves the switch for the amber look at
// the end, which a value outside the enum would get too. Where border equals fill, the outline
// does not show.
TFlatLook LookOf(TFlatButtonStyle style, bool enabled, bool hovered) {
  if (!enabled) return {clUiFillDisabled, clUiBorder, clUiTextDisabled, 0};
  switch (style) {
    case fbsAccent: {
      const TColor fill = hovered ? clUiDarkTealHot : clUiDarkTeal;
      return {fill, fill, clUiPanel, gui::fsBold};
    }
    case fbsPlain: return {hovered ? clUiTint : clUiPanel, clUiBorder, clUiText, 0};
    case fbsHighlight: break;
  }
  const TColor fill = hovered ? clUiAmberHot : clUiAmber;
  return {fill, fill, clUiTextOnAmber, gui::fsBold};
}

}  // namespace

TFlatButton::TFlatButton(gui::TWinControl* parent) : gui::TCustomControl(parent) {
  SetBounds(Left(), Top(), 96, 30);
  SetTabStop(true);
  SetCursor(gui::crHandPoint);
}

void TFlatButton::SetStyle(TFlatButtonStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  Invalidate();
}

void TFlatButton::Click() {
  ApplyModalResult(*this);
  gui::TCustomControl::Click();
}

void TFlatButton::KeyDown(gui::TKeyEvent& key) {
  gui::TCustomControl::KeyDown(key);
  // The base class has already seen the key, so a handler that set it to 0 there keeps the button
  // from clicking.
  if (key.Key == VK_SPACE || key.Key == VK_RETURN) {
    key.Key = 0;
    Click();
  }
}

bool TFlatButton::DialogKey(unsigned key, gui::TShiftState shift) {
  // Returning false leaves the key free for another control.
  if (!IsDialogKeyFor(key, shift) || !CanFocus()) return false;
  Click();
  return true;
}

void TFlatButton::MouseEnter() {
  if (Enabled()) {
    FHovered = true;
    Invalidate();
  }
  gui::TCustomControl::MouseEnter();
}

void TFlatButton::MouseLeave() {
  FHovered = false;
  FPressed = false;
  Invalidate();
  gui::TCustomControl::MouseLeave();
}

void TFlatButton::MouseDown(gui::TMouseButton button, gui::TShiftState shift, int x, int y) {
  if (button == gui::mbtLeft && Enabled()) {
    if (CanFocus()) SetFocus();
    FPressed = true;
    Invalidate();
  }
  gui::TCustomControl::MouseDown(button, shift, x, y);
}

void TFlatButton::MouseUp(gui::TMouseButton button, gui::TShiftState shift, int x, int y) {
  if (button != gui::mbtLeft) {
    gui::TCustomControl::MouseUp(button, shift, x, y);
    return;
  }
  // The click is decided here, by the pressed state the mouse leaving clears, so the toolkit's
  // own press-and-release click is bypassed; the capture it took is released all the same.
  const RECT client = ClientRect();
  // The press must have begun here and the release must fall inside. PtInRect leaves out the right
  // and bottom edges: on a 96 by 30 button, x = 95 counts and x = 96 does not.
  const bool click = FPressed && ::PtInRect(&client, POINT{x, y});
  // Cleared before Click, whose handler may open a window; the text would otherwise stay drawn in
  // its pressed place meanwhile.
  FPressed = false;
  Invalidate();
  if (::GetCapture() == Handle()) ::ReleaseCapture();
  gui::TWinControl::MouseUp(button, shift, x, y);
  // Last on purpose: nothing in this method touches the button once its handler has run.
  if (click) Click();
}

void TFlatButton::EnabledChanged() {
  // A button enabled again under a resting mouse stays unlit until the mouse next enters it.
  FHovered = false;
  gui::TCustomControl::EnabledChanged();
}

void TFlatButton::TextChanged() {
  gui::TCustomControl::TextChanged();
  Invalidate();
}

void TFlatButton::SetBackdrop(TColor color) {
  if (color == FBackdrop) return;
  FBackdrop = color;
  Invalidate();
}

LRESULT TFlatButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Paint draws the focus rectangle, so gaining or losing the focus needs a repaint.
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) Invalidate();
  return gui::TCustomControl::WndProc(message, wParam, lParam);
}

void TFlatButton::Paint(gui::TCanvas& target) {
  const TFlatLook look = LookOf(FStyle, Enabled(), FHovered);
  const RECT client = ClientRect();
  // The whole area is filled first because the rounded shape leaves its corners uncovered.
  target.FillRect(client, FBackdrop != gui::clNone ? FBackdrop : Parent() ? Parent()->Color() : clUiPanel);
  {
    // The block ends this canvas before the focus rectangle is drawn straight on the device
    // handle.
    TUiCanvas canvas(target);
    FillRoundRect(canvas, client, ScalePx(4), look.Fill, look.Border);
    SetCanvasFont(target, GetUiPpi(), 9, look.FontStyle);
    canvas.Font().SetColor(look.Text);
    RECT text = client;
    if (FPressed) ::OffsetRect(&text, 0, 1);
    canvas.TextRect(text, Caption(), utfCenter | utfVCenter | utfSingleLine);
  }
  // DrawFocusRect combines its pattern with the pixels by XOR using the device's text and
  // background colours, so both are set first; otherwise the last text drawn would tint it.
  if (Focused()) {
    RECT focus = client;
    ::InflateRect(&focus, -ScalePx(3), -ScalePx(3));
    ::SetTextColor(target.Handle(), RGB(0, 0, 0));
    ::SetBkColor(target.Handle(), RGB(255, 255, 255));
    ::DrawFocusRect(target.Handle(), &focus);
  }
}

}  // namespace hx
