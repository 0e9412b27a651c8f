#include "gui/uProgressBar.h"

#include <commctrl.h>

namespace hx::gui {

namespace {

constexpr UINT kMarqueeStepMs = 30;

}  // namespace

TProgressBar::TProgressBar(TWinControl* parent) : TWinControl(parent) {
  SetBounds(0, 0, 150, 16);
  CreateWindowed(SystemWindowClass(PROGRESS_CLASSW), 0);
  SetMax(100);
}

void TProgressBar::SetMarquee(bool on) {
  FMarquee = on;
  SetStyleBits(PBS_MARQUEE, on);
  ::SendMessageW(Handle(), PBM_SETMARQUEE, on ? TRUE : FALSE, kMarqueeStepMs);
}

void TProgressBar::SetMax(int max) {
  FMax = max;
  ::SendMessageW(Handle(), PBM_SETRANGE32, 0, max);
}

int TProgressBar::Position() const { return static_cast<int>(::SendMessageW(Handle(), PBM_GETPOS, 0, 0)); }

void TProgressBar::SetPosition(int position) { ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0); }

}  // namespace hx::gui
