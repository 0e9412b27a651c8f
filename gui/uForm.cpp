#include "gui/uForm.h"

#include <algorithm>

#include "gui/uApplication.h"
#include "model/uErrors.h"

namespace hx::gui {

namespace {

const TWindowClass& FormClass() { return OwnWindowClass(L"HxForm", CS_DBLCLKS); }

struct TDisabledWindows {
  HWND Except;
  std::vector<HWND> Windows;
};

BOOL CALLBACK DisableWindow(HWND window, LPARAM param) {
  auto* state = reinterpret_cast<TDisabledWindows*>(param);
  if (window != state->Except && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
    state->Windows.push_back(window);
    ::EnableWindow(window, FALSE);
  }
  return TRUE;
}

}  // namespace

TForm::TForm(TForm* owner) : TCustomControl(nullptr, TNoWindow{}), FOwner(owner) {
  SetVisible(false);
  SetParentFont(false);
  SetColor(::GetSysColor(COLOR_BTNFACE));
  SetBounds(0, 0, 640, 480);
  CreateTopLevel(FormClass(), StyleBits(), ExStyleBits(), owner ? owner->Handle() : nullptr);
  FHints = std::make_unique<THints>(*this);
  SyncBoundsFromWindow();
  Application().FormCreated(this);
}

TForm::~TForm() {
  SetDestroying();
  Application().FormDestroyed(this);
  if (FModal) FModalResult = mrCancel;
  FHints.reset();
  DestroyHandle();
}

DWORD TForm::StyleBits() const {
  DWORD style = WS_CAPTION | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (FSystemMenu) style |= WS_SYSMENU;
  if (FBorderStyle == bsSizeable) style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  else style |= WS_DLGFRAME;
  return style;
}

DWORD TForm::ExStyleBits() const { return FBorderStyle == bsDialog ? WS_EX_DLGMODALFRAME : 0; }

void TForm::ApplyStyles() {
  if (!HandleAllocated()) return;
  const int width = ClientWidth();
  const int height = ClientHeight();
  const DWORD keep = static_cast<DWORD>(::GetWindowLongPtrW(Handle(), GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED);
  ::SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>(StyleBits() | keep));
  ::SetWindowLongPtrW(Handle(), GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyleBits()));
  ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SyncBoundsFromWindow();
  SetClientSize(width, height);
}

void TForm::SetBorderStyle(TBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  ApplyStyles();
}

void TForm::SetSystemMenu(bool on) {
  if (on == FSystemMenu) return;
  FSystemMenu = on;
  ApplyStyles();
}

void TForm::SetClientSize(int width, int height) {
  const int frameWidth = Width() - ClientWidth();
  const int frameHeight = Height() - ClientHeight();
  SetBounds(Left(), Top(), width + frameWidth, height + frameHeight);
}

void TForm::SetMinSize(int width, int height) {
  FMinWidth = width;
  FMinHeight = height;
  if (Width() < width || Height() < height) SetBounds(Left(), Top(), std::max(Width(), width), std::max(Height(), height));
}

void TForm::SyncBoundsFromWindow() {
  if (!HandleAllocated()) return;
  RECT r;
  ::GetWindowRect(Handle(), &r);
  FSyncingBounds = true;
  SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  FSyncingBounds = false;
}

