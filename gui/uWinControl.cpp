#include "gui/uWinControl.h"

#include <algorithm>
#include <windowsx.h>

#include "gui/uApplication.h"
#include "gui/uCanvas.h"
#include "gui/uForm.h"
#include "gui/uLayout.h"
#include "gui/uPopupMenu.h"
#include "gui/uWindowAccessible.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

TWinControl::TWinControl(TWinControl* parent) : TControl(parent) {
  if (parent) parent->FTabList.push_back(this);
}

TWinControl::~TWinControl() {
  SetDestroying();
  FAccessible.Reset();
  if (TWinControl* parent = Parent()) {
    auto& tabs = parent->FTabList;
    tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
  }
  DestroyHandle();
  while (!FOwned.empty()) FOwned.pop_back();
  for (TControl* orphan : FControls) orphan->FParent = nullptr;
}

TWinControl* TWinControl::FromHandle(HWND window) { return dynamic_cast<TWinControl*>(TWindowBase::FromHandle(window)); }

void TWinControl::AddControl(TControl* control) { FControls.push_back(control); }

void TWinControl::RemoveControl(TControl* control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
  if (FHoverChild == control) FHoverChild = nullptr;
  if (FPressedChild == control) FPressedChild = nullptr;
  if (!Destroying() && control->Align() != alNone) Realign();
}

void TWinControl::CreateWindowed(const TWindowClass& windowClass, DWORD style, DWORD exStyle) {
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (Visible()) style |= WS_VISIBLE;
  if (!Enabled()) style |= WS_DISABLED;
  CreateHandle(windowClass, exStyle, style, WindowBounds(), Parent() ? Parent()->Handle() : nullptr, Widen(TControl::Text()));
  ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
}

void TWinControl::CreateTopLevel(const TWindowClass& windowClass, DWORD style, DWORD exStyle, HWND owner) {
  CreateHandle(windowClass, exStyle, style, WindowBounds(), owner, Widen(TControl::Text()));
}

void TWinControl::HandleDestroyed() { FBrush.reset(); }

void TWinControl::SetPadding(const TSpacing& padding) {
  if (padding == FPadding) return;
  FPadding = padding;
  Realign();
}

RECT TWinControl::ClientRect() const {
  RECT r{0, 0, Width(), Height()};
  if (HandleAllocated()) ::GetClientRect(Handle(), &r);
  return r;
}

int TWinControl::ClientWidth() const { return ClientRect().right; }
int TWinControl::ClientHeight() const { return ClientRect().bottom; }

void TWinControl::Realign() {
  if (FAlignLock > 0 || FArranging) {
    FAlignPending = true;
    return;
  }
  FArranging = true;
  do {
    FAlignPending = false;
    ArrangeChildren();
  } while (FAlignPending);
  FArranging = false;
}

void TWinControl::EnableAlign() {
  if (FAlignLock > 0 && --FAlignLock == 0) Realign();
}

void TWinControl::ArrangeChildren() {
  std::vector<TLayoutItem> items;
  items.reserve(FControls.size());
  for (const TControl* c : FControls) {
    items.push_back({c->FAlign, c->FAnchors, c->FMargins, c->FVisible, c->BoundsRect(), c->FAnchorRect, c->FAnchorParentSize});
  }
  const RECT client = ClientRect();
  const std::vector<RECT> placed = ArrangeLayout({client.right, client.bottom}, FPadding, items);
  // The list may change while children react to their new size, so work on a copy.
  const std::vector<TControl*> controls = FControls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (std::find(FControls.begin(), FControls.end(), controls[i]) == FControls.end()) continue;
    if (items[i].Visible && (items[i].Align != alNone || items[i].Anchors != (akLeft | akTop))) {
      controls[i]->ApplyLayoutBounds(placed[i]);
    }
  }
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& tabs = Parent()->FTabList;
  return static_cast<int>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& tabs = Parent()->FTabList;
  tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
  order = std::clamp(order, 0, static_cast<int>(tabs.size()));
  tabs.insert(tabs.begin() + order, this);
}

