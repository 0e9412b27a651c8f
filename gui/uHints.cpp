#include "gui/uHints.h"

#include <commctrl.h>

#include <string>

#include "gui/uForm.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

namespace {

constexpr int kMaxTipWidth = 420;

}  // namespace

THints::~THints() {
  if (FWindow) ::DestroyWindow(FWindow);
}

HWND THints::Window() {
  if (!FWindow && FForm.HandleAllocated()) {
    FWindow = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FForm.Handle(), nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    // Long hints wrap instead of running across the screen.
    if (FWindow) ::SendMessageW(FWindow, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
  }
  return FWindow;
}

bool THints::FillTool(TControl& control, TOOLINFOW& tool) {
  tool = {};
  tool.cbSize = sizeof(tool);
  if (control.IsWindowed()) {
    auto& windowed = static_cast<TWinControl&>(control);
    if (!windowed.HandleAllocated()) return false;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = FForm.Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(windowed.Handle());
  } else {
    TWinControl* parent = control.Parent();
    if (!parent || !parent->HandleAllocated()) return false;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = parent->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(&control);
    tool.rect = control.BoundsRect();
  }
  return true;
}

void THints::Update(TControl& control) {
  if (!control.ShowHint() || control.Hint().empty()) {
    Remove(control);
    return;
  }
  HWND tips = Window();
  TOOLINFOW tool;
  if (!tips || !FillTool(control, tool)) return;
  std::wstring text = Widen(control.Hint());
  tool.lpszText = text.data();
  TOOLINFOW existing = tool;
  existing.lpszText = nullptr;
  if (::SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&existing))) {
    ::SendMessageW(tips, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void THints::Remove(TControl& control) {
  if (!FWindow) return;
  TOOLINFOW tool;
  if (FillTool(control, tool)) ::SendMessageW(FWindow, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace hx::gui
