#include "gui/uWindowAccessible.h"

#include <algorithm>

#include "gui/uWinControl.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

namespace {

long RoleOf(TAccessibleRole role) {
  switch (role) {
    case arButton: return ROLE_SYSTEM_PUSHBUTTON;
    case arPageTab: return ROLE_SYSTEM_PAGETAB;
    default: return ROLE_SYSTEM_STATICTEXT;
  }
}

bool Heard(const TControl& control) {
  if (control.IsWindowed() || !control.Visible() || control.Caption().empty()) return false;
  return static_cast<const TGraphicControl&>(control).AccessibleRole() != arNone;
}

}  // namespace

TWindowAccessible::TWindowAccessible(TWinControl& window, IAccessible* standard)
    : FWindow(&window), FStandard(standard) {
  FPress.SetInterval(1);
  FPress.OnTimer = [this] {
    FPress.SetEnabled(false);
    TGraphicControl* pressed = FPressed;
    FPressed = nullptr;
    // Only a part the window still shows: the client may have asked just before it went.
    const std::vector<TGraphicControl*> parts = Parts();
    if (pressed && std::find(parts.begin(), parts.end(), pressed) != parts.end()) pressed->Click();
  };
}

TWindowAccessible::~TWindowAccessible() {
  if (FStandard) FStandard->Release();
}

void TWindowAccessible::Detach() {
  FWindow = nullptr;
  FPressed = nullptr;
  FPress.SetEnabled(false);
  if (FStandard) {
    FStandard->Release();
    FStandard = nullptr;
  }
}

bool TWindowAccessible::HasParts(const TWinControl& window) {
  return std::any_of(window.Controls().begin(), window.Controls().end(), [](const TControl* c) { return Heard(*c); });
}

std::vector<TGraphicControl*> TWindowAccessible::Parts() const {
  std::vector<TGraphicControl*> parts;
  if (!FWindow) return parts;
  for (TControl* c : FWindow->Controls())
    if (Heard(*c)) parts.push_back(static_cast<TGraphicControl*>(c));
  return parts;
}

long TWindowAccessible::StandardCount() const {
  long count = 0;
  if (!FStandard || FAILED(FStandard->get_accChildCount(&count))) return 0;
  return count;
}

HRESULT TWindowAccessible::Resolve(const VARIANT& child, TGraphicControl*& part) const {
  part = nullptr;
  if (!FWindow || !FStandard) return CO_E_OBJNOTCONNECTED;
  if (IsSelf(child)) return S_OK;
  if (child.vt != VT_I4 || child.lVal < 1) return E_INVALIDARG;
  const long windows = StandardCount();
  if (child.lVal <= windows) return S_OK;
  const std::vector<TGraphicControl*> parts = Parts();
  const long index = child.lVal - windows - 1;
  if (index >= static_cast<long>(parts.size())) return E_INVALIDARG;
  part = parts[static_cast<std::size_t>(index)];
  return S_OK;
}

bool TWindowAccessible::Pressable(const TGraphicControl& part) {
  return part.AccessibleRole() == arButton || part.AccessibleRole() == arPageTab || static_cast<bool>(part.OnClick);
}

HRESULT TWindowAccessible::get_accParent(IDispatch** parent) {
  if (!FWindow || !FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->get_accParent(parent);
}

HRESULT TWindowAccessible::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!FWindow || !FStandard) return CO_E_OBJNOTCONNECTED;
  *count = StandardCount() + static_cast<long>(Parts().size());
  return S_OK;
}

HRESULT TWindowAccessible::get_accChild(VARIANT child, IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  // A part is a simple element: the client asks this object about it by its id.
  if (part) return S_FALSE;
  return FStandard->get_accChild(child, dispatch);
}

HRESULT TWindowAccessible::get_accName(VARIANT child, BSTR* name) {
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (part) return ReturnText(Widen(part->Caption()), name);
  return FStandard->get_accName(child, name);
}

HRESULT TWindowAccessible::get_accValue(VARIANT child, BSTR* value) {
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (part) return ReturnText({}, value);
  return FStandard->get_accValue(child, value);
}

HRESULT TWindowAccessible::get_accDescription(VARIANT child, BSTR* description) {
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (part) return ReturnText({}, description);
  return FStandard->get_accDescription(child, description);
}

HRESULT TWindowAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (!part) return FStandard->get_accRole(child, role);
  role->vt = VT_I4;
  role->lVal = RoleOf(part->AccessibleRole());
  return S_OK;
}

