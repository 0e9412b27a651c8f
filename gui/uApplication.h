#pragma once
// The application object: the message loop (also the nested loops of modal windows), the hook
// that sees every message before the window it is for, the keyboard rules of the windows (Tab,
// Enter, Escape), the activation of the application, the windows in activation order, the wait
// cursor, and the handler for exceptions that escape an event handler.
#include <windows.h>

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/uDialogs.h"
#include "gui/uGuiTypes.h"

namespace hx::gui {

class TForm;

class TApplication {
public:
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Loads the common controls (version 6 through the manifest) and COM for the shell dialogs.
  void Initialize();

  const std::string& Title() const { return FTitle; }
  void SetTitle(std::string_view title) { FTitle = title; }

  // Shows the main window and runs the message loop until it closes (or Terminate).
  void Run(TForm& mainForm);
  TForm* MainForm() const { return FMainForm; }
  void Terminate();
  // Handles every message waiting now, without waiting for more.
  void ProcessMessages();

  // Sees every message the application's loops take from the queue, before it goes anywhere;
  // setting handled drops it.
  std::function<void(MSG& message, bool& handled)> OnMessage;

  // Raised once each time the application becomes the active one again.
  int AddActivateHandler(std::function<void()> handler);
  void RemoveActivateHandler(int id);

  // The application's windows, the most recently activated first.
  const std::vector<TForm*>& Forms() const { return FForms; }

  // An exception that escaped an event handler: OnException if set, otherwise an error box with
  // the exception's message. Never throws.
  void HandleException(std::exception_ptr error) noexcept;
  std::function<void(std::exception_ptr error)> OnException;

  // The message boxes, file and folder dialogs and shell calls the toolkit makes; tests put their
  // own functions in place.
  TSystemDialogs& Dialogs() { return FDialogs; }

  bool WaitCursorActive() const { return FWaitCount > 0; }

  // A pop-up that closes when a mouse button goes down anywhere but on it or on the control that
  // opened it (an open drop-down list). One at a time; close runs once, before the press is
  // handled. SetOpenPopup(nullptr, nullptr, {}) forgets it.
  void SetOpenPopup(HWND popup, HWND owner, std::function<void()> close);

  // Used by the forms.
  void RunModalLoop(TForm& form);
  void FormCreated(TForm* form);
  void FormDestroyed(TForm* form);
  void FormActivated(TForm* form);
  void AppActivationChanged(bool active);

private:
  friend TApplication& Application();
  friend class TWaitCursor;
  TApplication();

  enum TTaken { tkMessage, tkNone, tkQuit };
  // Takes one message and handles it, waiting for one when asked.
  TTaken ProcessMessage(bool wait);
  bool PreTranslate(MSG& message);
  bool PreTranslateKey(MSG& message);

  std::string FTitle;
  TForm* FMainForm = nullptr;
  bool FInitialized = false;
  bool FActive = false;
  int FWaitCount = 0;
  int FNextHandlerId = 1;
  std::map<int, std::function<void()>> FActivateHandlers;
  std::vector<TForm*> FForms;
  struct TOpenPopup {
    HWND Window = nullptr;
    HWND Owner = nullptr;
    std::function<void()> Close;
  } FPopup;
  void ClosePopupOnPress(const MSG& message);
  TSystemDialogs FDialogs;
  WPARAM FQuitCode = 0;
};

TApplication& Application();

// Shows the wait cursor over every window of the application while it lives.
class TWaitCursor {
public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace hx::gui
