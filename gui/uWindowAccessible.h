#pragma once
// What an accessibility client learns about a window's client area when parts of it have no
// window of their own (labels, the ribbon's buttons, tabs drawn by the window): the system's own
// answer, with those parts added as simple children after the child windows the system lists.
// A part is named by its caption, has its role, is unavailable while disabled, lies where it is
// drawn, and a client may press a button, a tab or a part that reacts to a click: the press runs
// once the client's call has returned, as a click would, so that a window it opens does not hold
// the client. Clients may keep the object after the window is gone; it answers that it is
// disconnected then.
#include <vector>

#include "gui/uAccessibleBase.h"
#include "gui/uTimer.h"

namespace hx::gui {

class TGraphicControl;
class TWinControl;

class TWindowAccessible final : public TAccessibleBase {
public:
  TWindowAccessible(TWinControl& window, IAccessible* standard);
  // The window is going away.
  void Detach();

  // Whether a window has parts without a window of their own that clients should hear of.
  static bool HasParts(const TWinControl& window);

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
  ~TWindowAccessible() override;
  // The parts clients hear of, in the window's order.
  std::vector<TGraphicControl*> Parts() const;
  // How many children the system gives (the child windows).
  long StandardCount() const;
  // The disconnected error once the window is gone, E_INVALIDARG for an id of no child, S_OK
  // otherwise; part is the part a child id names, or null for the object itself and the
  // system's children (the child windows), which the system answers for.
  HRESULT Resolve(const VARIANT& child, TGraphicControl*& part) const;
  static bool Pressable(const TGraphicControl& part);

  TWinControl* FWindow;
  IAccessible* FStandard;
  TTimer FPress;
  TGraphicControl* FPressed = nullptr;
};

}  // namespace hx::gui
