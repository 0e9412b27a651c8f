#include "gui/uItemsAccessible.h"

#include "gui/uWinControl.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

TItemsAccessible::TItemsAccessible(TWinControl& control, TAccessibleItems& items, IAccessible* standard)
    : FControl(&control), FItems(&items), FStandard(standard) {}

TItemsAccessible::~TItemsAccessible() {
  if (FStandard) FStandard->Release();
}

void TItemsAccessible::Detach() {
  FControl = nullptr;
  FItems = nullptr;
  if (FStandard) {
    FStandard->Release();
    FStandard = nullptr;
  }
}

HRESULT TItemsAccessible::Resolve(const VARIANT& child, int& item) const {
  item = -1;
  if (!FControl || !FStandard) return CO_E_OBJNOTCONNECTED;
  if (IsSelf(child)) return S_OK;
  if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > FItems->AccessibleItemCount()) return E_INVALIDARG;
  item = static_cast<int>(child.lVal) - 1;
  return S_OK;
}

HRESULT TItemsAccessible::ReturnItem(int item, VARIANT* child) const {
  if (item < 0 || item >= FItems->AccessibleItemCount()) {
    child->vt = VT_EMPTY;
    return S_FALSE;
  }
  child->vt = VT_I4;
  child->lVal = item + 1;
  return S_OK;
}

HRESULT TItemsAccessible::get_accParent(IDispatch** parent) {
  if (!FControl || !FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->get_accParent(parent);
}

HRESULT TItemsAccessible::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!FControl || !FStandard) return CO_E_OBJNOTCONNECTED;
  *count = FItems->AccessibleItemCount();
  return S_OK;
}

HRESULT TItemsAccessible::get_accChild(VARIANT child, IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  // An item is a simple element: the client asks this object about it by its id.
  return item >= 0 ? S_FALSE : E_INVALIDARG;
}

HRESULT TItemsAccessible::get_accName(VARIANT child, BSTR* name) {
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  return ReturnText(Widen(item >= 0 ? FItems->AccessibleItemText(item) : FItems->AccessibleText()), name);
}

HRESULT TItemsAccessible::get_accValue(VARIANT child, BSTR* value) {
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  return ReturnText(item >= 0 ? std::wstring() : Widen(FItems->AccessibleValue()), value);
}

HRESULT TItemsAccessible::get_accDescription(VARIANT child, BSTR* description) {
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  return ReturnText({}, description);
}

HRESULT TItemsAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  role->vt = VT_I4;
  role->lVal = item >= 0 ? FItems->AccessibleItemRole() : FItems->AccessibleRole();
  return S_OK;
}

HRESULT TItemsAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  const int focusItem = FItems->AccessibleFocusItem();
  long bits = 0;
  if (item >= 0) {
    bits = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    if (item == FItems->AccessibleSelectedItem()) bits |= STATE_SYSTEM_SELECTED;
    if (item == focusItem && FControl->Focused()) bits |= STATE_SYSTEM_FOCUSED;
    RECT shown{};
    if (!FItems->AccessibleItemOnScreen(item, shown)) bits |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  } else {
    bits = FItems->AccessibleStateBits();
    bits |= FControl->Enabled() ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE;
    // While an item has the focus, the control itself does not.
    if (FControl->Focused() && focusItem < 0) bits |= STATE_SYSTEM_FOCUSED;
    if (!FControl->Visible()) bits |= STATE_SYSTEM_INVISIBLE;
  }
  state->vt = VT_I4;
  state->lVal = bits;
  return S_OK;
}

HRESULT TItemsAccessible::get_accHelp(VARIANT child, BSTR* help) {
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  return ReturnText({}, help);
}

HRESULT TItemsAccessible::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file) *file = nullptr;
  if (topic) *topic = 0;
  return FControl ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT TItemsAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  return ReturnText({}, shortcut);
}

