#pragma once
// The system's buttons: a push button (default and cancel button of its window, modal result),
// a check box and a radio button. Radio buttons with the same parent form one group.
#include "gui/uWinControl.h"

namespace hx::gui {

// What every button that can be a window's default or cancel button shares.
class TButtonControl {
public:
  virtual ~TButtonControl() = default;
  bool Default() const { return FDefault; }
  bool Cancel() const { return FCancel; }
  TModalResult ModalResult() const { return FModalResult; }
  virtual void SetDefault(bool on) { FDefault = on; }
  void SetCancel(bool on) { FCancel = on; }
  void SetModalResult(TModalResult result) { FModalResult = result; }

protected:
  // Enter for a default button, Escape for a cancel button, with no Shift, Ctrl or Alt held.
  bool IsDialogKeyFor(unsigned key, TShiftState shift) const;
  // A click copies a non-zero modal result to the button's window (which ends a modal showing).
  void ApplyModalResult(TControl& button) const;

private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

class TButton : public TWinControl, public TButtonControl {
public:
  explicit TButton(TWinControl* parent);

  void SetDefault(bool on) override;
  // Sets the window's modal result when non-zero, then raises OnClick.
  void Click() override;
  void KeyDown(TKeyEvent& key) override;
  bool DialogKey(unsigned key, TShiftState shift) override;

protected:
  bool Command(WORD code) override;
};

class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TWinControl* parent);

  bool Checked() const;
  void SetChecked(bool on);

protected:
  bool Command(WORD code) override;
  HBRUSH CtlColor(HDC dc) override;
};

class TRadioButton : public TWinControl {
public:
  explicit TRadioButton(TWinControl* parent);

  bool Checked() const;
  // Checking one clears the other radio buttons of the same parent.
  void SetChecked(bool on);

protected:
  bool Command(WORD code) override;
  HBRUSH CtlColor(HDC dc) override;
};

}  // namespace hx::gui
