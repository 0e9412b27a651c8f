#include "uUiPalette.h"

#include <cmath>
#include <cstdint>

namespace hx {

namespace {

std::uint32_t BlendChannel(std::uint8_t a, std::uint8_t b, double t) {
  // nearbyint rounds in the default mode, to nearest with ties to even.
  double value = std::nearbyint(a + (static_cast<double>(b) - a) * t);
  return value <= 0 ? 0 : value >= 255 ? 255 : static_cast<std::uint32_t>(value);
}

}  // namespace

TColor BlendColor(TColor a, TColor b, double t) {
  return BlendChannel(gui::RedOf(a), gui::RedOf(b), t) |
         BlendChannel(gui::GreenOf(a), gui::GreenOf(b), t) << 8 |
         BlendChannel(gui::BlueOf(a), gui::BlueOf(b), t) << 16;
}

}  // namespace hx
