#pragma once
// Owners for the GDI and USER objects the toolkit creates, on the one handle template of the
// platform layer. Device contexts that belong to a window (GetDC, BeginPaint) need the window to
// be released, so they get small guards of their own.
#include <windows.h>
#include <commctrl.h>

#include "platform/win32/uWin32Handles.h"

namespace hx::gui {

template <typename T>
struct GdiObjectTraits {
  using handle_type = T;
  static handle_type Invalid() noexcept { return nullptr; }
  static bool IsValid(handle_type h) noexcept { return h != nullptr; }
  static void Close(handle_type h) noexcept { ::DeleteObject(h); }
};

struct MemoryDcTraits {
  using handle_type = HDC;
  static handle_type Invalid() noexcept { return nullptr; }
  static bool IsValid(handle_type h) noexcept { return h != nullptr; }
  static void Close(handle_type h) noexcept { ::DeleteDC(h); }
};

struct MenuTraits {
  using handle_type = HMENU;
  static handle_type Invalid() noexcept { return nullptr; }
  static bool IsValid(handle_type h) noexcept { return h != nullptr; }
  static void Close(handle_type h) noexcept { ::DestroyMenu(h); }
};

struct ImageListTraits {
  using handle_type = HIMAGELIST;
  static handle_type Invalid() noexcept { return nullptr; }
  static bool IsValid(handle_type h) noexcept { return h != nullptr; }
  static void Close(handle_type h) noexcept { ::ImageList_Destroy(h); }
};

struct ThemeTraits {
  using handle_type = HANDLE;
  static handle_type Invalid() noexcept { return nullptr; }
  static bool IsValid(handle_type h) noexcept { return h != nullptr; }
  static void Close(handle_type h) noexcept;
};

using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using UniquePen = UniqueHandle<GdiObjectTraits<HPEN>>;
using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueMenu = UniqueHandle<MenuTraits>;
using UniqueImageList = UniqueHandle<ImageListTraits>;
using UniqueTheme = UniqueHandle<ThemeTraits>;

// GetDC / ReleaseDC.
class TWindowDc {
public:
  explicit TWindowDc(HWND window) noexcept : FWindow(window), FDc(::GetDC(window)) {}
  // A device context got for the window otherwise (GetWindowDC, GetDCEx), released the same way.
  TWindowDc(HWND window, HDC dc) noexcept : FWindow(window), FDc(dc) {}
  ~TWindowDc() {
    if (FDc) ::ReleaseDC(FWindow, FDc);
  }
  TWindowDc(const TWindowDc&) = delete;
  TWindowDc& operator=(const TWindowDc&) = delete;
  HDC get() const noexcept { return FDc; }

private:
  HWND FWindow;
  HDC FDc;
};

// BeginPaint / EndPaint.
class TPaintDc {
public:
  explicit TPaintDc(HWND window) noexcept : FWindow(window) { FDc = ::BeginPaint(window, &FPaint); }
  ~TPaintDc() { ::EndPaint(FWindow, &FPaint); }
  TPaintDc(const TPaintDc&) = delete;
  TPaintDc& operator=(const TPaintDc&) = delete;
  HDC get() const noexcept { return FDc; }
  const RECT& Area() const noexcept { return FPaint.rcPaint; }

private:
  HWND FWindow;
  PAINTSTRUCT FPaint{};
  HDC FDc = nullptr;
};

// SelectObject that puts the previous object back.
class TSelectObject {
public:
  TSelectObject(HDC dc, HGDIOBJ object) noexcept : FDc(dc), FOld(::SelectObject(dc, object)) {}
  ~TSelectObject() { ::SelectObject(FDc, FOld); }
  TSelectObject(const TSelectObject&) = delete;
  TSelectObject& operator=(const TSelectObject&) = delete;

private:
  HDC FDc;
  HGDIOBJ FOld;
};

}  // namespace hx::gui
