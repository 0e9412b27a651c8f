#include "gui/uWindowBase.h"

#include <exception>
#include <map>
#include <memory>
#include <stdexcept>

#include "gui/uApplication.h"

namespace hx::gui {

namespace {

struct TClassRegistry {
  std::map<std::wstring, TWindowClass> ByName;
  std::map<ATOM, WNDPROC> BaseProcs;
};

TClassRegistry& Registry() {
  static TClassRegistry registry;
  return registry;
}

const TWindowClass& Register(const std::wstring& name, WNDCLASSEXW& wc, WNDPROC baseProc) {
  auto [entry, added] = Registry().ByName.emplace(name, TWindowClass{});
  // The map's key keeps the class name alive for as long as the class is registered.
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = ToolkitWindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = entry->first.c_str();
  wc.style &= ~CS_GLOBALCLASS;
  const ATOM atom = ::RegisterClassExW(&wc);
  if (!atom) {
    Registry().ByName.erase(entry);
    throw std::runtime_error("A window class could not be registered.");
  }
  entry->second = {atom, entry->first.c_str(), baseProc};
  Registry().BaseProcs[atom] = baseProc;
  return entry->second;
}

WNDPROC BaseProcOf(HWND window) {
  const auto atom = static_cast<ATOM>(::GetClassLongPtrW(window, GCW_ATOM));
  auto found = Registry().BaseProcs.find(atom);
  return found == Registry().BaseProcs.end() ? nullptr : found->second;
}

}  // namespace

const TWindowClass& OwnWindowClass(const wchar_t* name, UINT style) {
  auto found = Registry().ByName.find(name);
  if (found != Registry().ByName.end()) return found->second;
  WNDCLASSEXW wc{};
  wc.style = style;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  return Register(name, wc, ::DefWindowProcW);
}

const TWindowClass& SystemWindowClass(const wchar_t* systemName) {
  const std::wstring name = std::wstring(L"Hx") + systemName;
  auto found = Registry().ByName.find(name);
  if (found != Registry().ByName.end()) return found->second;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!::GetClassInfoExW(nullptr, systemName, &wc)) throw std::runtime_error("A system window class is missing.");
  return Register(name, wc, wc.lpfnWndProc);
}

TWindowBase::~TWindowBase() { DestroyHandle(); }

TWindowBase* TWindowBase::FromHandle(HWND window) {
  if (!window || !BaseProcOf(window)) return nullptr;
  return reinterpret_cast<TWindowBase*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void TWindowBase::CreateHandle(const TWindowClass& windowClass, DWORD exStyle, DWORD style, const RECT& bounds,
                               HWND parent, const std::wstring& text) {
  FBaseProc = windowClass.BaseProc;
  const HWND window =
      ::CreateWindowExW(exStyle, windowClass.Name, text.c_str(), style, bounds.left, bounds.top,
                        bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                        ::GetModuleHandleW(nullptr), this);
  if (!window) throw std::runtime_error("A window could not be created.");
}

void TWindowBase::DestroyHandle() {
  if (FHandle) ::DestroyWindow(FHandle);
}

LRESULT TWindowBase::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultHandler(message, wParam, lParam);
}

LRESULT TWindowBase::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(FBaseProc, FHandle, message, wParam, lParam);
}

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* object = reinterpret_cast<TWindowBase*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!object && message == WM_NCCREATE) {
    object = static_cast<TWindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    object->FHandle = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  }
  if (!object) {
    // Messages a top-level window gets before WM_NCCREATE (WM_GETMINMAXINFO) and after it lost
    // its object go to the class's own procedure.
    WNDPROC base = BaseProcOf(window);
    return base ? ::CallWindowProcW(base, window, message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    const LRESULT result = object->DefaultHandler(message, wParam, lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    object->FHandle = nullptr;
    object->HandleDestroyed();
    return result;
  }
  try {
    return object->WndProc(message, wParam, lParam);
  } catch (...) {
    Application().HandleException(std::current_exception());
    return 0;
  }
}

}  // namespace hx::gui
