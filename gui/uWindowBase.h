#pragma once
// The one window procedure of the toolkit. Every window the toolkit makes belongs to a class it
// registered: either its own (forms, panels, drawn controls) or a copy of a system class under
// another name (edit, tree view, list view ...), whose original procedure does the default work.
// The C++ object arrives with WM_NCCREATE, lives in GWLP_USERDATA, gets every message through
// the virtual WndProc, and is told at WM_NCDESTROY that its window is gone. Exceptions stop here:
// they go to the application's handler and never unwind through the system's frames.
#include <windows.h>

#include <string>

namespace hx::gui {

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct TWindowClass {
  ATOM Atom = 0;
  const wchar_t* Name = nullptr;
  WNDPROC BaseProc = nullptr;  // the system class's procedure, or DefWindowProcW
};

// A class of the toolkit's own (style CS_* flags), registered on first use.
const TWindowClass& OwnWindowClass(const wchar_t* name, UINT style);
// The system class under the toolkit's name "Hx" + name, registered on first use.
const TWindowClass& SystemWindowClass(const wchar_t* systemName);

class TWindowBase {
public:
  TWindowBase() = default;
  virtual ~TWindowBase();
  TWindowBase(const TWindowBase&) = delete;
  TWindowBase& operator=(const TWindowBase&) = delete;

  HWND Handle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }

  // The toolkit object of a window, or nullptr for a window of another class.
  static TWindowBase* FromHandle(HWND window);

protected:
  void CreateHandle(const TWindowClass& windowClass, DWORD exStyle, DWORD style, const RECT& bounds,
                    HWND parent, const std::wstring& text = {});
  void DestroyHandle();

  // The message handler of the window; whatever it does not handle goes to DefaultHandler.
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
  // The window is gone (WM_NCDESTROY); per-window state is freed here.
  virtual void HandleDestroyed() {}

private:
  friend LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND FHandle = nullptr;
  WNDPROC FBaseProc = nullptr;
};

}  // namespace hx::gui
