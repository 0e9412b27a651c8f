#pragma once
// The base of everything placed on a form: bounds in the parent's client coordinates, alignment,
// anchors and margins for the layout, visibility, enabled state, font, colour, hint, cursor,
// pop-up menu and the mouse events. Windowed controls (TWinControl) and window-less ones drawn by
// their parent (TGraphicControl) derive from it.
//
// Every size is in pixels of the form's current scale: 96 pixels per inch while a form is being
// built, and whatever TForm::ScaleBy made of it afterwards.
#include <windows.h>

#include <string>
#include <string_view>

#include "gui/uFont.h"
#include "gui/uGuiTypes.h"

namespace hx::gui {

class TCanvas;
class TForm;
class TPopupMenu;
class TWinControl;

class TControl {
public:
  explicit TControl(TWinControl* parent);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  TWinControl* Parent() const { return FParent; }
  // The form the control sits on (the form itself for a form).
  TForm* ParentForm() const;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  RECT BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  // Setting the bounds from code also makes them the reference for the anchors.
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
  void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
  void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
  void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors anchors);
  const TSpacing& Margins() const { return FMargins; }
  void SetMargins(const TSpacing& margins);

  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are all its parents.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);

  // The text of a label, button, check box or form (its caption) or of an edit (its content).
  virtual std::string Text() const { return FText; }
  void SetText(std::string_view text);
  std::string Caption() const { return Text(); }
  void SetCaption(std::string_view text) { SetText(text); }

  // Changing the font (through the reference) stops following the parent's font.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool parentFont);

  // The background; clNone (the start for most controls) means the parent's.
  TColor Color() const;
  void SetColor(TColor color);

  const std::string& Hint() const { return FHint; }
  void SetHint(std::string_view hint);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool showHint);

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor cursor) { FCursor = cursor; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }

  virtual void Invalidate();
  POINT ClientToScreen(POINT point) const;

  // The scaling hook: positions, sizes, margins, fonts and every other pixel measure the control
  // keeps, multiplied by multiplier / divisor. TForm::ScaleBy calls it on every control once.
  virtual void ChangeScale(int multiplier, int divisor);

  // Raises OnClick, as a click by the user would.
  virtual void Click();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEventHandler OnMouseDown;
  TMouseEventHandler OnMouseUp;
  TMouseMoveHandler OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;

  // Mouse input as the control receives it (coordinates in its client area); each raises the
  // event of the same name. Derived controls extend them.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void DblClick();

  virtual bool IsWindowed() const { return false; }
  // True from the start of the destruction of the control or of any parent: no events then.
  bool Destroying() const;

protected:
  // Called after the bounds changed (by code or by the layout).
  virtual void BoundsChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  virtual void FontChanged() {}
  virtual void ColorChanged() {}
  virtual void TextChanged() {}
  virtual void HintChanged();
  // A window-less control is drawn by its parent through this.
  virtual void Paint(TCanvas& canvas);
  void SetDestroying() { FDestroying = true; }
  // The parent's font changed; a control that follows it takes the new values.
  void ParentFontChanged(const TFont& font);
  // A new size while the control is being scaled (a label fitting its text at the new size): the
  // parent takes its new size only after its children, so the place the anchors measure from
  // keeps the scaled parent size instead of noting the parent as it is.
  void ResizeWhileScaling(int width, int height);
  // Fires an event unless the control is being destroyed.
  template <typename F, typename... A>
  void Fire(const F& handler, A&&... args) {
    if (handler && !Destroying()) handler(std::forward<A>(args)...);
  }

private:
  friend class TWinControl;
  void ApplyLayoutBounds(const RECT& bounds);
  void NoteAnchorReference();
  void ApplyBounds(int left, int top, int width, int height);

  TWinControl* FParent;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeft | akTop;
  TSpacing FMargins;
  // The bounds and the parent's client size when the bounds were last set from code: anchored
  // positions are always computed from these, so that repeated resizing never drifts.
  RECT FAnchorRect{};
  SIZE FAnchorParentSize{};
  bool FVisible = true;
  bool FEnabled = true;
  bool FDestroying = false;
  bool FFollowingParentFont = false;
  std::string FText;
  TFont FFont;
  bool FParentFont = true;
  TColor FColor = clNone;
  std::string FHint;
  bool FShowHint = false;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
};

// A control without a window of its own: its parent draws it and passes it the mouse.
class TGraphicControl : public TControl {
public:
  using TControl::TControl;
  ~TGraphicControl() override;
  // Draws the control; the canvas origin is the control's top left corner.
  void PaintTo(TCanvas& canvas) { Paint(canvas); }

  // The system knows nothing of a control without a window: its window tells accessibility
  // clients about it, as a part with this role, read by its caption, that a client may press
  // when it is a button or a tab or reacts to a click.
  TAccessibleRole AccessibleRole() const { return FAccessibleRole; }
  void SetAccessibleRole(TAccessibleRole role) { FAccessibleRole = role; }

protected:
  void BoundsChanged() override;
  void VisibleChanged() override { Invalidate(); }
  void EnabledChanged() override { Invalidate(); }
  void FontChanged() override { Invalidate(); }
  void ColorChanged() override { Invalidate(); }
  void TextChanged() override { Invalidate(); }

private:
  TAccessibleRole FAccessibleRole = arNone;
};

// The system cursor for a TCursor.
HCURSOR CursorHandle(TCursor cursor);
TShiftState ShiftStateFromKeys(WPARAM mouseKeys);
// The modifier keys held at the moment of the message being processed.
TShiftState CurrentModifiers();

}  // namespace hx::gui
