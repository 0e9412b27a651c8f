#include "gui/uPopupMenu.h"

#include "platform/win32/uWin32Text.h"

namespace hx::gui {

void TMenuItem::Click() {
  if (OnClick) OnClick();
}

TMenuItem* TPopupMenu::Add(std::string_view caption, TNotifyEvent onClick) {
  FItems.push_back(std::make_unique<TMenuItem>(caption));
  FItems.back()->OnClick = std::move(onClick);
  return FItems.back().get();
}

void TPopupMenu::AddSeparator() { FItems.push_back(std::make_unique<TMenuItem>("", true)); }

void TPopupMenu::Popup(int x, int y, HWND owner) {
  if (OnPopup) OnPopup();
  UniqueMenu menu(::CreatePopupMenu());
  if (!menu) return;
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i]->Separator()) {
      ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const std::wstring caption = Widen(FItems[i]->Caption());
    const UINT flags = MF_STRING | (FItems[i]->Enabled() ? MF_ENABLED : MF_GRAYED);
    ::AppendMenuW(menu.get(), flags, i + 1, caption.c_str());
  }
  FOpenMenu = menu.get();
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0, owner, nullptr));
  FOpenMenu = nullptr;
  // The item runs after the menu has closed, as if it had been chosen from a closed menu.
  if (chosen >= 1 && chosen <= FItems.size() && FItems[chosen - 1]->Enabled() && !FItems[chosen - 1]->Separator())
    FItems[chosen - 1]->Click();
}

}  // namespace hx::gui
