#pragma once
// Timing for the Wine harnesses: wall-clock and process CPU time of one measure, and the median
// of repeated measures (the best guard against one disturbed run on a shared machine).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace hx::bench {

using TClock = std::chrono::steady_clock;

inline double SecondsSince(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// User and kernel time of this process: the work done on this side of the OS calls (Wine's own
// client code included), as opposed to the time spent waiting for the Wine server.
inline double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// Wall-clock and process CPU seconds of one measure.
struct TTime {
  double Wall;
  double Cpu;
};

template <typename Work>
TTime Measure(Work&& work) {
  const double cpu = ProcessCpuSeconds();
  const TClock::time_point start = TClock::now();
  work();
  return {SecondsSince(start), ProcessCpuSeconds() - cpu};
}

// Wall-clock milliseconds of one measure.
template <typename Work>
double Milliseconds(Work&& work) {
  const TClock::time_point start = TClock::now();
  work();
  return SecondsSince(start) * 1000;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline TTime Median(const std::vector<TTime>& times) {
  std::vector<double> wall, cpu;
  for (const TTime& t : times) {
    wall.push_back(t.Wall);
    cpu.push_back(t.Cpu);
  }
  return {Median(wall), Median(cpu)};
}

}  // namespace hx::bench
