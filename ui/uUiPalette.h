#pragma once
// The program's one palette: every window and custom control takes its colours from here, so
// that the teal and amber look stays the same everywhere.
#include "gui/uGuiTypes.h"

namespace hx {

using gui::RgbHex;
using gui::TColor;

inline constexpr TColor clUiDarkTeal = RgbHex(0x0F5F66);     // header start, accent, active tab
inline constexpr TColor clUiDarkTealHot = RgbHex(0x0B4A50);  // accent button hovered
inline constexpr TColor clUiTeal = RgbHex(0x14808A);         // header gradient end
inline constexpr TColor clUiAmber = RgbHex(0xE89B2D);        // highlight, active step, tab indicator
inline constexpr TColor clUiAmberHot = RgbHex(0xD68A17);     // highlight button hovered
inline constexpr TColor clUiTextOnAmber = RgbHex(0x2B1A00);
inline constexpr TColor clUiText = RgbHex(0x1D2B2E);
inline constexpr TColor clUiTextSecondary = RgbHex(0x55676B);
inline constexpr TColor clUiTextFaint = RgbHex(0x8A9A9E);    // group captions, counts
inline constexpr TColor clUiTextDisabled = RgbHex(0xA9B6B9);
inline constexpr TColor clUiFillDisabled = RgbHex(0xEEF1F2);
inline constexpr TColor clUiBorder = RgbHex(0xD8E2E4);
inline constexpr TColor clUiSeparator = RgbHex(0xE6EDEE);
inline constexpr TColor clUiTint = RgbHex(0xEEF6F7);         // plain hovered, prominent ribbon button
inline constexpr TColor clUiTintHot = RgbHex(0xE6F2F3);      // ribbon button hovered
inline constexpr TColor clUiWindow = RgbHex(0xF4F7F7);
inline constexpr TColor clUiPanel = RgbHex(0xFFFFFF);        // panels and cards

// a + (b - a) * t per channel, rounded to nearest with ties to even.
TColor BlendColor(TColor a, TColor b, double t);

}  // namespace hx
