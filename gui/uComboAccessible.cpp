/*
 * Answers an accessibility client's questions from the live state of a combo box. Methods that
 * take a child id first pass it through CheckItem, which turns it into an item index or -1 for the
 * control and rules out a control that is gone. The answer then comes from FCombo, or from
 * FStandard, the system's own object, for the control's place, parent and outside neighbours.
 * Detach cuts both links, after which the object lives on for the clients that still hold it.
 */
#include "gui/uComboAccessible.h"

#include "gui/uComboBox.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

// Takes over the caller's reference to standard: there is no AddRef here, yet Detach or the
// destructor releases it.
TComboAccessible::TComboAccessible(TComboBox& combo, IAccessible* standard) : FCombo(&combo), FStandard(standard) {}

TComboAccessible::~TComboAccessible() {
  if (FStandard) FStandard->Release();
}

// Has to run before the combo box is destroyed, since FCombo is a plain pointer. Clearing
// FStandard keeps the destructor from releasing it a second time.
void TComboAccessible::Detach() {
  FCombo = nullptr;
  if (FStandard) {
    FStandard->Release();
    FStandard = nullptr;
  }
}

// S_OK also promises that FCombo is not null, so callers use it without another test. With 5
// items, ids 1 to 5 become indexes 0 to 4, and id 6 is refused.
HRESULT TComboAccessible::CheckItem(const VARIANT& child, int& item) const {
  item = -1;
  if (!FCombo) return CO_E_OBJNOTCONNECTED;
  if (IsSelf(child)) return S_OK;
  if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > FCombo->Count()) return E_INVALIDARG;
  item = static_cast<int>(child.lVal) - 1;
  return S_OK;
}

// The inverse of CheckItem's mapping: index 0 goes out as id 1, because id 0 is CHILDID_SELF and
// means the control.
HRESULT TComboAccessible::ReturnChild(int item, VARIANT* child) {
  if (item < 0) {
    child->vt = VT_EMPTY;
    return S_FALSE;
  }
  child->vt = VT_I4;
  child->lVal = item + 1;
  return S_OK;
}

HRESULT TComboAccessible::get_accParent(IDispatch** parent) {
  if (!FCombo || !FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->get_accParent(parent);
}

HRESULT TComboAccessible::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = FCombo ? FCombo->Count() : 0;
  return FCombo ? S_OK : CO_E_OBJNOTCONNECTED;
}

HRESULT TComboAccessible::get_accChild(VARIANT child, IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  // An item is a simple element: the client asks this object about it by its id.
  return item >= 0 ? S_FALSE : E_INVALIDARG;
}

HRESULT TComboAccessible::get_accName(VARIANT child, BSTR* name) {
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  return ReturnText(Widen(item >= 0 ? FCombo->Item(item) : FCombo->AccessibleName()), name);
}

// The control's value is its selected item even while the highlight is elsewhere in the open list.
// With no selection ItemIndex is -1, for which Item gives an empty string.
HRESULT TComboAccessible::get_accValue(VARIANT child, BSTR* value) {
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  return ReturnText(item >= 0 ? std::wstring() : Widen(FCombo->Item(FCombo->ItemIndex())), value);
}

HRESULT TComboAccessible::get_accDescription(VARIANT child, BSTR* description) {
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  return ReturnText({}, description);
}

HRESULT TComboAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  role->vt = VT_I4;
  role->lVal = item >= 0 ? ROLE_SYSTEM_LISTITEM : ROLE_SYSTEM_COMBOBOX;
  return S_OK;
}

HRESULT TComboAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  const bool open = FCombo->DroppedDown();
  long bits = 0;
  if (item >= 0) {
    // Open, the list's selection is its highlight; shut, the control's selection. Only the rows
    // the open list shows are on the screen.
    bits = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    // The open list's highlight can differ from ItemIndex until it is picked: with item 2 selected
    // and the highlight moved to 4, item 4 is reported as selected.
    const int selected = open ? FCombo->HighlightedItem() : FCombo->ItemIndex();
    if (item == selected) bits |= STATE_SYSTEM_SELECTED;
    if (open && item == selected && FCombo->Focused()) bits |= STATE_SYSTEM_FOCUSED;
    RECT row{};
    // A row can be missing from the screen because the list is shut or because it is scrolled out
    // of view; both give the same two bits.
    if (!FCombo->ListRowOnScreen(item, row)) bits |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  } else {
    bits = STATE_SYSTEM_HASPOPUP;
    if (!FCombo->Enabled()) bits |= STATE_SYSTEM_UNAVAILABLE;
    else bits |= STATE_SYSTEM_FOCUSABLE;
    // The control gives up the focused bit while a highlighted item carries it, so that a client
    // does not find the focus in two places.
    if (FCombo->Focused() && !(open && FCombo->HighlightedItem() >= 0)) bits |= STATE_SYSTEM_FOCUSED;
    if (!FCombo->Visible()) bits |= STATE_SYSTEM_INVISIBLE;
    bits |= open ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
  }
  state->vt = VT_I4;
  state->lVal = bits;
  return S_OK;
}

