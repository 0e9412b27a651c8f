/*
 * Wraps the system's BUTTON windows and turns their notifications into toolkit clicks. BN_CLICKED
 * arrives in Command and ends in Click; for a push button, Enter and the window's dialog keys lead
 * to the same Click. The checked state lives in the native window and is asked for by message, so
 * no copy has to be kept in step.
 */
#include "gui/uButtons.h"

#include "gui/uForm.h"

namespace hx::gui {

bool TButtonControl::IsDialogKeyFor(unsigned key, TShiftState shift) const {
  if (shift & kModifierKeys) return false;
  return (key == VK_RETURN && FDefault) || (key == VK_ESCAPE && FCancel);
}

void TButtonControl::ApplyModalResult(TControl& button) const {
  // A button without a modal result leaves the form's value alone instead of clearing it.
  if (FModalResult == mrNone) return;
  if (TForm* form = button.ParentForm()) form->SetModalResult(FModalResult);
}

TButton::TButton(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
  CreateWindowed(SystemWindowClass(L"BUTTON"), BS_PUSHBUTTON | WS_TABSTOP);
}

void TButton::SetDefault(bool on) {
  TButtonControl::SetDefault(on);
  SetStyleBits(BS_DEFPUSHBUTTON, on);
}

void TButton::Click() {
  // The result is set before the click event, so a handler can still put the form back to mrNone.
  // The modal loop looks at it only after the message has been handled.
  ApplyModalResult(*this);
  TWinControl::Click();
}

void TButton::KeyDown(TKeyEvent& key) {
  TWinControl::KeyDown(key);
  // The focused button takes Enter for itself, whichever button is the default.
  if (key.Key == VK_RETURN && !(key.Shift & kModifierKeys)) {
    // The zero key makes PreTranslateKey stop here; otherwise the form's default button could be
    // clicked too.
    key.Key = 0;
    Click();
  }
}

bool TButton::DialogKey(unsigned key, TShiftState shift) {
  // Returning false leaves the key unclaimed when the button is hidden or cannot take the focus.
  if (!IsDialogKeyFor(key, shift) || !Showing() || !CanFocus()) return false;
  Click();
  return true;
}

bool TButton::Command(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}

namespace {

// Check boxes and radio buttons show their parent's background around the box and text.
HBRUSH ParentBackground(TControl& control, HDC dc) {
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, control.Font().Color());
  return control.Parent() ? control.Parent()->BackgroundBrush() : nullptr;
}

}  // namespace

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
  // BS_AUTOCHECKBOX flips its own mark before it notifies, so Command only has to raise the click.
  CreateWindowed(SystemWindowClass(L"BUTTON"), BS_AUTOCHECKBOX | WS_TABSTOP);
}

bool TCheckBox::Checked() const { return ::SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool on) { ::SendMessageW(Handle(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

bool TCheckBox::Command(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}

HBRUSH TCheckBox::CtlColor(HDC dc) { return ParentBackground(*this, dc); }

TRadioButton::TRadioButton(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 113, 17);
  // BS_RADIOBUTTON does not change its own mark, so Command has to call SetChecked, and does so
  // before Click to let handlers see the new state.
  CreateWindowed(SystemWindowClass(L"BUTTON"), BS_RADIOBUTTON | WS_TABSTOP);
}

bool TRadioButton::Checked() const { return ::SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TRadioButton::SetChecked(bool on) {
  ::SendMessageW(Handle(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  // Unchecking touches no sibling, so a group can end up with none checked.
  if (!on || !Parent()) return;
  for (TControl* sibling : Parent()->Controls()) {
    auto* radio = dynamic_cast<TRadioButton*>(sibling);
    if (radio && radio != this) ::SendMessageW(radio->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

bool TRadioButton::Command(WORD code) {
  if (code != BN_CLICKED) return false;
  SetChecked(true);
  Click();
  return true;
}

HBRUSH TRadioButton::CtlColor(HDC dc) { return ParentBackground(*this, dc); }

}  // namespace hx::gui
