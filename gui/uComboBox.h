#pragma once
// A drop-down list: the user picks one of its items and cannot type. The control draws itself
// and is one window; the list it opens (TDropList) is made the first time it opens. Keys as in the
// system's drop-down lists: closed, the arrows, Home, End, Page Up and Page Down pick another item
// and a letter picks the next item that begins with it; F4, Alt+Down and Alt+Up open the list, as
// does a click. Open, the keys move the highlight, Enter, F4, Alt+Up/Down or Tab pick the
// highlighted item and Escape or a click elsewhere leaves the selection as it was. The mouse
// wheel steps through the items, or scrolls the open list.
// (The system's combo box makes its list a window of its own on the screen as it is created,
// which under Wine costs several milliseconds for each.)
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/uCustomControl.h"
#include "gui/uItemsAccessible.h"

namespace hx::gui {

class TDropList;

// Accessibility clients hear a combo box named as it is read, whose value is the selected item,
// collapsed or expanded, that opens and closes as its default action, with its items as list
// items; while the list is open the highlighted item is the focus and the selection.
class TComboBox : public TCustomControl, private TAccessibleItems {
public:
  explicit TComboBox(TWinControl* parent);
  TComboBox(TWinControl* parent, const RECT& bounds);

  void Clear();
  void Add(std::string_view item);
  // Around many Adds: the control repaints once at the end.
  void BeginUpdate();
  void EndUpdate();
  int Count() const { return static_cast<int>(FItems.size()); }
  std::string Item(int index) const;
  // -1 for no selection.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);

  // Opens the list with the selection highlighted; CloseUp closes it, with the highlighted item
  // as the user's pick or not.
  void DropDown();
  void CloseUp(bool pick);
  bool DroppedDown() const;
  // The item highlighted in the open list, or -1; the first item the open list shows, or -1.
  int HighlightedItem() const;
  int TopListItem() const;
  // Where an item's row of the open list lies on the screen; false when it is not shown.
  bool ListRowOnScreen(int index, RECT& screen) const;

  // What accessibility clients call the control (the caption it is read with); its value is the
  // selected item.
  const std::string& AccessibleName() const { return FAccessibleName; }
  void SetAccessibleName(std::string_view name) { FAccessibleName = name; }

  // The user picked another item (not raised by SetItemIndex).
  TNotifyEvent OnChange;

  ~TComboBox() override;
  void KeyDown(TKeyEvent& key) override;
  bool WantsKey(const MSG& message) override;

protected:
  void Paint(TCanvas& canvas) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  // Selects the item as the user's choice: OnChange when it differs from the selection.
  void Pick(int index);
  // The next item after from that begins with the letter, or -1.
  int ItemByLetter(wchar_t letter, int from) const;
  bool KeyWhileOpen(TKeyEvent& key);
  void Changed();
  void NotifyClients(DWORD event);
  // What accessibility clients are told.
  long AccessibleRole() const override { return ROLE_SYSTEM_COMBOBOX; }
  long AccessibleItemRole() const override { return ROLE_SYSTEM_LISTITEM; }
  std::string AccessibleText() const override { return FAccessibleName; }
  std::string AccessibleValue() const override { return Item(FItemIndex); }
  long AccessibleStateBits() const override;
  std::wstring AccessibleAction() const override { return DroppedDown() ? L"Close" : L"Open"; }
  void DoAccessibleAction() override;
  int AccessibleItemCount() const override { return Count(); }
  std::string AccessibleItemText(int item) const override { return Item(item); }
  int AccessibleSelectedItem() const override;
  int AccessibleFocusItem() const override { return HighlightedItem(); }
  bool AccessibleItemOnScreen(int item, RECT& screen) const override { return ListRowOnScreen(item, screen); }
  // Clients follow the highlight of the open list as the focus, on an item of the control.
  void NotifyHighlight();

  std::vector<std::string> FItems;
  int FItemIndex = -1;
  int FUpdating = 0;
  std::unique_ptr<TDropList> FList;
  std::string FAccessibleName;
  TAccessibleSlot<TItemsAccessible> FAccessible;
};

}  // namespace hx::gui
