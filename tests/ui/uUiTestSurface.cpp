/*
 * Gives tests a bitmap in memory to draw on and reads the result back pixel by pixel. The
 * constructor selects a 32-bit DIB section into a memory DC and puts a canvas on that DC, so
 * drawing lands in memory that FBits points to. The reading methods flush GDI first and then read
 * that memory directly, which is much faster than asking GDI for each pixel.
 */
#include "uUiTestSurface.h"

#include <cstdlib>
#include <stdexcept>

namespace hx::test {

// Throws when the DC or the bitmap cannot be made. The destructor does not run then, but the
// handles already held are members and free themselves.
TTestSurface::TTestSurface(int width, int height, gui::TColor background)
    : FWidth(width), FHeight(height), FDc(::CreateCompatibleDC(nullptr)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  // With four bytes per pixel a row needs no padding, so RawPixel can index the bits as y * width
  // + x: at width 10, pixel (3, 2) is element 23.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  FBitmap.reset(::CreateDIBSection(FDc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!FDc || !FBitmap || !bits) throw std::runtime_error("The test surface could not be made.");
  FBits = static_cast<std::uint32_t*>(bits);
  // The previous bitmap is kept because GDI cannot delete a bitmap while it is selected into a DC;
  // the destructor puts it back.
  FOldBitmap = ::SelectObject(FDc.get(), FBitmap.get());
  FCanvas = std::make_unique<gui::TCanvas>(FDc.get());
  FCanvas->FillRect({0, 0, width, height}, background);
}

TTestSurface::~TTestSurface() {
  // The canvas draws on the DC, so it goes first. FBitmap is freed only after this body, when it
  // is no longer selected.
  FCanvas.reset();
  ::SelectObject(FDc.get(), FOldBitmap);
}

gui::TColor TTestSurface::Pixel(int x, int y) const {
  ::GdiFlush();
  return RawPixel(x, y);
}

// Does not flush, so loops over an area can flush once and then call this for each pixel. The
// coordinates must lie inside the surface.
gui::TColor TTestSurface::RawPixel(int x, int y) const {
  // A DIB pixel is 0x00RRGGBB; a TColor is 0x00BBGGRR.
  std::uint32_t p = FBits[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)];
  // The mask drops the unused top byte, which would otherwise make equal colours differ.
  return gui::RgbHex(p & 0xFFFFFFu);
}

// An empty rectangle gives true, as zero pixels match out of zero.
bool TTestSurface::AllOf(const RECT& area, gui::TColor color) const {
  const int total = (area.right - area.left) * (area.bottom - area.top);
  return CountOf(area, color) == total;
}

bool TTestSurface::AnyNear(const RECT& area, gui::TColor color, int tolerance) const {
  ::GdiFlush();
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (NearColor(RawPixel(x, y), color, tolerance)) return true;
  return false;
}

// Right and bottom are exclusive, as usual for a RECT, and the colour must match exactly.
int TTestSurface::CountOf(const RECT& area, gui::TColor color) const {
  ::GdiFlush();
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (RawPixel(x, y) == color) ++count;
  return count;
}

// The limit is inclusive and holds for each channel by itself: with 2, a difference of 2 in all
// three channels is still near.
bool NearColor(gui::TColor a, gui::TColor b, int tolerance) {
  return std::abs(gui::RedOf(a) - gui::RedOf(b)) <= tolerance &&
         std::abs(gui::GreenOf(a) - gui::GreenOf(b)) <= tolerance &&
         std::abs(gui::BlueOf(a) - gui::BlueOf(b)) <= tolerance;
}

}  // namespace hx::test

namespace hx::test {

int TTestSurface::CountOther(const RECT& area, gui::TColor background) const {
  return (area.right - area.left) * (area.bottom - area.top) - CountOf(area, background);
}

}  // namespace hx::test
