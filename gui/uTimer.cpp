#include "gui/uTimer.h"

#include <exception>
#include <map>

#include "gui/uApplication.h"

namespace hx::gui {

namespace {

// Thread timers are told apart by the identifier the system hands out.
std::map<UINT_PTR, TTimer*>& Timers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}

}  // namespace

TTimer::~TTimer() { Stop(); }

void TTimer::SetInterval(unsigned milliseconds) {
  FInterval = milliseconds;
  if (FEnabled) Restart();
}

void TTimer::SetEnabled(bool on) {
  FEnabled = on;
  if (on) Restart();
  else Stop();
}

void TTimer::Restart() {
  Stop();
  if (FInterval == 0) return;
  FId = ::SetTimer(nullptr, 0, FInterval, TimerProc);
  if (FId) Timers()[FId] = this;
}

void TTimer::Stop() {
  if (!FId) return;
  ::KillTimer(nullptr, FId);
  Timers().erase(FId);
  FId = 0;
}

void CALLBACK TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  auto found = Timers().find(id);
  if (found == Timers().end()) return;
  try {
    if (found->second->OnTimer) found->second->OnTimer();
  } catch (...) {
    Application().HandleException(std::current_exception());
  }
}

}  // namespace hx::gui
