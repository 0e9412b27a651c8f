#include "gui/uEdit.h"

#include <commctrl.h>

#include "platform/win32/uWin32Text.h"

namespace hx::gui {

TCustomEdit::TCustomEdit(TWinControl* parent, DWORD style) : TWinControl(parent) {
  SetColor(::GetSysColor(COLOR_WINDOW));
  SetTabStop(true);
  SetBounds(0, 0, 121, 23);
  CreateWindowed(SystemWindowClass(L"EDIT"), style | WS_TABSTOP, WS_EX_CLIENTEDGE);
  // No length limit: values of several thousand characters are shown in full.
  ::SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

void TCustomEdit::SetReadOnly(bool on) {
  FReadOnly = on;
  ::SendMessageW(Handle(), EM_SETREADONLY, on ? TRUE : FALSE, 0);
}

void TCustomEdit::SelectAll() { ::SendMessageW(Handle(), EM_SETSEL, 0, -1); }

bool TCustomEdit::WantsKey(const MSG& message) {
  const auto code = ::SendMessageW(Handle(), WM_GETDLGCODE, message.wParam, 0);
  if (message.wParam == VK_TAB) return (code & DLGC_WANTTAB) != 0;
  return (code & DLGC_WANTALLKEYS) != 0;
}

bool TCustomEdit::Command(WORD code) {
  if (code != EN_CHANGE) return false;
  Fire(OnChange);
  return true;
}

HBRUSH TCustomEdit::CtlColor(HDC dc) {
  ::SetTextColor(dc, Enabled() ? Font().Color() : ::GetSysColor(COLOR_GRAYTEXT));
  ::SetBkColor(dc, Color());
  return BackgroundBrush();
}

TEdit::TEdit(TWinControl* parent) : TCustomEdit(parent, ES_AUTOHSCROLL) {}

void TEdit::SetTextHint(std::string_view hint) {
  FTextHint = hint;
  const std::wstring wide = Widen(hint);
  ::SendMessageW(Handle(), EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

namespace {

DWORD MemoStyle(TScrollStyle scrollBars) {
  DWORD style = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
  if (scrollBars == ssVertical || scrollBars == ssBoth) style |= WS_VSCROLL;
  if (scrollBars == ssHorizontal || scrollBars == ssBoth) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  return style;
}

}  // namespace

TMemo::TMemo(TWinControl* parent, TScrollStyle scrollBars) : TCustomEdit(parent, MemoStyle(scrollBars)) {
  SetBounds(0, 0, 185, 89);
}

bool TMemo::WantsKey(const MSG& message) {
  if (message.wParam == VK_RETURN) return FWantReturns;
  return TCustomEdit::WantsKey(message);
}

}  // namespace hx::gui