HRESULT TItemsAccessible::get_accFocus(VARIANT* child) {
  if (!child) return E_POINTER;
  child->vt = VT_EMPTY;
  if (!FControl) return CO_E_OBJNOTCONNECTED;
  if (!FControl->Focused()) return S_FALSE;
  if (ReturnItem(FItems->AccessibleFocusItem(), child) == S_OK) return S_OK;
  child->vt = VT_I4;
  child->lVal = CHILDID_SELF;
  return S_OK;
}

HRESULT TItemsAccessible::get_accSelection(VARIANT* children) {
  if (!children) return E_POINTER;
  children->vt = VT_EMPTY;
  if (!FControl) return CO_E_OBJNOTCONNECTED;
  return ReturnItem(FItems->AccessibleSelectedItem(), children);
}

HRESULT TItemsAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  return ReturnText(item >= 0 ? std::wstring() : FItems->AccessibleAction(), action);
}

HRESULT TItemsAccessible::accSelect(long flags, VARIANT child) {
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  // Picking an item is the user's business, by the keys or the mouse.
  if (item >= 0) return DISP_E_MEMBERNOTFOUND;
  if (flags & SELFLAG_TAKEFOCUS) FControl->SetFocus();
  return S_OK;
}

HRESULT TItemsAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  if (item < 0) return FStandard->accLocation(left, top, width, height, child);
  *left = *top = *width = *height = 0;
  RECT shown{};
  if (!FItems->AccessibleItemOnScreen(item, shown)) return S_FALSE;
  *left = shown.left;
  *top = shown.top;
  *width = shown.right - shown.left;
  *height = shown.bottom - shown.top;
  return S_OK;
}

HRESULT TItemsAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  end->vt = VT_EMPTY;
  int item = -1;
  if (const HRESULT h = Resolve(start, item); h != S_OK) return h;
  // Among the items, and from the control to its first or last; the system knows the rest.
  if (item >= 0) {
    switch (direction) {
      case NAVDIR_NEXT:
      case NAVDIR_DOWN:
        return ReturnItem(item + 1, end);
      case NAVDIR_PREVIOUS:
      case NAVDIR_UP:
        return ReturnItem(item - 1, end);
      default:
        return S_FALSE;
    }
  }
  if (direction == NAVDIR_FIRSTCHILD) return ReturnItem(0, end);
  if (direction == NAVDIR_LASTCHILD) return ReturnItem(FItems->AccessibleItemCount() - 1, end);
  return FStandard->accNavigate(direction, start, end);
}

HRESULT TItemsAccessible::accHitTest(long left, long top, VARIANT* child) {
  if (!child) return E_POINTER;
  if (!FControl || !FStandard) return CO_E_OBJNOTCONNECTED;
  if (ReturnItem(FItems->AccessibleItemAt({left, top}), child) == S_OK) return S_OK;
  return FStandard->accHitTest(left, top, child);
}

HRESULT TItemsAccessible::accDoDefaultAction(VARIANT child) {
  int item = -1;
  if (const HRESULT h = Resolve(child, item); h != S_OK) return h;
  if (item >= 0 || FItems->AccessibleAction().empty()) return DISP_E_MEMBERNOTFOUND;
  FItems->DoAccessibleAction();
  return S_OK;
}

HRESULT TItemsAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT TItemsAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

void NotifyItemFocus(const TAccessibleSlot<TItemsAccessible>& slot, const TWinControl& control, int item) {
  // Only clients that have asked follow the control: each event is a call into the Wine server.
  if (!slot || !control.HandleAllocated() || item < 0) return;
  const LONG child = item + 1;
  if (control.Focused()) ::NotifyWinEvent(EVENT_OBJECT_FOCUS, control.Handle(), OBJID_CLIENT, child);
  ::NotifyWinEvent(EVENT_OBJECT_SELECTION, control.Handle(), OBJID_CLIENT, child);
}

LRESULT AnswerItemsObject(TAccessibleSlot<TItemsAccessible>& slot, TWinControl& control, TAccessibleItems& items,
                          WPARAM wParam, LPARAM lParam) {
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return 0;
  return slot.Answer(wParam, [&] { return new TItemsAccessible(control, items, StandardClientAccessible(control.Handle())); });
}

}  // namespace hx::gui