HRESULT TWindowAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (!part) return FStandard->get_accState(child, state);
  long bits = 0;
  if (!part->Enabled()) bits |= STATE_SYSTEM_UNAVAILABLE;
  if (part->AccessibleRole() == arText) bits |= STATE_SYSTEM_READONLY;
  state->vt = VT_I4;
  state->lVal = bits;
  return S_OK;
}

HRESULT TWindowAccessible::get_accHelp(VARIANT child, BSTR* help) {
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (part) return ReturnText({}, help);
  return FStandard->get_accHelp(child, help);
}

HRESULT TWindowAccessible::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
  if (file) *file = nullptr;
  if (topic) *topic = 0;
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  return part ? S_FALSE : FStandard->get_accHelpTopic(file, child, topic);
}

HRESULT TWindowAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (part) return ReturnText({}, shortcut);
  return FStandard->get_accKeyboardShortcut(child, shortcut);
}

HRESULT TWindowAccessible::get_accFocus(VARIANT* child) {
  if (!FWindow || !FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->get_accFocus(child);
}

HRESULT TWindowAccessible::get_accSelection(VARIANT* children) {
  if (!FWindow || !FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->get_accSelection(children);
}

HRESULT TWindowAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (!part) return FStandard->get_accDefaultAction(child, action);
  if (!Pressable(*part)) return ReturnText({}, action);
  return ReturnText(part->AccessibleRole() == arButton ? L"Press" : part->AccessibleRole() == arPageTab ? L"Switch" : L"Click",
                    action);
}

HRESULT TWindowAccessible::accSelect(long flags, VARIANT child) {
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (part) return DISP_E_MEMBERNOTFOUND;
  return FStandard->accSelect(flags, child);
}

HRESULT TWindowAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (!part) return FStandard->accLocation(left, top, width, height, child);
  const POINT origin = FWindow->ClientToScreen({part->Left(), part->Top()});
  *left = origin.x;
  *top = origin.y;
  *width = part->Width();
  *height = part->Height();
  return S_OK;
}

HRESULT TWindowAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  end->vt = VT_EMPTY;
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(start, part); h != S_OK) return h;
  const long windows = StandardCount();
  const long parts = static_cast<long>(Parts().size());
  const auto id = [end](long value) {
    end->vt = VT_I4;
    end->lVal = value;
    return S_OK;
  };
  // Among the parts, which follow the child windows, and from the window to its last one; the
  // system knows the rest.
  if (part) {
    const long at = start.lVal;
    switch (direction) {
      case NAVDIR_NEXT:
        return at < windows + parts ? id(at + 1) : S_FALSE;
      case NAVDIR_PREVIOUS:
        return at > windows + 1 ? id(at - 1) : S_FALSE;
      default:
        return S_FALSE;
    }
  }
  if (IsSelf(start) && direction == NAVDIR_LASTCHILD && parts > 0) return id(windows + parts);
  if (IsSelf(start) && direction == NAVDIR_FIRSTCHILD && windows == 0 && parts > 0) return id(1);
  return FStandard->accNavigate(direction, start, end);
}

HRESULT TWindowAccessible::accHitTest(long left, long top, VARIANT* child) {
  if (!child) return E_POINTER;
  if (!FWindow || !FStandard) return CO_E_OBJNOTCONNECTED;
  POINT p{left, top};
  if (FWindow->HandleAllocated()) ::ScreenToClient(FWindow->Handle(), &p);
  const std::vector<TGraphicControl*> parts = Parts();
  // The last drawn lies on top.
  for (std::size_t i = parts.size(); i-- > 0;) {
    const RECT r = parts[i]->BoundsRect();
    if (::PtInRect(&r, p)) {
      child->vt = VT_I4;
      child->lVal = StandardCount() + static_cast<long>(i) + 1;
      return S_OK;
    }
  }
  return FStandard->accHitTest(left, top, child);
}

HRESULT TWindowAccessible::accDoDefaultAction(VARIANT child) {
  TGraphicControl* part = nullptr;
  if (const HRESULT h = Resolve(child, part); h != S_OK) return h;
  if (!part) return FStandard->accDoDefaultAction(child);
  if (!Pressable(*part) || !part->Enabled()) return DISP_E_MEMBERNOTFOUND;
  FPressed = part;
  FPress.SetEnabled(true);
  return S_OK;
}

HRESULT TWindowAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT TWindowAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace hx::gui