bool TWinControl::Focused() const { return HandleAllocated() && ::GetFocus() == Handle(); }

bool TWinControl::CanFocus() const {
  if (!HandleAllocated()) return false;
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

void TWinControl::SetFocus() {
  TForm* form = ParentForm();
  if (form && form != this) form->SetActiveControl(this);
  if (HandleAllocated() && (!form || ::IsWindowVisible(form->Handle()))) ::SetFocus(Handle());
}

void TWinControl::KeyDown(TKeyEvent& key) { Fire(OnKeyDown, key); }

void TWinControl::KeyUp(TKeyEvent& key) { Fire(OnKeyUp, key); }

bool TWinControl::WantsKey(const MSG& message) {
  const auto code = ::SendMessageW(Handle(), WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
  switch (message.wParam) {
    case VK_TAB: return (code & DLGC_WANTTAB) != 0;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_EXECUTE:
    case VK_CANCEL: return (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0;
    default: return true;
  }
}

bool TWinControl::DialogKey(unsigned key, TShiftState shift) {
  const std::vector<TControl*> controls = FControls;
  for (TControl* c : controls) {
    if (c->IsWindowed() && static_cast<TWinControl*>(c)->DialogKey(key, shift)) return true;
  }
  return false;
}

std::string TWinControl::Text() const {
  if (!HandleAllocated()) return TControl::Text();
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(Handle())) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void TWinControl::Invalidate() {
  if (HandleAllocated()) ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TWinControl::ChangeScale(int multiplier, int divisor) {
  DisableAlign();
  FPadding = {::MulDiv(FPadding.Left, multiplier, divisor), ::MulDiv(FPadding.Top, multiplier, divisor),
              ::MulDiv(FPadding.Right, multiplier, divisor), ::MulDiv(FPadding.Bottom, multiplier, divisor)};
  TControl::ChangeScale(multiplier, divisor);
  ScaleChildren(multiplier, divisor);
  EnableAlign();
}

void TWinControl::ScaleChildren(int multiplier, int divisor) {
  const std::vector<TControl*> controls = FControls;
  for (TControl* c : controls) c->ChangeScale(multiplier, divisor);
}

HBRUSH TWinControl::BackgroundBrush() {
  const TColor color = Color();
  if (!FBrush || FBrushColor != color) {
    FBrush.reset(::CreateSolidBrush(color));
    FBrushColor = color;
  }
  return FBrush.get();
}

void TWinControl::BoundsChanged() {
  if (!HandleAllocated()) return;
  const RECT r = WindowBounds();
  ::SetWindowPos(Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::VisibleChanged() {
  if (HandleAllocated()) ::ShowWindow(Handle(), Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::EnabledChanged() {
  if (HandleAllocated()) ::EnableWindow(Handle(), Enabled());
  Invalidate();
}

void TWinControl::FontChanged() {
  if (HandleAllocated()) ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
  const std::vector<TControl*> controls = FControls;
  for (TControl* c : controls) c->ParentFontChanged(Font());
}

void TWinControl::ColorChanged() {
  if (HandleAllocated()) ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TWinControl::TextChanged() {
  if (HandleAllocated()) ::SetWindowTextW(Handle(), Widen(TControl::Text()).c_str());
}

void TWinControl::SetStyleBits(DWORD bits, bool on) {
  if (!HandleAllocated()) return;
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_STYLE));
  const DWORD changed = on ? (style | bits) : (style & ~bits);
  if (changed == style) return;
  ::SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>(changed));
  ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TWinControl::SetExStyleBits(DWORD bits, bool on) {
  if (!HandleAllocated()) return;
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_EXSTYLE));
  const DWORD changed = on ? (style | bits) : (style & ~bits);
  if (changed == style) return;
  ::SetWindowLongPtrW(Handle(), GWL_EXSTYLE, static_cast<LONG_PTR>(changed));
  ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TWinControl::PaintGraphicChildren(TCanvas& canvas, const RECT& area) {
  for (TControl* c : FControls) {
    if (c->IsWindowed() || !c->Visible()) continue;
    const RECT bounds = c->BoundsRect();
    RECT overlap;
    if (!::IntersectRect(&overlap, &bounds, &area)) continue;
    const int saved = ::SaveDC(canvas.Handle());
    ::IntersectClipRect(canvas.Handle(), bounds.left, bounds.top, bounds.right, bounds.bottom);
    POINT origin;
    ::OffsetViewportOrgEx(canvas.Handle(), bounds.left, bounds.top, &origin);
    static_cast<TGraphicControl*>(c)->PaintTo(canvas);
    ::RestoreDC(canvas.Handle(), saved);
  }
}

TControl* TWinControl::GraphicChildAt(int x, int y) const {
  const POINT p{x, y};
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    const RECT bounds = c->BoundsRect();
    if (!c->IsWindowed() && c->Visible() && ::PtInRect(&bounds, p)) return c;
  }
  return nullptr;
}

bool TWinControl::Notify(NMHDR&, LRESULT&) { return false; }
bool TWinControl::Command(WORD) { return false; }
HBRUSH TWinControl::CtlColor(HDC) { return nullptr; }

bool TWinControl::ReflectNotify(LPARAM lParam, LRESULT& result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || header->hwndFrom == Handle()) return false;
  TWinControl* child = FromHandle(header->hwndFrom);
  return child && !child->Destroying() && child->Notify(*header, result);
}

bool TWinControl::ReflectCommand(WPARAM wParam, LPARAM lParam) {
  if (!lParam) return false;
  TWinControl* child = FromHandle(reinterpret_cast<HWND>(lParam));
  return child && child != this && !child->Destroying() && child->Command(HIWORD(wParam));
}

bool TWinControl::ReflectCtlColor(WPARAM wParam, LPARAM lParam, LRESULT& result) {
  TWinControl* child = FromHandle(reinterpret_cast<HWND>(lParam));
  if (!child || child == this) return false;
  HBRUSH brush = child->CtlColor(reinterpret_cast<HDC>(wParam));
  if (!brush) return false;
  result = reinterpret_cast<LRESULT>(brush);
  return true;
}

void TWinControl::UpdateGraphicHover(int x, int y) {
  TControl* hit = GraphicChildAt(x, y);
  if (hit == FHoverChild) return;
  if (FHoverChild) FHoverChild->MouseLeave();
  FHoverChild = hit;
  if (FHoverChild) FHoverChild->MouseEnter();
}

bool TWinControl::HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  TShiftState shift = ShiftStateFromKeys(wParam);
  TMouseButton button = mbtLeft;
  bool down = false;
  bool up = false;
  switch (message) {
    case WM_LBUTTONDBLCLK: shift |= sfDouble; [[fallthrough]];
    case WM_LBUTTONDOWN: down = true; break;
    case WM_RBUTTONDBLCLK: shift |= sfDouble; [[fallthrough]];
    case WM_RBUTTONDOWN: down = true; button = mbtRight; break;
    case WM_MBUTTONDBLCLK: shift |= sfDouble; [[fallthrough]];
    case WM_MBUTTONDOWN: down = true; button = mbtMiddle; break;
    case WM_LBUTTONUP: up = true; break;
    case WM_RBUTTONUP: up = true; button = mbtRight; break;
    case WM_MBUTTONUP: up = true; button = mbtMiddle; break;
    default: break;
  }
  if (message == WM_MOUSEMOVE) {
    UpdateGraphicHover(x, y);
    TControl* target = FPressedChild ? FPressedChild : FHoverChild;
    if (target) target->MouseMove(shift, x - target->Left(), y - target->Top());
    else MouseMove(shift, x, y);
    return false;
  }
  TControl* child = down ? GraphicChildAt(x, y) : FPressedChild;
  if (down) {
    if (child) {
      FPressedChild = child;
      ::SetCapture(Handle());
      child->MouseDown(button, shift, x - child->Left(), y - child->Top());
      if (shift & sfDouble) child->DblClick();
      return true;
    }
    MouseDown(button, shift, x, y);
    if (shift & sfDouble) DblClick();
    return false;
  }
  if (up) {
    if (child) {
      FPressedChild = nullptr;
      if (::GetCapture() == Handle()) ::ReleaseCapture();
      const RECT bounds = child->BoundsRect();
      const bool inside = ::PtInRect(&bounds, POINT{x, y});
      child->MouseUp(button, shift, x - child->Left(), y - child->Top());
      if (inside && button == mbtLeft) child->Click();
      return true;
    }
    MouseUp(button, shift, x, y);
  }
  return false;
}

bool TWinControl::HandleSetCursor(LPARAM lParam) {
  if (Application().WaitCursorActive()) {
    ::SetCursor(CursorHandle(crHourGlass));
    return true;
  }
  if (LOWORD(lParam) != HTCLIENT) return false;
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  TControl* child = GraphicChildAt(p.x, p.y);
  const TCursor cursor = child && child->Cursor() != crDefault ? child->Cursor() : TControl::Cursor();
  if (cursor == crDefault) return false;
  ::SetCursor(CursorHandle(cursor));
  return true;
}

bool TWinControl::HandleContextMenu(LPARAM lParam) {
  TPopupMenu* menu = PopupMenu();
  if (!menu) return false;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (p.x == -1 && p.y == -1) p = ClientToScreen({4, 4});
  menu->Popup(p.x, p.y, Handle());
  return true;
}

void TWinControl::HandleFocus(bool gained) {
  if (gained) {
    if (TForm* form = ParentForm(); form && form != this) form->ControlFocused(this);
    Fire(OnEnter);
  } else {
    Fire(OnExit);
  }
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case WM_NOTIFY:
      if (ReflectNotify(lParam, result)) return result;
      break;
    case WM_COMMAND:
      if (ReflectCommand(wParam, lParam)) return 0;
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      if (ReflectCtlColor(wParam, lParam, result)) return result;
      break;
    case WM_SIZE:
      Realign();
      break;
    case WM_CLOSE:
      // Only a form closes; the default would destroy a child window under its object.
      return 0;
    case WM_SETCURSOR:
      if (HandleSetCursor(lParam)) return TRUE;
      break;
    case WM_CONTEXTMENU:
      if (HandleContextMenu(lParam)) return 0;
      break;
    case WM_GETOBJECT:
      if (static_cast<LONG>(lParam) == OBJID_CLIENT && TWindowAccessible::HasParts(*this)) {
        const LRESULT result =
            FAccessible.Answer(wParam, [this] { return new TWindowAccessible(*this, StandardClientAccessible(Handle())); });
        if (result) return result;
      }
      break;
    case WM_SETFOCUS:
      HandleFocus(true);
      break;
    case WM_KILLFOCUS:
      HandleFocus(false);
      break;
    case WM_MOUSELEAVE:
      FMouseInside = false;
      if (FHoverChild) {
        FHoverChild->MouseLeave();
        FHoverChild = nullptr;
      }
      MouseLeave();
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      if (message == WM_MOUSEMOVE && !FMouseInside && TracksMouse()) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
        ::TrackMouseEvent(&track);
        FMouseInside = true;
        MouseEnter();
      }
      if (HandleMouseMessage(message, wParam, lParam)) return 0;
      break;
    default:
      break;
  }
  return DefaultHandler(message, wParam, lParam);
}

}  // namespace hx::gui
