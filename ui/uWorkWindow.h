#pragma once
// The modal progress window that stands in front of every long piece of work, and RunWork, which
// runs a work procedure on a worker thread behind it. The window only polls the shared context
// on a timer; the worker never touches a window.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/uUiFlatButton.h"
#include "work/uWorker.h"
#include "gui/uForm.h"
#include "gui/uLabel.h"
#include "gui/uProgressBar.h"
#include "gui/uTimer.h"

namespace hx {

class TfrmWork : public gui::TForm {
public:
  TfrmWork(gui::TForm* AOwner, std::string_view ATitle, TWorkContext& AContext, TWorkerThread& AThread);

  // One poll of the context: closes the window once the worker has finished, otherwise shows
  // the status, the count and the elapsed time, and enables Cancel as the context allows.
  void Tick();

  gui::TLabel& StatusLabel() const { return *FStatus; }
  gui::TProgressBar& Bar() const { return *FBar; }
  TFlatButton& CancelButton() const { return *FCancel; }
  gui::TTimer& Timer() { return FTimer; }

private:
  void CancelClick();
  void CloseQueryHandler(bool& ACanClose);

  gui::TLabel* FStatus;
  gui::TProgressBar* FBar;
  TFlatButton* FCancel;
  gui::TTimer FTimer;
  TWorkContext& FContext;
  TWorkerThread& FThread;
  uint64_t FStarted;
};

// The status line as the window shows it: an empty status reads "Working...", a count of 0 or
// more follows after a space with the thousands separator of the user's locale.
std::string WorkStatusText(const std::string& AStatus, int64_t ACount);

// Runs the work behind a TfrmWork owned by AOwner (may be null). True when it completed, false
// when it stopped at the user's request (it raised EScanCanceled, or saw Cancelled and
// returned); a request the work never saw does not undo a finished job. Any other error is
// thrown again here, after the window has closed and the thread has been joined.
bool RunWork(gui::TForm* AOwner, std::string_view ATitle, TWorkProc AWork);

}  // namespace hx
