#pragma once
// Helpers for driving toolkit windows from tests: pumping the application's loop, posting keys
// and mouse messages, holding modifier keys, and answering the system dialogs.
#include <windows.h>
#include <oleacc.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "gui/uApplication.h"
#include "gui/uForm.h"

namespace hx::gui::test {

// Runs the application's loop until nothing is waiting.
void Pump();
// Runs the loop until the condition holds or the time is up; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

// A key press posted to a window, handled by the application's loop as real input would be.
void PressKey(HWND window, unsigned key);
// Holds modifier keys (VK_SHIFT, VK_CONTROL, VK_MENU) in the thread's key state while it lives.
class THeldKeys {
public:
  explicit THeldKeys(std::vector<unsigned> keys);
  ~THeldKeys();
  THeldKeys(const THeldKeys&) = delete;
  THeldKeys& operator=(const THeldKeys&) = delete;

private:
  BYTE FSaved[256];
};

// A left click (press and release) at a point of a window's client area.
void ClickAt(HWND window, int x, int y);

// Replaces the message boxes while it lives and records what they were asked to show.
class TMessageCapture {
public:
  explicit TMessageCapture(TModalResult answer = mrOk);
  ~TMessageCapture();
  TMessageCapture(const TMessageCapture&) = delete;
  TMessageCapture& operator=(const TMessageCapture&) = delete;

  const std::vector<TMessageRequest>& Requests() const { return FRequests; }

private:
  TSystemDialogs FSaved;
  std::vector<TMessageRequest> FRequests;
};

// A form at a known place, shown and active.
class TTestForm : public TForm {
public:
  explicit TTestForm(TForm* owner = nullptr, int clientWidth = 400, int clientHeight = 300);
};

std::string WindowText(HWND window);
// What an accessibility client gets for a window's client area, as a screen reader asks; null
// when there is none. The caller releases it.
IAccessible* ClientObjectOf(HWND window);
// A child id as a client passes it (CHILDID_SELF: the object itself).
VARIANT AccChild(LONG child);
// A text an accessible object gives about a child; empty when it gives none.
std::wstring AccText(IAccessible& object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), LONG child);

}  // namespace hx::gui::test
