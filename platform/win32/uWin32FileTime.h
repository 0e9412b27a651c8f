#pragma once
// FILETIME as the core keeps it: one signed 64-bit count of 100-ns intervals since 1601.
#include <windows.h>

#include <cstdint>

namespace hx {

inline int64_t FileTimeToInt64(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

inline FILETIME Int64ToFileTime(int64_t value) {
  auto bits = static_cast<uint64_t>(value);
  return FILETIME{static_cast<DWORD>(bits & 0xFFFFFFFFu), static_cast<DWORD>(bits >> 32)};
}

}  // namespace hx
