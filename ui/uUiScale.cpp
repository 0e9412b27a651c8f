#include "uUiScale.h"

#include <windows.h>

#include <charconv>

#include "platform/uPlatform.h"

namespace hx {

namespace {

constexpr int MaxTestPpi = 480;

int ScreenPpi() {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return UiBasePpi;
  int ppi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return ppi;
}

}  // namespace

std::optional<int> ParseTestPpi(std::string_view text) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, error] = std::from_chars(first, last, value);
  if (text.empty() || error != std::errc() || end != last) return std::nullopt;
  if (value < UiBasePpi || value > MaxTestPpi) return std::nullopt;
  return value;
}

int EffectiveUiPpi(int screenPpi, std::string_view testPpi) {
  int ppi = ParseTestPpi(testPpi).value_or(screenPpi);
  return ppi < UiBasePpi ? UiBasePpi : ppi;
}

int GetUiPpi() {
  static const int ppi = EffectiveUiPpi(ScreenPpi(), System().Environment("HALVEXA_TEST_PPI"));
  return ppi;
}

int ScalePx(int n, int ppi) { return ::MulDiv(n, ppi, UiBasePpi); }

int ScalePx(int n) { return ScalePx(n, GetUiPpi()); }

}  // namespace hx
