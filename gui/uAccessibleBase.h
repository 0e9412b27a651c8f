#pragma once
// What every accessible object of the toolkit shares: COM's reference counting and interfaces
// (IDispatch is not offered), and how a text goes to a client.
#include <windows.h>
#include <oleacc.h>

#include <string>

namespace hx::gui {

class TAccessibleBase : public IAccessible {
public:
  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch: not offered.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

protected:
  TAccessibleBase() = default;
  virtual ~TAccessibleBase() = default;
  TAccessibleBase(const TAccessibleBase&) = delete;
  TAccessibleBase& operator=(const TAccessibleBase&) = delete;

  // A string for a client, which frees it; null (and S_FALSE) for an empty one.
  static HRESULT ReturnText(const std::wstring& text, BSTR* out);
  static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

private:
  LONG FReferences = 1;
};

// The object a window gives for WM_GETOBJECT, or 0 when the accessibility library is missing.
LRESULT AccessibleResult(IAccessible* object, WPARAM wParam);

// The object a control gives clients, made when one first asks. When the control goes, the
// object is told so (clients may hold it longer) and let go.
template <class T>
class TAccessibleSlot {
public:
  TAccessibleSlot() = default;
  ~TAccessibleSlot() { Reset(); }
  TAccessibleSlot(const TAccessibleSlot&) = delete;
  TAccessibleSlot& operator=(const TAccessibleSlot&) = delete;

  explicit operator bool() const { return FObject != nullptr; }
  // The answer to WM_GETOBJECT, with the object made by AMake the first time.
  template <class TMake>
  LRESULT Answer(WPARAM wParam, TMake AMake) {
    if (!FObject) FObject = AMake();
    return AccessibleResult(FObject, wParam);
  }
  void Reset() {
    if (!FObject) return;
    FObject->Detach();
    FObject->Release();
    FObject = nullptr;
  }

private:
  T* FObject = nullptr;
};
// The system's own object for a window's client area, or null.
IAccessible* StandardClientAccessible(HWND window);

}  // namespace hx::gui
