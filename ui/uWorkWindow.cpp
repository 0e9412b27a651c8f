#include "ui/uWorkWindow.h"

#include <cstdio>
#include <utility>

#include "ui/uUiPalette.h"
#include "ui/uUiScaleForm.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uPlatform.h"

namespace hx {

namespace {

constexpr unsigned kPollInterval = 150;

}  // namespace

std::string WorkStatusText(const std::string& AStatus, int64_t ACount) {
  std::string text = AStatus.empty() ? std::string("Working...") : AStatus;
  if (ACount >= 0) text += " " + FormatCount(ACount, System().ThousandSeparator());
  return text;
}

TfrmWork::TfrmWork(gui::TForm* AOwner, std::string_view ATitle, TWorkContext& AContext,
                   TWorkerThread& AThread)
    : gui::TForm(AOwner), FContext(AContext), FThread(AThread), FStarted(System().TickCount()) {
  SetCaption(ATitle);
  SetBorderStyle(gui::bsDialog);
  SetSystemMenu(false);
  SetPosition(AOwner ? gui::poOwnerFormCenter : gui::poScreenCenter);
  SetClientSize(460, 132);
  SetColor(clUiWindow);
  Font().SetName("Segoe UI");
  Font().SetSize(9);
  Font().SetColor(clUiText);

  FStatus = Make<gui::TLabel>();
  FStatus->SetAutoSize(false);
  FStatus->SetWordWrap(true);
  FStatus->SetTransparent(true);
  FStatus->SetBounds(16, 16, 428, 36);
  FStatus->Font().SetName("Segoe UI");
  FStatus->Font().SetSize(9);
  FStatus->Font().SetStyle(0);
  FStatus->Font().SetColor(clUiText);
  FStatus->SetCaption("Working...");

  FBar = Make<gui::TProgressBar>();
  FBar->SetBounds(16, 58, 428, 16);
  FBar->SetMarquee(true);

  FCancel = Make<TFlatButton>();
  FCancel->SetStyle(fbsPlain);
  FCancel->SetCaption("Cancel");
  FCancel->SetBounds(ClientWidth() - 116, 88, 100, 30);
  FCancel->SetCancel(true);
  FCancel->OnClick = [this] { CancelClick(); };

  OnCloseQuery = [this](bool& canClose) { CloseQueryHandler(canClose); };

  FTimer.SetInterval(kPollInterval);
  FTimer.OnTimer = [this] { Tick(); };
  FTimer.SetEnabled(true);

  ScaleForm(*this);
}

void TfrmWork::Tick() {
  if (FThread.Finished()) {
    FTimer.SetEnabled(false);
    SetModalResult(gui::mrOk);
    return;
  }
  std::string status;
  int64_t count = -1;
  FContext.GetStatus(status, count);
  status = WorkStatusText(status, count);
  const double elapsed = static_cast<double>(System().TickCount() - FStarted) / 1000.0;
  const bool cancelled = FContext.CancelRequested();
  if (cancelled) status = "Stopping...";

  char seconds[64];
  std::snprintf(seconds, sizeof seconds, "%.0f", elapsed);
  FStatus->SetCaption(status + "\r\nElapsed: " + seconds + " s");
  FCancel->SetEnabled(FContext.CanCancel() && !cancelled);
}

void TfrmWork::CancelClick() {
  FContext.RequestCancel();
  FCancel->SetEnabled(false);
}

// The window must not vanish while the worker still runs: its outcome is read only after the
// thread has ended. Asking to close is taken as asking to stop.
void TfrmWork::CloseQueryHandler(bool& ACanClose) {
  if (FThread.Finished()) return;
  ACanClose = false;
  FContext.RequestCancel();
}

bool RunWork(gui::TForm* AOwner, std::string_view ATitle, TWorkProc AWork) {
  TWorkContext context;
  TWorkerThread thread(std::move(AWork), context);
  try {
    TfrmWork form(AOwner, ATitle, context, thread);
    form.ShowModal();
    // Only a request to quit the application ends the showing early; the join below must
    // not wait for work nobody will look at.
    if (!thread.Finished()) context.RequestCancel();
  } catch (...) {
    // The thread's destructor waits for the work: make sure it is on its way out.
    context.RequestCancel();
    throw;
  }
  if (std::exception_ptr error = thread.TakeError()) {
    try {
      std::rethrow_exception(error);
    } catch (const EScanCanceled&) {
      return false;
    }
  }
  // Finished work is reported as finished even when a request to stop came too late to matter.
  return !context.CancelSeen();
}

}  // namespace hx
