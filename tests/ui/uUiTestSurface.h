#pragma once
// An off-screen 32-bit surface with a toolkit canvas on it, for reading back what was drawn.
#include <windows.h>

#include <memory>

#include "gui/uCanvas.h"
#include "gui/uGdiHandles.h"
#include "gui/uGuiTypes.h"

namespace hx::test {

// Colours within this distance per channel count as equal (anti-aliased edges, rounding).
bool NearColor(gui::TColor a, gui::TColor b, int tolerance = 2);

class TTestSurface {
public:
  TTestSurface(int width, int height, gui::TColor background = gui::clWhite);
  ~TTestSurface();
  TTestSurface(const TTestSurface&) = delete;
  TTestSurface& operator=(const TTestSurface&) = delete;

  HDC Dc() const { return FDc.get(); }
  gui::TCanvas& Canvas() { return *FCanvas; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // Finishes pending drawing first (a GDI+ surface on the DC must be gone by then).
  gui::TColor Pixel(int x, int y) const;
  // Whether every pixel of the rectangle has that colour.
  bool AllOf(const RECT& area, gui::TColor color) const;
  // Whether some pixel of the rectangle is near that colour (see NearColor).
  bool AnyNear(const RECT& area, gui::TColor color, int tolerance = 2) const;
  // How many pixels of the rectangle have that colour.
  int CountOf(const RECT& area, gui::TColor color) const;
  // How many pixels of the rectangle differ from that colour: what was drawn on a background,
  // anti-aliased text included.
  int CountOther(const RECT& area, gui::TColor background) const;

private:
  gui::TColor RawPixel(int x, int y) const;

  int FWidth;
  int FHeight;
  gui::UniqueMemoryDc FDc;
  gui::UniqueBitmap FBitmap;
  HGDIOBJ FOldBitmap = nullptr;
  std::uint32_t* FBits = nullptr;
  std::unique_ptr<gui::TCanvas> FCanvas;
};


}  // namespace hx::test
