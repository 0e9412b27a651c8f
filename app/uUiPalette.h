#pragma once
// The program's one palette: every window and custom control takes its colours from here, so
// that the teal and amber look stays the same everywhere.
#include <windows.h>

namespace hx {

// A colour as GDI keeps it (0x00BBGGRR), which is what windows and panels are given.
using TUiColor = COLORREF;

constexpr TUiColor UiRgb(unsigned r, unsigned g, unsigned b) {
  return static_cast<TUiColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr unsigned UiRed(TUiColor c) { return c & 0xFF; }
constexpr unsigned UiGreen(TUiColor c) { return (c >> 8) & 0xFF; }
constexpr unsigned UiBlue(TUiColor c) { return (c >> 16) & 0xFF; }

inline constexpr TUiColor clUiDarkTeal = UiRgb(0x0F, 0x5F, 0x66);      // header start, accent, active tab
inline constexpr TUiColor clUiDarkTealHot = UiRgb(0x0B, 0x4A, 0x50);   // accent button hovered
inline constexpr TUiColor clUiTeal = UiRgb(0x14, 0x80, 0x8A);          // header gradient end
inline constexpr TUiColor clUiAmber = UiRgb(0xE8, 0x9B, 0x2D);         // highlight, active step, tab indicator
inline constexpr TUiColor clUiAmberHot = UiRgb(0xD6, 0x8A, 0x17);      // highlight button hovered
inline constexpr TUiColor clUiTextOnAmber = UiRgb(0x2B, 0x1A, 0x00);
inline constexpr TUiColor clUiText = UiRgb(0x1D, 0x2B, 0x2E);
inline constexpr TUiColor clUiTextSecondary = UiRgb(0x55, 0x67, 0x6B);
inline constexpr TUiColor clUiTextFaint = UiRgb(0x8A, 0x9A, 0x9E);     // group captions, counts
inline constexpr TUiColor clUiTextDisabled = UiRgb(0xA9, 0xB6, 0xB9);
inline constexpr TUiColor clUiFillDisabled = UiRgb(0xEE, 0xF1, 0xF2);
inline constexpr TUiColor clUiBorder = UiRgb(0xD8, 0xE2, 0xE4);
inline constexpr TUiColor clUiSeparator = UiRgb(0xE6, 0xED, 0xEE);
inline constexpr TUiColor clUiTint = UiRgb(0xEE, 0xF6, 0xF7);          // plain hovered, prominent ribbon button
inline constexpr TUiColor clUiTintHot = UiRgb(0xE6, 0xF2, 0xF3);       // ribbon button hovered
inline constexpr TUiColor clUiWindow = UiRgb(0xF4, 0xF7, 0xF7);
inline constexpr TUiColor clUiPanel = UiRgb(0xFF, 0xFF, 0xFF);         // panels and cards
inline constexpr TUiColor clUiWhite = UiRgb(0xFF, 0xFF, 0xFF);

// a + (b - a) * t per channel, rounded to nearest with ties to even.
TUiColor BlendColor(TUiColor a, TUiColor b, double t);

}  // namespace hx
