#pragma once
// Date-times as the settings file stores them: days since 1899-12-30, the fraction being the
// time of day.
#include <cstdint>

#include "platform/uDateTime.h"

namespace hx {

double DateTimeToNumber(const TDateTime& AValue);
// Milliseconds since 1899-12-30 00:00, exact for every valid date.
int64_t DateTimeToMilliseconds(const TDateTime& AValue);
// The time of day of a date number, rounded to the millisecond.
void NumberToTimeOfDay(double AValue, int& AHour, int& AMinute);

}  // namespace hx
