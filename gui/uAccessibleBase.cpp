/*
 * Gives accessible objects their COM identity and lifetime, and reaches oleacc.dll through lazily
 * loaded functions. An object starts with one reference, which TAccessibleSlot holds until Reset;
 * clients add their own, so the object can outlive its control until the last Release deletes it.
 */
#include "gui/uAccessibleBase.h"

#include "platform/win32/uWin32Lazy.h"

namespace hx::gui {

HRESULT TAccessibleBase::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // IAccessible derives from IDispatch and that from IUnknown, so one pointer answers for all
  // three.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TAccessibleBase::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&FReferences)); }

ULONG TAccessibleBase::Release() {
  // The count is kept in a local because FReferences is gone after the delete.
  const LONG left = ::InterlockedDecrement(&FReferences);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT TAccessibleBase::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT TAccessibleBase::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT TAccessibleBase::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT TAccessibleBase::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT TAccessibleBase::ReturnText(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The output is already null here, so neither the empty case nor a failed allocation leaves a
  // stray pointer.
  if (text.empty()) return S_FALSE;
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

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
  // A non-null result carries a reference that the caller must release.
  return standard;
}

}  // namespace hx::gui
