#pragma once
// A pop-up menu of plain items. OnPopup runs just before it opens, so that items can be enabled
// or disabled for what is selected at that moment.
#include <memory>
#include <string>
#include <vector>

#include "gui/uGdiHandles.h"
#include "gui/uGuiTypes.h"

namespace hx::gui {

class TMenuItem {
public:
  explicit TMenuItem(std::string_view caption, bool separator = false) : FCaption(caption), FSeparator(separator) {}
  const std::string& Caption() const { return FCaption; }
  // A line between two groups of items, never chosen.
  bool Separator() const { return FSeparator; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool on) { FEnabled = on; }
  void Click();

  TNotifyEvent OnClick;

private:
  std::string FCaption;
  bool FSeparator = false;
  bool FEnabled = true;
};

class TPopupMenu {
public:
  TPopupMenu() = default;
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  TMenuItem* Add(std::string_view caption, TNotifyEvent onClick = {});
  void AddSeparator();
  const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return FItems; }

  // Runs OnPopup, shows the menu at the screen point and runs the chosen item's OnClick.
  void Popup(int x, int y, HWND owner);

  TNotifyEvent OnPopup;
  // The menu while it is open (tests close it with EndMenu); nullptr otherwise.
  HMENU OpenMenu() const { return FOpenMenu; }

private:
  std::vector<std::unique_ptr<TMenuItem>> FItems;
  HMENU FOpenMenu = nullptr;
};

}  // namespace hx::gui
