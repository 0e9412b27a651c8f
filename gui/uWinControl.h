#pragma once
// A control with a window of its own: it can have children (laid out by align and anchors in
// creation order), take the focus, take part in the tab order and receive the keyboard. The
// notifications a system control sends to its parent (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*) are
// handed back to the control they came from.
#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "gui/uAccessibleBase.h"
#include "gui/uControl.h"
#include "gui/uGdiHandles.h"
#include "gui/uWindowBase.h"

namespace hx::gui {

class TWindowAccessible;

class TWinControl : public TControl, public TWindowBase {
public:
  explicit TWinControl(TWinControl* parent);
  ~TWinControl() override;

  using TWindowBase::Handle;

  // Creates a child owned by this control: it lives as long as this control does.
  template <typename T, typename... A>
  T* Make(A&&... args) {
    auto control = std::make_unique<T>(this, std::forward<A>(args)...);
    T* raw = control.get();
    FOwned.push_back(std::move(control));
    return raw;
  }

  // Children in creation order: the order of the layout and of drawing.
  const std::vector<TControl*>& Controls() const { return FControls; }

  const TSpacing& Padding() const { return FPadding; }
  void SetPadding(const TSpacing& padding);
  RECT ClientRect() const;
  int ClientWidth() const;
  int ClientHeight() const;

  // Lays the children out again (align, anchors). Nested DisableAlign / EnableAlign pairs defer
  // it to the last EnableAlign.
  void Realign();
  void DisableAlign() { ++FAlignLock; }
  void EnableAlign();

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool tabStop) { FTabStop = tabStop; }
  // The position among the siblings in the tab order (creation order unless changed).
  int TabOrder() const;
  void SetTabOrder(int order);
  const std::vector<TWinControl*>& TabList() const { return FTabList; }

  bool Focused() const;
  bool CanFocus() const;
  void SetFocus();

  TKeyEventHandler OnKeyDown;
  TKeyEventHandler OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // A key press while this control has the focus, before the control itself sees it.
  virtual void KeyDown(TKeyEvent& key);
  virtual void KeyUp(TKeyEvent& key);
  // Whether the control handles Tab, Enter or Escape itself (a multi-line edit, an open drop-down).
  virtual bool WantsKey(const MSG& message);
  // Enter, Escape and the like offered to every control of the window when the focused one does
  // not use them; true when a control acted on it.
  virtual bool DialogKey(unsigned key, TShiftState shift);

  // A window's text is read back from the window, where the user may have changed it.
  std::string Text() const override;
  void Invalidate() override;
  void ChangeScale(int multiplier, int divisor) override;
  bool IsWindowed() const override { return true; }

  // The background brush for this control's colour (what WM_CTLCOLOR* and erasing use).
  HBRUSH BackgroundBrush();

  // The toolkit control of a window, or nullptr.
  static TWinControl* FromHandle(HWND window);

protected:
  // Derived constructors create the window; the parent's window is the parent window.
  void CreateWindowed(const TWindowClass& windowClass, DWORD style, DWORD exStyle = 0);
  // For top-level windows (forms).
  void CreateTopLevel(const TWindowClass& windowClass, DWORD style, DWORD exStyle, HWND owner);

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void HandleDestroyed() override;

  // A notification this control sent to its parent, handed back; true when handled.
  virtual bool Notify(NMHDR& header, LRESULT& result);
  virtual bool Command(WORD code);
  // The brush for WM_CTLCOLOR* of this control (colours set on the device context).
  virtual HBRUSH CtlColor(HDC dc);
  // Whether the control follows the mouse in and out (OnMouseEnter, OnMouseLeave, hover state).
  virtual bool TracksMouse() const { return false; }
  // The size given to the window; a drop-down list adds its list to it.
  virtual RECT WindowBounds() const { return BoundsRect(); }

  void BoundsChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  void ColorChanged() override;
  void TextChanged() override;

  // Changes window style bits in place.
  void SetStyleBits(DWORD bits, bool on);
  void SetExStyleBits(DWORD bits, bool on);

  void ScaleChildren(int multiplier, int divisor);
  void PaintGraphicChildren(TCanvas& canvas, const RECT& area);
  TControl* GraphicChildAt(int x, int y) const;

private:
  friend class TControl;
  void AddControl(TControl* control);
  void RemoveControl(TControl* control);
  void ArrangeChildren();
  bool HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool HandleSetCursor(LPARAM lParam);
  bool HandleContextMenu(LPARAM lParam);
  void HandleFocus(bool gained);
  bool ReflectNotify(LPARAM lParam, LRESULT& result);
  bool ReflectCommand(WPARAM wParam, LPARAM lParam);
  bool ReflectCtlColor(WPARAM wParam, LPARAM lParam, LRESULT& result);
  void UpdateGraphicHover(int x, int y);

  std::vector<TControl*> FControls;
  std::vector<std::unique_ptr<TControl>> FOwned;
  std::vector<TWinControl*> FTabList;
  TSpacing FPadding;
  int FAlignLock = 0;
  bool FAlignPending = false;
  bool FArranging = false;
  bool FTabStop = false;
  bool FMouseInside = false;
  TControl* FHoverChild = nullptr;
  TControl* FPressedChild = nullptr;
  UniqueBrush FBrush;
  TColor FBrushColor = clNone;
  // Made when a client first asks about parts without a window; clients may hold it longer.
  TAccessibleSlot<TWindowAccessible> FAccessible;
};

}  // namespace hx::gui
