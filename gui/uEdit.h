#pragma once
// Text entry: a one-line edit with an optional grey hint shown while it is empty, and a memo
// (multi-line, optionally read-only, with scroll bars).
#include "gui/uWinControl.h"

namespace hx::gui {

class TCustomEdit : public TWinControl {
public:
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool on);
  // The sunken border of the system's edit boxes.
  void SetBorder(bool on) { SetExStyleBits(WS_EX_CLIENTEDGE, on); }
  void SelectAll();

  // Every change of the text, by the user or in code.
  TNotifyEvent OnChange;

  // Asked without a message: an edit asked with one behaves as if it were in a dialog box and
  // sends its parent WM_CLOSE on Escape.
  bool WantsKey(const MSG& message) override;

protected:
  TCustomEdit(TWinControl* parent, DWORD style);
  bool Command(WORD code) override;
  HBRUSH CtlColor(HDC dc) override;

private:
  bool FReadOnly = false;
};

class TEdit : public TCustomEdit {
public:
  explicit TEdit(TWinControl* parent);

  const std::string& TextHint() const { return FTextHint; }
  // The grey text shown while the edit is empty and has no focus.
  void SetTextHint(std::string_view hint);

private:
  std::string FTextHint;
};

enum TScrollStyle { ssNone, ssVertical, ssHorizontal, ssBoth };

class TMemo : public TCustomEdit {
public:
  // A memo with a horizontal scroll bar does not wrap its lines.
  explicit TMemo(TWinControl* parent, TScrollStyle scrollBars = ssNone);

  // A memo that wants Enter breaks the line; one that does not leaves Enter to the default button.
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool on) { FWantReturns = on; }
  bool WantsKey(const MSG& message) override;

private:
  bool FWantReturns = true;
};

}  // namespace hx::gui
