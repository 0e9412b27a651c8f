#pragma once
// Small value types shared by every part of the window toolkit.
#include <cstdint>
#include <functional>

namespace hx::gui {

// A colour in the system's 0x00BBGGRR layout, so that it goes to GDI unchanged.
using TColor = std::uint32_t;

// Colours are written as #RRGGBB in the window descriptions; this turns 0xRRGGBB into a TColor.
constexpr TColor RgbHex(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}
constexpr std::uint8_t RedOf(TColor c) { return static_cast<std::uint8_t>(c & 0xFFu); }
constexpr std::uint8_t GreenOf(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFFu); }
constexpr std::uint8_t BlueOf(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFFu); }

constexpr TColor clWhite = RgbHex(0xFFFFFF);
constexpr TColor clBlack = RgbHex(0x000000);
// Not a colour: "take the parent's" for a control, "draw nothing" for a canvas.
constexpr TColor clNone = 0x1FFFFFFFu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;
constexpr TAnchors kAnchorsAll = akLeft | akTop | akRight | akBottom;

// Margins (outside a control, used by the layout) and padding (inside a parent).
struct TSpacing {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  static constexpr TSpacing All(int n) { return {n, n, n, n}; }
  bool operator==(const TSpacing&) const = default;
};

enum TShiftFlag : unsigned {
  sfShift = 1,
  sfAlt = 2,
  sfCtrl = 4,
  sfLeft = 8,
  sfRight = 16,
  sfMiddle = 32,
  sfDouble = 64
};
using TShiftState = unsigned;
constexpr TShiftState kModifierKeys = sfShift | sfAlt | sfCtrl;

enum TMouseButton { mbtLeft, mbtRight, mbtMiddle };

// The numbers are the system's dialog command identifiers (IDOK, IDCANCEL, IDYES ...).
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

// What an accessibility client is told a window-less control is; arNone keeps it from clients.
enum TAccessibleRole { arNone, arText, arButton, arPageTab };

enum TCursor { crDefault, crArrow, crHandPoint, crHourGlass, crIBeam, crSizeWE, crSizeNS };

enum TTextAlignment { taLeftJustify, taCenter, taRightJustify };
enum TTextLayout { tlTop, tlCenter, tlBottom };

using TNotifyEvent = std::function<void()>;

// A key press as the focused control's OnKeyDown sees it; setting Key to 0 swallows it, so that
// neither the control nor the window's default and cancel buttons see it.
struct TKeyEvent {
  unsigned Key = 0;
  TShiftState Shift = 0;
};
using TKeyEventHandler = std::function<void(TKeyEvent&)>;
using TMouseEventHandler = std::function<void(TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveHandler = std::function<void(TShiftState shift, int x, int y)>;

}  // namespace hx::gui
