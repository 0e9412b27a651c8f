#pragma once
// What an accessibility client learns about a control that draws its items itself (a drop-down
// list, a grid), which the system knows nothing of: the control with its role, name, value and
// state, and its items as its children (simple elements, ids 1 to the count), each named by its
// text, selected and focused as the control shows, and on the screen where it is drawn. Where the
// system has an answer of its own (parent, neighbours, the control's place) it is asked. Clients
// may keep the object after the control is gone; it answers that it is disconnected then.
#include <string>

#include "gui/uAccessibleBase.h"

namespace hx::gui {

class TWinControl;

// What the control tells; items are counted from 0.
class TAccessibleItems {
public:
  virtual long AccessibleRole() const = 0;
  virtual long AccessibleItemRole() const = 0;
  virtual std::string AccessibleText() const = 0;
  virtual std::string AccessibleValue() const { return {}; }
  // State bits of the control beyond focusable, focused, unavailable and invisible.
  virtual long AccessibleStateBits() const { return 0; }
  // The control's default action ("" for none), and doing it.
  virtual std::wstring AccessibleAction() const { return {}; }
  virtual void DoAccessibleAction() {}
  virtual int AccessibleItemCount() const = 0;
  virtual std::string AccessibleItemText(int item) const = 0;
  // The selected item, and the item that has the focus while the control has it; -1 for none.
  virtual int AccessibleSelectedItem() const = 0;
  virtual int AccessibleFocusItem() const = 0;
  // Where an item lies on the screen; false when it is not shown.
  virtual bool AccessibleItemOnScreen(int item, RECT& screen) const = 0;
  // The item under a point of the screen, or -1.
  virtual int AccessibleItemAt(POINT) const { return -1; }

protected:
  ~TAccessibleItems() = default;
};

class TItemsAccessible final : public TAccessibleBase {
public:
  TItemsAccessible(TWinControl& control, TAccessibleItems& items, IAccessible* standard);
  // The control is going away.
  void Detach();

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
  ~TItemsAccessible() override;
  // The disconnected error once the control is gone, E_INVALIDARG for an id of no item, S_OK
  // otherwise; item is the item's index, or -1 for the control itself.
  HRESULT Resolve(const VARIANT& child, int& item) const;
  // The child id of an item as a client's VARIANT: S_FALSE and empty for none.
  HRESULT ReturnItem(int item, VARIANT* child) const;

  TWinControl* FControl;
  TAccessibleItems* FItems;
  IAccessible* FStandard;
};

// Tells clients that have asked about the control that an item is now where the user is: the
// focus while the control has it, and the selection.
void NotifyItemFocus(const TAccessibleSlot<TItemsAccessible>& slot, const TWinControl& control, int item);

// The answer of a control with items to WM_GETOBJECT: its object for its client area (made the
// first time), 0 for anything else.
LRESULT AnswerItemsObject(TAccessibleSlot<TItemsAccessible>& slot, TWinControl& control, TAccessibleItems& items,
                          WPARAM wParam, LPARAM lParam);

}  // namespace hx::gui
