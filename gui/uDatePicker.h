#pragma once
// A date picker that holds a date only (the time of day is always 00:00).
#include "gui/uWinControl.h"
#include "platform/uDateTime.h"

namespace hx::gui {

class TDateTimePicker : public TWinControl {
public:
  explicit TDateTimePicker(TWinControl* parent);

  TDateTime Date() const;
  void SetDate(const TDateTime& date);

  // The user picked another date.
  TNotifyEvent OnChange;

protected:
  bool Notify(NMHDR& header, LRESULT& result) override;
};

// Today's local date at 00:00.
TDateTime Today();

}  // namespace hx::gui
