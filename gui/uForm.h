#pragma once
// A top-level window built in code: caption, border style, position, client size, minimum size,
// modal showing with a modal result, a close query, default and cancel buttons reached by Enter
// and Escape, the tab order, a help keyword and the scaling of the whole window.
#include <memory>
#include <string>

#include "gui/uCustomControl.h"
#include "gui/uHints.h"

namespace hx::gui {

enum TBorderStyle { bsSizeable, bsDialog };
enum TPosition { poDesigned, poScreenCenter, poOwnerFormCenter };

class TForm : public TCustomControl {
public:
  explicit TForm(TForm* owner = nullptr);
  ~TForm() override;

  TForm* Owner() const { return FOwner; }

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  // The title bar's system menu and close box; a dialog without it has no title-bar buttons.
  bool SystemMenu() const { return FSystemMenu; }
  void SetSystemMenu(bool on);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition position) { FPosition = position; }

  void SetClientSize(int width, int height);
  void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
  void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }
  // The smallest size of the whole window the user can drag it to; 0 for none.
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  void SetMinSize(int width, int height);

  // Shows the window with every other window of the application disabled and runs a message
  // loop until the modal result is set and the close query allows it; returns the result.
  TModalResult ShowModal();
  bool Modal() const { return FModal; }
  TModalResult ModalResult() const { return FModalResult; }
  // Non-zero ends a modal showing.
  void SetModalResult(TModalResult result) { FModalResult = result; }
  // A modal window gets the cancel result; another one closes when the close query allows it
  // (the main window ends the application's message loop).
  void Close();
  bool CloseQuery();

  std::function<void(bool& canClose)> OnCloseQuery;
  // After the window became visible.
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  // A key pressed in the window that the control with the focus did not take: the window's own
  // keys (F5 to list again), wherever the focus is. Setting the key to 0 takes it.
  std::function<void(TKeyEvent& key)> OnFormKey;

  const std::string& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(std::string_view keyword) { FHelpKeyword = keyword; }

  // The control that has (or gets, when the window is next activated) the focus.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* control) { FActiveControl = control; }
  // Moves the focus to the next (or previous) control of the tab order; false without one.
  bool SelectNext(bool forward);
  bool DialogKey(unsigned key, TShiftState shift) override;

  // The scale of the window's pixel measures: 96 while it is built, then what ScaleBy made it.
  int PixelsPerInch() const { return FPixelsPerInch; }
  // Scales the window once: every control's position, size, margins, padding and font, the
  // minimum size and the client size, by multiplier / divisor (the screen's PPI / 96).
  void ScaleBy(int multiplier, int divisor) { ChangeScale(multiplier, divisor); }
  void ChangeScale(int multiplier, int divisor) override;

  // The work area of the monitor the window (or its owner) is on.
  RECT WorkArea() const;

  THints& Hints() { return *FHints; }
  // Bookkeeping of the controls on the window.
  void ControlFocused(TWinControl* control);
  void ControlGone(TControl* control);

protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void BoundsChanged() override;
  void VisibleChanged() override;
  RECT WindowBounds() const override { return BoundsRect(); }

private:
  DWORD StyleBits() const;
  DWORD ExStyleBits() const;
  void ApplyStyles();
  void PlaceOnShow();
  void FocusFirst();
  void SyncBoundsFromWindow();
  bool HandleActivate(WPARAM wParam);
  void CollectTabStops(TWinControl& parent, std::vector<TWinControl*>& out) const;

  TForm* FOwner;
  TBorderStyle FBorderStyle = bsSizeable;
  bool FSystemMenu = true;
  TPosition FPosition = poDesigned;
  int FMinWidth = 0;
  int FMinHeight = 0;
  bool FModal = false;
  TModalResult FModalResult = mrNone;
  std::string FHelpKeyword;
  TWinControl* FActiveControl = nullptr;
  int FPixelsPerInch = 96;
  bool FSyncingBounds = false;
  std::unique_ptr<THints> FHints;
};

}  // namespace hx::gui
