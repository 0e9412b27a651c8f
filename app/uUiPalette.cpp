#include "uUiPalette.h"

#include <cmath>

namespace hx {

namespace {

unsigned BlendChannel(unsigned a, unsigned b, double t) {
  // nearbyint honours the default rounding mode, round-half-to-even.
  double value = std::nearbyint(a + (static_cast<double>(b) - a) * t);
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<unsigned>(value);
}

}  // namespace

TUiColor BlendColor(TUiColor a, TUiColor b, double t) {
  return UiRgb(BlendChannel(UiRed(a), UiRed(b), t), BlendChannel(UiGreen(a), UiGreen(b), t),
               BlendChannel(UiBlue(a), UiBlue(b), t));
}

}  // namespace hx
