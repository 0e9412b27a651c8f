#include "gui/uDatePicker.h"

#include <commctrl.h>

namespace hx::gui {

TDateTimePicker::TDateTimePicker(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 120, 24);
  CreateWindowed(SystemWindowClass(DATETIMEPICK_CLASSW), DTS_SHORTDATEFORMAT | WS_TABSTOP);
  SetDate(Today());
}

TDateTime TDateTimePicker::Date() const {
  SYSTEMTIME time{};
  ::SendMessageW(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  return {time.wYear, time.wMonth, time.wDay, 0, 0, 0, 0};
}

void TDateTimePicker::SetDate(const TDateTime& date) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(date.Year);
  time.wMonth = static_cast<WORD>(date.Month);
  time.wDay = static_cast<WORD>(date.Day);
  ::SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

bool TDateTimePicker::Notify(NMHDR& header, LRESULT& result) {
  if (header.code != DTN_DATETIMECHANGE) return false;
  Fire(OnChange);
  result = 0;
  return true;
}

TDateTime Today() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, 0, 0, 0, 0};
}

}  // namespace hx::gui