void TForm::BoundsChanged() {
  if (FSyncingBounds || !HandleAllocated()) return;
  ::SetWindowPos(Handle(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TForm::WorkArea() const {
  HWND anchor = FOwner && FOwner->HandleAllocated() && ::IsWindowVisible(FOwner->Handle()) ? FOwner->Handle() : Handle();
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (::GetMonitorInfoW(::MonitorFromWindow(anchor, MONITOR_DEFAULTTOPRIMARY), &info)) return info.rcWork;
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

void TForm::PlaceOnShow() {
  if (FPosition == poDesigned) return;
  const RECT work = WorkArea();
  RECT around = work;
  if (FPosition == poOwnerFormCenter && FOwner && FOwner->HandleAllocated() && ::IsWindowVisible(FOwner->Handle())) {
    ::GetWindowRect(FOwner->Handle(), &around);
  }
  int left = around.left + (around.right - around.left - Width()) / 2;
  int top = around.top + (around.bottom - around.top - Height()) / 2;
  // Centred on an owner near the screen's edge, the window still starts inside the work area.
  left = std::max<int>(work.left, std::min<int>(left, work.right - Width()));
  top = std::max<int>(work.top, std::min<int>(top, work.bottom - Height()));
  SetBounds(left, top, Width(), Height());
}

void TForm::VisibleChanged() {
  if (!HandleAllocated()) return;
  if (Visible()) {
    PlaceOnShow();
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetForegroundWindow(Handle());
    FocusFirst();
    Fire(OnShow);
  } else {
    ::ShowWindow(Handle(), SW_HIDE);
  }
}

void TForm::CollectTabStops(TWinControl& parent, std::vector<TWinControl*>& out) const {
  for (TWinControl* c : parent.TabList()) {
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->TabStop()) out.push_back(c);
    CollectTabStops(*c, out);
  }
}

void TForm::FocusFirst() {
  if (FActiveControl && FActiveControl->CanFocus()) {
    ::SetFocus(FActiveControl->Handle());
    return;
  }
  std::vector<TWinControl*> stops;
  CollectTabStops(*this, stops);
  if (!stops.empty()) ::SetFocus(stops.front()->Handle());
  else ::SetFocus(Handle());
}

bool TForm::SelectNext(bool forward) {
  std::vector<TWinControl*> stops;
  CollectTabStops(*this, stops);
  if (stops.empty()) return false;
  // The focus may sit in a window inside a control (the edit of a combo box).
  TWinControl* current = nullptr;
  for (HWND w = ::GetFocus(); w && w != Handle() && !current; w = ::GetParent(w)) {
    TWinControl* c = TWinControl::FromHandle(w);
    if (c && std::find(stops.begin(), stops.end(), c) != stops.end()) current = c;
  }
  auto it = std::find(stops.begin(), stops.end(), current);
  std::size_t index;
  if (it == stops.end()) index = forward ? 0 : stops.size() - 1;
  else {
    const std::size_t at = static_cast<std::size_t>(it - stops.begin());
    index = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
  }
  stops[index]->SetFocus();
  return true;
}

bool TForm::DialogKey(unsigned key, TShiftState shift) { return TWinControl::DialogKey(key, shift); }

void TForm::ControlFocused(TWinControl* control) { FActiveControl = control; }

void TForm::ControlGone(TControl* control) {
  if (FActiveControl == control) FActiveControl = nullptr;
  if (FHints) FHints->Remove(*control);
}

bool TForm::CloseQuery() {
  bool canClose = true;
  Fire(OnCloseQuery, canClose);
  return canClose;
}

void TForm::Close() {
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  Fire(OnClose);
  Hide();
  if (Application().MainForm() == this) Application().Terminate();
}

namespace {

// Whatever ends a modal showing (the result, a quit request, an exception from OnShow), the other
// windows are enabled again before the window hides, so that the activation goes back to them.
class TModalScope {
public:
  TModalScope(TForm& form, bool& modal) : FForm(form), FModal(modal), FDisabled{form.Handle(), {}} {
    ::EnumThreadWindows(::GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&FDisabled));
    FModal = true;
  }
  ~TModalScope() {
    for (HWND w : FDisabled.Windows) {
      if (::IsWindow(w)) ::EnableWindow(w, TRUE);
    }
    if (FForm.HandleAllocated()) FForm.Hide();
    FModal = false;
  }
  TModalScope(const TModalScope&) = delete;
  TModalScope& operator=(const TModalScope&) = delete;

private:
  TForm& FForm;
  bool& FModal;
  TDisabledWindows FDisabled;
};

}  // namespace

TModalResult TForm::ShowModal() {
  if (FModal || Visible()) throw Exception("A window that is already shown cannot be shown modally.");
  FModalResult = mrNone;
  {
    TModalScope scope(*this, FModal);
    Show();
    Application().RunModalLoop(*this);
    if (HandleAllocated()) Fire(OnClose);
  }
  return FModalResult;
}

void TForm::ChangeScale(int multiplier, int divisor) {
  auto scale = [&](int n) { return ::MulDiv(n, multiplier, divisor); };
  const int width = ClientWidth();
  const int height = ClientHeight();
  DisableAlign();
  const TSpacing& p = Padding();
  SetPadding({scale(p.Left), scale(p.Top), scale(p.Right), scale(p.Bottom)});
  Font().Scale(multiplier, divisor);
  FMinWidth = scale(FMinWidth);
  FMinHeight = scale(FMinHeight);
  FPixelsPerInch = scale(FPixelsPerInch);
  ScaleChildren(multiplier, divisor);
  SetClientSize(scale(width), scale(height));
  EnableAlign();
}

bool TForm::HandleActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    Fire(OnDeactivate);
    return false;
  }
  Application().FormActivated(this);
  Fire(OnActivate);
  if (HIWORD(wParam)) return false;  // minimised
  FocusFirst();
  return true;
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ACTIVATE:
      if (HandleActivate(wParam)) return 0;
      break;
    case WM_ACTIVATEAPP:
      Application().AppActivationChanged(wParam != FALSE);
      break;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (FMinWidth > 0) info->ptMinTrackSize.x = FMinWidth;
      if (FMinHeight > 0) info->ptMinTrackSize.y = FMinHeight;
      return 0;
    }
    case WM_SIZE:
    case WM_MOVE:
      SyncBoundsFromWindow();
      break;
    default:
      break;
  }
  return TCustomControl::WndProc(message, wParam, lParam);
}

}  // namespace hx::gui
