#pragma once
// A calendar date and time without a time zone, as the system keeps local times.
#include <compare>
#include <cstdint>

namespace hx {

struct TDateTime {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;

  auto operator<=>(const TDateTime&) const = default;
};

bool IsValidDateTime(const TDateTime& value);

// Splits a FILETIME (100-ns intervals since 1601-01-01) into calendar fields, as
// FileTimeToSystemTime does: false for a negative value or one past the year 30827.
[[nodiscard]] bool SplitFileTime(int64_t fileTime, TDateTime& fields);

}  // namespace hx
