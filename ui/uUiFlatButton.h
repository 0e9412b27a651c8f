#pragma once
// The program's push button: a flat rounded rectangle in one of three colour styles, clicked by
// the mouse, by Space or Enter while focused, and by Enter or Escape anywhere in its window when
// it is the default or the cancel button (Default, Cancel and ModalResult as on every button).
#include "ui/uUiPalette.h"
#include "gui/uButtons.h"
#include "gui/uCustomControl.h"

namespace hx {

enum TFlatButtonStyle { fbsHighlight, fbsAccent, fbsPlain };

class TFlatButton : public gui::TCustomControl, public gui::TButtonControl {
public:
  explicit TFlatButton(gui::TWinControl* parent);

  TFlatButtonStyle Style() const { return FStyle; }
  void SetStyle(TFlatButtonStyle style);
  // The colour around the rounded corners: the parent's colour unless set (clNone again).
  void SetBackdrop(TColor color);
  bool Hovered() const { return FHovered; }
  bool Pressed() const { return FPressed; }

  // Hands a non-zero ModalResult to the window (which ends a modal showing), then OnClick.
  void Click() override;
  void KeyDown(gui::TKeyEvent& key) override;
  bool DialogKey(unsigned key, gui::TShiftState shift) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(gui::TMouseButton button, gui::TShiftState shift, int x, int y) override;
  void MouseUp(gui::TMouseButton button, gui::TShiftState shift, int x, int y) override;

protected:
  void Paint(gui::TCanvas& canvas) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void EnabledChanged() override;
  void TextChanged() override;

private:
  TFlatButtonStyle FStyle = fbsHighlight;
  TColor FBackdrop = gui::clNone;
  bool FHovered = false;
  bool FPressed = false;
};

}  // namespace hx