HRESULT TComboAccessible::get_accHelp(VARIANT child, BSTR* help) {
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  return ReturnText({}, help);
}

// The outputs are cleared before the control is looked at, so a client gets defined values with
// the disconnected error too.
HRESULT TComboAccessible::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file) *file = nullptr;
  if (topic) *topic = 0;
  return FCombo ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT TComboAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  return ReturnText({}, shortcut);
}

HRESULT TComboAccessible::get_accFocus(VARIANT* child) {
  if (!child) return E_POINTER;
  child->vt = VT_EMPTY;
  if (!FCombo) return CO_E_OBJNOTCONNECTED;
  if (!FCombo->Focused()) return S_FALSE;
  // HighlightedItem is -1 while the list is shut, so a focused, closed control falls through to
  // CHILDID_SELF.
  if (FCombo->HighlightedItem() >= 0) return ReturnChild(FCombo->HighlightedItem(), child);
  child->vt = VT_I4;
  child->lVal = CHILDID_SELF;
  return S_OK;
}

HRESULT TComboAccessible::get_accSelection(VARIANT* children) {
  if (!children) return E_POINTER;
  children->vt = VT_EMPTY;
  if (!FCombo) return CO_E_OBJNOTCONNECTED;
  // Either source may be -1, which ReturnChild turns into an empty VARIANT and S_FALSE.
  return ReturnChild(FCombo->DroppedDown() ? FCombo->HighlightedItem() : FCombo->ItemIndex(), children);
}

HRESULT TComboAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  if (item >= 0) return ReturnText({}, action);
  return ReturnText(FCombo->DroppedDown() ? L"Close" : L"Open", action);
}

HRESULT TComboAccessible::accSelect(long flags, VARIANT child) {
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  // Picking an item is the user's business, by the keys or the mouse.
  if (item >= 0) return DISP_E_MEMBERNOTFOUND;
  // Other selection flags on the control itself have no effect and still give S_OK.
  if (flags & SELFLAG_TAKEFOCUS) FCombo->SetFocus();
  return S_OK;
}

HRESULT TComboAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  if (item >= 0) {
    RECT row{};
    *left = *top = *width = *height = 0;
    // The outputs are already zero here, so a row that is not shown reports an empty rectangle
    // along with S_FALSE.
    if (!FCombo->ListRowOnScreen(item, row)) return S_FALSE;
    *left = row.left;
    *top = row.top;
    *width = row.right - row.left;
    *height = row.bottom - row.top;
    return S_OK;
  }
  // CheckItem vouches for FCombo but not for FStandard, hence the separate test before the system
  // is asked.
  if (!FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->accLocation(left, top, width, height, child);
}

HRESULT TComboAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  end->vt = VT_EMPTY;
  int item = -1;
  if (const HRESULT h = CheckItem(start, item); h != S_OK) return h;
  if (!FStandard) return CO_E_OBJNOTCONNECTED;
  const int count = FCombo->Count();
  // Among the items, and from the control to its first or last; the system knows the rest.
  if (item >= 0) {
    switch (direction) {
      case NAVDIR_NEXT:
      case NAVDIR_DOWN:
        // There is no wrapping at the ends. With 5 items, next from index 4 gives -1 and so an
        // empty answer; previous from index 0 reaches -1 by the subtraction alone.
        return ReturnChild(item + 1 < count ? item + 1 : -1, end);
      case NAVDIR_PREVIOUS:
      case NAVDIR_UP:
        return ReturnChild(item - 1, end);
      default:
        return ReturnChild(-1, end);
    }
  }
  // The first child needs the test for an empty list, as index 0 would go out as id 1. The last
  // child does not: 0 - 1 is already -1.
  if (direction == NAVDIR_FIRSTCHILD) return ReturnChild(count > 0 ? 0 : -1, end);
  if (direction == NAVDIR_LASTCHILD) return ReturnChild(count - 1, end);
  return FStandard->accNavigate(direction, start, end);
}

HRESULT TComboAccessible::accHitTest(long left, long top, VARIANT* child) {
  if (!FCombo || !FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->accHitTest(left, top, child);
}

HRESULT TComboAccessible::accDoDefaultAction(VARIANT child) {
  int item = -1;
  if (const HRESULT h = CheckItem(child, item); h != S_OK) return h;
  if (item >= 0) return DISP_E_MEMBERNOTFOUND;
  // Closing this way picks the highlighted item, so a client's action can change the selection and
  // raise OnChange. DropDown may decline, for instance when the control is disabled or has no
  // items, and the client still gets S_OK.
  if (FCombo->DroppedDown())
    FCombo->CloseUp(true);
  else
    FCombo->DropDown();
  return S_OK;
}

HRESULT TComboAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT TComboAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace hx::gui
