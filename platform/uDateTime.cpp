/*
 * Turns a FILETIME into calendar fields and range-checks such fields, by integer arithmetic alone
 * and with no time zone applied. SplitFileTime cuts the count into whole days and a time of day,
 * and CivilFromDays turns the days into a date. IsValidDateTime stands apart: SplitFileTime does
 * not call it, and its years end at 9999, so a split result can fail it.
 */
#include "platform/uDateTime.h"

namespace hx {
namespace {

constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kMillisecondsPerDay = 86400000;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134774;
// SYSTEMTIME's wYear range ends here.
constexpr int kLastSystemTimeYear = 30827;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The proleptic Gregorian date of a day count from 1970-01-01 (H. Hinnant's civil_from_days).
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  // Counts from 0000-03-01 instead, so that a leap day ends its year. FILETIME 0 arrives as
  // -134774 and becomes 584694: era 4, day 306 of year 1600, shifted month 10, hence 1601-01-01.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

bool IsValidDateTime(const TDateTime& value) {
  // The month is tested before the day because DaysInMonth indexes its table by month unchecked.
  return value.Year >= 1 && value.Year <= 9999 && value.Month >= 1 && value.Month <= 12 && value.Day >= 1 &&
         value.Day <= DaysInMonth(value.Year, value.Month) && value.Hour >= 0 && value.Hour < 24 &&
         value.Minute >= 0 && value.Minute < 60 && value.Second >= 0 && value.Second < 60 &&
         value.Millisecond >= 0 && value.Millisecond < 1000;
}

bool SplitFileTime(int64_t fileTime, TDateTime& fields) {
  if (fileTime < 0) return false;
  const int64_t milliseconds = fileTime / kTicksPerMillisecond;
  const int64_t ofDay = milliseconds % kMillisecondsPerDay;
  TDateTime result;
  CivilFromDays(milliseconds / kMillisecondsPerDay - kDaysFrom1601To1970, result.Year, result.Month, result.Day);
  // The result reaches fields only after this test, so a failed call leaves them untouched.
  if (result.Year > kLastSystemTimeYear) return false;
  result.Hour = static_cast<int>(ofDay / 3600000);
  result.Minute = static_cast<int>(ofDay / 60000 % 60);
  result.Second = static_cast<int>(ofDay / 1000 % 60);
  result.Millisecond = static_cast<int>(ofDay % 1000);
  fields = result;
  return true;
}

}  // namespace hx
