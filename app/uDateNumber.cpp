/*
 * Turns calendar date-times into milliseconds or days counted from 1899-12-30, and reads hour and
 * minute back out of a day number. The counting is done in 64-bit integers, and only the last step
 * of DateTimeToNumber goes over to a double.
 */
#include "app/uDateNumber.h"

#include <cmath>

namespace hx {
namespace {

constexpr int64_t kMsPerDay = 86400000;

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is taken to begin in March, so a leap day falls at its end and needs no special case.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Works out to -25569, so subtracting it turns 1970-01-01 into day 25569.
const int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

}  // namespace

int64_t DateTimeToMilliseconds(const TDateTime& AValue) {
  const int64_t days = DaysFromCivil(AValue.Year, static_cast<unsigned>(AValue.Month), static_cast<unsigned>(AValue.Day)) - kEpochDays;
  const int64_t ms = ((AValue.Hour * 60 + AValue.Minute) * 60 + AValue.Second) * int64_t{1000} + AValue.Millisecond;
  return days * kMsPerDay + ms;
}

double DateTimeToNumber(const TDateTime& AValue) {
  const int64_t ms = DateTimeToMilliseconds(AValue);
  const int64_t days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  return static_cast<double>(days) + static_cast<double>(ms - days * kMsPerDay) / kMsPerDay;
}

void NumberToTimeOfDay(double AValue, int& AHour, int& AMinute) {
  const double fraction = std::fabs(AValue - std::trunc(AValue));
  int64_t ms = std::llround(fraction * kMsPerDay);
  // A fraction just under 1 can round up to a full 86400000 ms, which would give hour 24; the cap
  // makes it 23:59.
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;
  AHour = static_cast<int>(ms / 3600000);
  AMinute = static_cast<int>(ms / 60000 % 60);
}

}  // namespace hx
