/*
 * Pumps the message queue for the main window and for modal forms. Each message passes the open
 * pop-up, the OnMessage hook and the keyboard rules in that order, and reaches its window only if
 * none of them takes it. A nested loop that meets a quit request posts it again, so the loop
 * around it sees it too. The same object keeps the forms in activation order, the activation
 * handlers by id, and the wait count it shares with TWaitCursor.
 */
#include "gui/uApplication.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>

#include "gui/uForm.h"
#include "model/uErrors.h"

namespace hx::gui {

TApplication& Application() {
  static TApplication application;
  return application;
}

TApplication::TApplication() : FDialogs(TSystemDialogs::Real()) {}

void TApplication::Initialize() {
  if (FInitialized) return;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES |
                                                      ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  // The shell's dialogs are COM objects that want a single-threaded apartment.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  FInitialized = true;
}

void TApplication::Run(TForm& mainForm) {
  FMainForm = &mainForm;
  mainForm.Show();
  while (ProcessMessage(true) != tkQuit) {
  }
}

void TApplication::Terminate() { ::PostQuitMessage(0); }

void TApplication::ProcessMessages() {
  TTaken taken;
  while ((taken = ProcessMessage(false)) == tkMessage) {
  }
  // A quit request belongs to the outermost loop.
  if (taken == tkQuit) ::PostQuitMessage(static_cast<int>(FQuitCode));
}

TApplication::TTaken TApplication::ProcessMessage(bool wait) {
  MSG message;
  if (wait) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    // GetMessage returns 0 for WM_QUIT and -1 for an error. Both end the loop, but message holds
    // nothing usable after an error, so the quit code is then 0.
    if (got == 0 || got == -1) {
      FQuitCode = got == 0 ? message.wParam : 0;
      return tkQuit;
    }
  } else {
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return tkNone;
    // Unlike GetMessage, PeekMessage reports WM_QUIT as an ordinary message, so it needs its own
    // test.
    if (message.message == WM_QUIT) {
      FQuitCode = message.wParam;
      return tkQuit;
    }
  }
  if (!PreTranslate(message)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return tkMessage;
}

void TApplication::SetOpenPopup(HWND popup, HWND owner, std::function<void()> close) {
  FPopup = {popup, owner, std::move(close)};
}

void TApplication::ClosePopupOnPress(const MSG& message) {
  switch (message.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      break;
    default:
      return;
  }
  // The control that opened the pop-up gets the press with the pop-up still open and decides for
  // itself what to do.
  if (message.hwnd == FPopup.Window || message.hwnd == FPopup.Owner || ::IsChild(FPopup.Window, message.hwnd)) return;
  // The callback is moved out and the record cleared before the call. A close that itself calls
  // SetOpenPopup or handles messages then cannot run twice, and a pop-up it registers is not wiped
  // afterwards.
  const std::function<void()> close = std::move(FPopup.Close);
  FPopup = {};
  if (close) close();
}

bool TApplication::PreTranslate(MSG& message) {
  try {
    if (FPopup.Window) ClosePopupOnPress(message);
    if (OnMessage) {
      bool handled = false;
      OnMessage(message, handled);
      if (handled) return true;
    }
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN || message.message == WM_KEYUP) {
      return PreTranslateKey(message);
    }
  } catch (...) {
    HandleException(std::current_exception());
    // A message whose handling threw counts as handled, so it is not dispatched as well.
    return true;
  }
  return false;
}

namespace {

// The toolkit control a key message is for: the window itself, or the control a foreign child
// window (the edit inside a combo box) belongs to. Pop-ups of a control (an open calendar) are
// left to themselves.
TWinControl* KeyTarget(HWND window) {
  // The climb goes on only from child windows. For a pop-up GetParent gives the owner, and
  // following that would send an open calendar's keys to its control.
  for (HWND w = window; w; w = (::GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) ? ::GetParent(w) : nullptr) {
    if (TWinControl* control = TWinControl::FromHandle(w)) return control;
  }
  return nullptr;
}

}  // namespace

