#include "gui/uComboBox.h"

#include "platform/win32/uWin32Text.h"

namespace hx::gui {

namespace {

constexpr int kDropDownHeight = 240;

}  // namespace

TComboBox::TComboBox(TWinControl* parent) : TComboBox(parent, RECT{0, 0, 145, 23}) {}

TComboBox::TComboBox(TWinControl* parent, const RECT& bounds) : TWinControl(parent) {
  SetColor(::GetSysColor(COLOR_WINDOW));
  SetTabStop(true);
  SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  CreateWindowed(SystemWindowClass(L"COMBOBOX"), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
}

RECT TComboBox::WindowBounds() const {
  RECT r = BoundsRect();
  r.bottom += kDropDownHeight;
  return r;
}

void TComboBox::Clear() { ::SendMessageW(Handle(), CB_RESETCONTENT, 0, 0); }

void TComboBox::Add(std::string_view item) {
  const std::wstring text = Widen(item);
  ::SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TComboBox::BeginUpdate() { ::SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0); }

void TComboBox::EndUpdate() {
  ::SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

int TComboBox::Count() const { return static_cast<int>(::SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }

std::string TComboBox::Item(int index) const {
  const auto length = ::SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return Narrow(text);
}

int TComboBox::ItemIndex() const { return static_cast<int>(::SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

void TComboBox::SetItemIndex(int index) { ::SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

bool TComboBox::WantsKey(const MSG& message) {
  // An open list takes Enter and Escape to close itself.
  if ((message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) &&
      ::SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0)) {
    return true;
  }
  return TWinControl::WantsKey(message);
}

bool TComboBox::Command(WORD code) {
  if (code != CBN_SELCHANGE) return false;
  Fire(OnChange);
  return true;
}

}  // namespace hx::gui
