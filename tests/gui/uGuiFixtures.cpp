/*
 * Posts input to a window's queue and then pumps the application, so a helper returns after the
 * handlers have run. Two scope objects change shared state, the thread's keyboard table and the
 * application's dialogs, and put their saved copy back on destruction, so nested ones must end in
 * reverse order. The remaining helpers read window text and accessibility data.
 */
#include "tests/gui/uGuiFixtures.h"

#include <thread>

#include "platform/win32/uWin32Lazy.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui::test {

void Pump() { Application().ProcessMessages(); }

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so one that already holds succeeds without pumping,
  // even with a limit of zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void PressKey(HWND window, unsigned key) {
  // The low word of lParam is the repeat count and the scan code starts at bit 16. On release,
  // bits 30 and 31 say that the key was down and is going up.
  const UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  ::PostMessageW(window, WM_KEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16));
  ::PostMessageW(window, WM_KEYUP, key, 1 | (static_cast<LPARAM>(scan) << 16) | (3u << 30));
  Pump();
}

THeldKeys::THeldKeys(std::vector<unsigned> keys) {
  ::GetKeyboardState(FSaved);
  BYTE state[256];
  // The changes go into a copy, because the destructor needs FSaved as it was.
  std::copy(std::begin(FSaved), std::end(FSaved), std::begin(state));
  for (unsigned key : keys) state[key] |= 0x80;
  ::SetKeyboardState(state);
}

THeldKeys::~THeldKeys() { ::SetKeyboardState(FSaved); }

void ClickAt(HWND window, int x, int y) {
  // Both go through the queue: system controls wait there for the release after a press.
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  Pump();
}

TMessageCapture::TMessageCapture(TModalResult answer) : FSaved(Application().Dialogs()) {
  // The handler keeps this pointer, so it must be gone before the object is; the destructor
  // overwrites it with the saved dialogs.
  Application().Dialogs().Message = [this, answer](const TMessageRequest& request) {
    FRequests.push_back(request);
    return answer;
  };
}

TMessageCapture::~TMessageCapture() { Application().Dialogs() = FSaved; }

TTestForm::TTestForm(TForm* owner, int clientWidth, int clientHeight) : TForm(owner) {
  SetText("Test form");
  SetBounds(100, 100, 500, 400);
  SetClientSize(clientWidth, clientHeight);
}

std::string WindowText(HWND window) {
  // The extra character is room for the terminator; the resize then cuts the text to the count
  // really copied.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

IAccessible* ClientObjectOf(HWND window) {
  static const TLazyFunction<decltype(::AccessibleObjectFromWindow)> fromWindow(L"oleacc.dll",
                                                                                "AccessibleObjectFromWindow");
  IAccessible* object = nullptr;
  if (!fromWindow.Get() || fromWindow.Get()(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&object)) != S_OK)
    return nullptr;
  return object;
}

VARIANT AccChild(LONG child) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = child;
  return v;
}

std::wstring AccText(IAccessible& object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), LONG child) {
  BSTR value = nullptr;
  (object.*get)(AccChild(child), &value);
  // A null BSTR stands for empty text and may not be passed to the wstring constructor. The copy
  // is made before the BSTR is freed.
  const std::wstring result = value ? std::wstring(value) : std::wstring();
  ::SysFreeString(value);
  return result;
}

}  // namespace hx::gui::test