// A handler claims a key by setting key.Key to 0. The control is asked first, then the form's
// OnFormKey, then the rules for Tab, Enter and Escape. Returning true also skips TranslateMessage,
// so a claimed key produces no character message.
bool TApplication::PreTranslateKey(MSG& message) {
  TWinControl* target = KeyTarget(message.hwnd);
  if (!target || target->Destroying()) return false;
  TKeyEvent key{static_cast<unsigned>(message.wParam), CurrentModifiers()};
  if (message.message == WM_KEYUP) {
    target->KeyUp(key);
    return key.Key == 0;
  }
  target->KeyDown(key);
  if (key.Key == 0) return true;
  TForm* form = target->ParentForm();
  // Keys held with Alt arrive as WM_SYSKEYDOWN and stop here, as do keys for a disabled form: only
  // the control itself has seen them.
  if (!form || message.message != WM_KEYDOWN || !::IsWindowEnabled(form->Handle())) return false;
  if (form->OnFormKey) {
    form->OnFormKey(key);
    if (key.Key == 0) return true;
  }
  switch (key.Key) {
    case VK_TAB:
      // Shift+Tab goes backwards. With Ctrl or Alt, or when the control wants the key itself, Tab
      // goes on to the window.
      if ((key.Shift & (sfCtrl | sfAlt)) == 0 && !target->WantsKey(message)) {
        form->SelectNext((key.Shift & sfShift) == 0);
        return true;
      }
      break;
    case VK_RETURN:
    case VK_ESCAPE:
      if (!target->WantsKey(message) && form->DialogKey(key.Key, key.Shift)) return true;
      break;
    default:
      break;
  }
  return false;
}

void TApplication::RunModalLoop(TForm& form) {
  while (form.ModalResult() == mrNone) {
    // Without a window nothing could set a result any more, so the loop counts this as a cancel
    // instead of waiting on.
    if (!form.HandleAllocated()) {
      form.SetModalResult(mrCancel);
      break;
    }
    if (ProcessMessage(true) == tkQuit) {
      // The outer loop still has to see the request to quit.
      ::PostQuitMessage(static_cast<int>(FQuitCode));
      form.SetModalResult(mrCancel);
      break;
    }
    // The form may refuse to close. If a click sets mrOk and CloseQuery returns false, the result
    // goes back to mrNone and the loop continues. The two cancels above leave the loop without
    // asking.
    if (form.ModalResult() != mrNone && !form.CloseQuery()) form.SetModalResult(mrNone);
  }
}

int TApplication::AddActivateHandler(std::function<void()> handler) {
  const int id = FNextHandlerId++;
  FActivateHandlers.emplace(id, std::move(handler));
  return id;
}

void TApplication::RemoveActivateHandler(int id) { FActivateHandlers.erase(id); }

void TApplication::AppActivationChanged(bool active) {
  if (!active) {
    FActive = false;
    return;
  }
  // Only a change from inactive to active raises the handlers; a repeated notice is ignored.
  if (FActive) return;
  FActive = true;
  // A handler may add or remove handlers.
  std::vector<int> ids;
  // The ids are copied and each is looked up again before its call, so a handler removed during
  // the round is skipped and one added waits for the next activation.
  for (const auto& entry : FActivateHandlers) ids.push_back(entry.first);
  for (int id : ids) {
    auto found = FActivateHandlers.find(id);
    if (found == FActivateHandlers.end()) continue;
    try {
      found->second();
    } catch (...) {
      HandleException(std::current_exception());
    }
  }
}

void TApplication::FormCreated(TForm* form) { FForms.push_back(form); }

void TApplication::FormDestroyed(TForm* form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
  if (FMainForm == form) FMainForm = nullptr;
}

void TApplication::FormActivated(TForm* form) {
  auto it = std::find(FForms.begin(), FForms.end(), form);
  // Moves the form to the front and keeps the order of the rest: A, B, C becomes C, A, B when C is
  // activated.
  if (it != FForms.end()) std::rotate(FForms.begin(), it, it + 1);
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
  try {
    if (OnException) {
      OnException(error);
      return;
    }
    std::string message = "An unexpected error occurred.";
    try {
      // Rethrowing is the way to learn the exception's type. EScanCanceled ends without a box,
      // though OnException, when set, receives it too.
      std::rethrow_exception(error);
    } catch (const EScanCanceled&) {
      return;
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
    }
    MessageDlg(message, mtError, mbOk);
  } catch (...) {
    // Nothing is left to report a failure of the error report to.
  }
}

TWaitCursor::TWaitCursor() {
  ++Application().FWaitCount;
  ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

TWaitCursor::~TWaitCursor() {
  // The count lets wait cursors nest: with two alive, the inner one's end brings it from 2 to 1
  // and the cursor stays.
  if (--Application().FWaitCount == 0) {
    // Moving the pointer onto itself makes the window under it set its own cursor again.
    POINT p;
    if (::GetCursorPos(&p)) ::SetCursorPos(p.x, p.y);
  }
}

}  // namespace hx::gui
