#pragma once
// What a screen reader or another accessibility client learns about a drop-down list (TComboBox
// draws itself, so the system knows nothing of it): a combo box named as the window says, whose
// value is the selected item, collapsed or expanded, and whose default action opens or closes the
// list. Its items are its children (simple elements, ids 1 to the count): list items named by
// their text, selected as the list shows, placed on their rows while the list is open, and the
// focus while the user moves the highlight there. Where the system has an answer of its own
// (place, parent, neighbours, hit tests) it is asked. Clients may keep the object after the
// control is gone; it answers that it is disconnected then.
#include "gui/uAccessibleBase.h"

namespace hx::gui {

class TComboBox;

class TComboAccessible final : public TAccessibleBase {
public:
  TComboAccessible(TComboBox& combo, IAccessible* standard);
  // The control is going away.
  void Detach();

  // IAccessible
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
  ~TComboAccessible() override;
  // The disconnected error once the control is gone, E_INVALIDARG for a child that is neither
  // the object itself nor an item, S_OK otherwise; item is the item's index, or -1 for the object.
  HRESULT CheckItem(const VARIANT& child, int& item) const;
  // The child id of an item (-1: none) as a client's VARIANT: S_FALSE and empty for none.
  static HRESULT ReturnChild(int item, VARIANT* child);

  TComboBox* FCombo;
  IAccessible* FStandard;
};

}  // namespace hx::gui
