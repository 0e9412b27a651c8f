#include "gui/uCustomControl.h"

#include "gui/uGdiHandles.h"

namespace hx::gui {

const TWindowClass& TCustomControl::ControlClass() { return OwnWindowClass(L"HxControl", CS_DBLCLKS); }

TCustomControl::TCustomControl(TWinControl* parent) : TWinControl(parent) {
  CreateWindowed(ControlClass(), WS_CLIPCHILDREN);
}

TCustomControl::TCustomControl(TWinControl* parent, TNoWindow) : TWinControl(parent) {}

void TCustomControl::Paint(TCanvas& canvas) {
  canvas.FillRect(ClientRect(), Color());
  Fire(OnPaint, canvas);
}

void TCustomControl::PaintBuffered() {
  TPaintDc paint(Handle());
  const RECT area = paint.Area();
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  UniqueMemoryDc memory(::CreateCompatibleDC(paint.get()));
  UniqueBitmap bitmap(::CreateCompatibleBitmap(paint.get(), width, height));
  if (!memory || !bitmap) return;
  {
    TSelectObject selectBitmap(memory.get(), bitmap.get());
    // The drawing code works in client coordinates; the bitmap holds only the area to update.
    ::SetViewportOrgEx(memory.get(), -area.left, -area.top, nullptr);
    // What lies under a child window never reaches the screen (this window clips its children),
    // so it is not drawn either; in a window that is mostly children that is most of the work.
    for (const TControl* child : Controls()) {
      if (!child->IsWindowed() || !child->Visible()) continue;
      const RECT r = child->BoundsRect();
      ::ExcludeClipRect(memory.get(), r.left, r.top, r.right, r.bottom);
    }
    {
      TCanvas canvas(memory.get());
      canvas.SetFont(Font());
      Paint(canvas);
      PaintGraphicChildren(canvas, area);
    }
    ::SetViewportOrgEx(memory.get(), 0, 0, nullptr);
    ::BitBlt(paint.get(), area.left, area.top, width, height, memory.get(), 0, 0, SRCCOPY);
  }
}

void TCustomControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbtLeft) {
    FLeftPressed = true;
    ::SetCapture(Handle());
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const bool wasPressed = button == mbtLeft && FLeftPressed;
  if (button == mbtLeft) {
    FLeftPressed = false;
    if (::GetCapture() == Handle()) ::ReleaseCapture();
  }
  TWinControl::MouseUp(button, shift, x, y);
  const RECT client = ClientRect();
  if (wasPressed && ::PtInRect(&client, POINT{x, y})) Click();
}

bool TCustomControl::HasNonClientArea() const {
  RECT window{}, client{};
  ::GetWindowRect(Handle(), &window);
  ::GetClientRect(Handle(), &client);
  return window.right - window.left != client.right || window.bottom - window.top != client.bottom;
}

LRESULT TCustomControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintBuffered();
      return 0;
    case WM_PRINTCLIENT: {
      TCanvas canvas(reinterpret_cast<HDC>(wParam));
      canvas.SetFont(Font());
      Paint(canvas);
      PaintGraphicChildren(canvas, ClientRect());
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_NCPAINT:
      // Without a border or scroll bar there is nothing outside the client area to draw, and the
      // system's drawing of nothing costs a device context per window.
      if (!HasNonClientArea()) return 0;
      break;
    case WM_CAPTURECHANGED:
      FLeftPressed = false;
      break;
    default:
      break;
  }
  return TWinControl::WndProc(message, wParam, lParam);
}

}  // namespace hx::gui
