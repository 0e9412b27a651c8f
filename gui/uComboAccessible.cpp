#include "gui/uComboAccessible.h"

#include "gui/uComboBox.h"
#include "platform/win32/uWin32Lazy.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

namespace {

// A string for a client, which frees it; null (and S_FALSE) for an empty one.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

}  // namespace

TComboAccessible::TComboAccessible(TComboBox& combo, IAccessible* standard) : FCombo(&combo), FStandard(standard) {}

TComboAccessible::~TComboAccessible() {
  if (FStandard) FStandard->Release();
}

void TComboAccessible::Detach() {
  FCombo = nullptr;
  if (FStandard) {
    FStandard->Release();
    FStandard = nullptr;
  }
}

HRESULT TComboAccessible::Check(const VARIANT& child) const {
  if (!FCombo) return CO_E_OBJNOTCONNECTED;
  return IsSelf(child) ? S_OK : E_INVALIDARG;
}

HRESULT TComboAccessible::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TComboAccessible::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&FReferences)); }

ULONG TComboAccessible::Release() {
  const LONG left = ::InterlockedDecrement(&FReferences);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT TComboAccessible::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT TComboAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT TComboAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT TComboAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT TComboAccessible::get_accParent(IDispatch** parent) {
  if (!FCombo || !FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->get_accParent(parent);
}

HRESULT TComboAccessible::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return FCombo ? S_OK : CO_E_OBJNOTCONNECTED;
}

HRESULT TComboAccessible::get_accChild(VARIANT, IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  return FCombo ? E_INVALIDARG : CO_E_OBJNOTCONNECTED;
}

HRESULT TComboAccessible::get_accName(VARIANT child, BSTR* name) {
  if (const HRESULT h = Check(child); h != S_OK) return h;
  return ReturnText(Widen(FCombo->AccessibleName()), name);
}

HRESULT TComboAccessible::get_accValue(VARIANT child, BSTR* value) {
  if (const HRESULT h = Check(child); h != S_OK) return h;
  return ReturnText(Widen(FCombo->Item(FCombo->ItemIndex())), value);
}

HRESULT TComboAccessible::get_accDescription(VARIANT child, BSTR* description) {
  if (const HRESULT h = Check(child); h != S_OK) return h;
  return ReturnText({}, description);
}

HRESULT TComboAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  if (const HRESULT h = Check(child); h != S_OK) return h;
  role->vt = VT_I4;
  role->lVal = ROLE_SYSTEM_COMBOBOX;
  return S_OK;
}

HRESULT TComboAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  if (const HRESULT h = Check(child); h != S_OK) return h;
  long bits = STATE_SYSTEM_HASPOPUP;
  if (!FCombo->Enabled()) bits |= STATE_SYSTEM_UNAVAILABLE;
  else bits |= STATE_SYSTEM_FOCUSABLE;
  if (FCombo->Focused()) bits |= STATE_SYSTEM_FOCUSED;
  if (!FCombo->Visible()) bits |= STATE_SYSTEM_INVISIBLE;
  bits |= FCombo->DroppedDown() ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
  state->vt = VT_I4;
  state->lVal = bits;
  return S_OK;
}

HRESULT TComboAccessible::get_accHelp(VARIANT child, BSTR* help) {
  if (const HRESULT h = Check(child); h != S_OK) return h;
  return ReturnText({}, help);
}

HRESULT TComboAccessible::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file) *file = nullptr;
  if (topic) *topic = 0;
  return FCombo ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT TComboAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (const HRESULT h = Check(child); h != S_OK) return h;
  return ReturnText({}, shortcut);
}

HRESULT TComboAccessible::get_accFocus(VARIANT* child) {
  if (!child) return E_POINTER;
  if (!FCombo) return CO_E_OBJNOTCONNECTED;
  if (FCombo->Focused()) {
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    return S_OK;
  }
  child->vt = VT_EMPTY;
  return S_FALSE;
}

HRESULT TComboAccessible::get_accSelection(VARIANT* children) {
  if (!children) return E_POINTER;
  children->vt = VT_EMPTY;
  return FCombo ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT TComboAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (const HRESULT h = Check(child); h != S_OK) return h;
  return ReturnText(FCombo->DroppedDown() ? L"Close" : L"Open", action);
}

HRESULT TComboAccessible::accSelect(long flags, VARIANT child) {
  if (const HRESULT h = Check(child); h != S_OK) return h;
  if (flags & SELFLAG_TAKEFOCUS) FCombo->SetFocus();
  return S_OK;
}

HRESULT TComboAccessible::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (const HRESULT h = Check(child); h != S_OK) return h;
  if (!FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->accLocation(left, top, width, height, child);
}

HRESULT TComboAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!FCombo || !FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->accNavigate(direction, start, end);
}

HRESULT TComboAccessible::accHitTest(long left, long top, VARIANT* child) {
  if (!FCombo || !FStandard) return CO_E_OBJNOTCONNECTED;
  return FStandard->accHitTest(left, top, child);
}

HRESULT TComboAccessible::accDoDefaultAction(VARIANT child) {
  if (const HRESULT h = Check(child); h != S_OK) return h;
  if (FCombo->DroppedDown())
    FCombo->CloseUp(true);
  else
    FCombo->DropDown();
  return S_OK;
}

HRESULT TComboAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT TComboAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

LRESULT AccessibleResult(IAccessible* object, WPARAM wParam) {
  static const TLazyFunction<decltype(::LresultFromObject)> result(L"oleacc.dll", "LresultFromObject");
  return result.Get() ? result.Get()(IID_IAccessible, wParam, object) : 0;
}

IAccessible* StandardClientAccessible(HWND window) {
  static const TLazyFunction<decltype(::CreateStdAccessibleObject)> create(L"oleacc.dll", "CreateStdAccessibleObject");
  IAccessible* standard = nullptr;
  if (create.Get() &&
      FAILED(create.Get()(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))))
    standard = nullptr;
  return standard;
}

}  // namespace hx::gui
