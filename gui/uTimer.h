#pragma once
// A timer on the user-interface thread: OnTimer runs every Interval milliseconds while it is
// enabled. Exceptions from OnTimer go to the application's handler.
#include <windows.h>

#include "gui/uGuiTypes.h"

namespace hx::gui {

class TTimer {
public:
  TTimer() = default;
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned milliseconds);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool on);

  TNotifyEvent OnTimer;

private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
  void Restart();
  void Stop();

  unsigned FInterval = 1000;
  bool FEnabled = false;
  UINT_PTR FId = 0;
};

}  // namespace hx::gui
