#pragma once
// A pair of PNG images from the embedded resources: the 1x image for its base size and the
// 2x image for anything larger. An image is decoded when it is first drawn, once per process.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "ui/uUiCanvas.h"
#include "ui/uUiResources.h"

namespace hx {

// "export-report" -> "ICO_EXPORT_REPORT": the 1x image's resource; the 2x one adds "_2X".
std::string IconResourceName(std::string_view iconName);

// One decoded resource image, shared by every icon that draws it.
struct TDecodedImage;

class TUiIcon {
public:
  // Never fails: a missing resource leaves that image empty.
  TUiIcon(std::string_view name, int baseSize);
  TUiIcon(const TUiIcon&) = delete;
  TUiIcon& operator=(const TUiIcon&) = delete;
  ~TUiIcon();

  // Whether either image exists and decodes.
  bool Loaded() const;

  // Stretched to size x size at (x, y); nothing when neither image exists.
  void Draw(TUiCanvas& canvas, int x, int y, int size) const;

private:
  Gdiplus::Bitmap* Image(bool large) const;

  int FSize;
  std::string FResource;
  mutable std::shared_ptr<const TDecodedImage> FImages[2];
};

// Starts decoding, on another thread, the image that drawing each icon at Size takes (the 1x one
// up to BaseSize, the 2x one above), for a window about to be built and painted: under Wine the
// first decoding also loads and starts the imaging library.
struct TIconAhead {
  std::string_view Name;
  int BaseSize;
  int Size;
};
void DecodeIconsAhead(std::initializer_list<TIconAhead> icons);

// Waits for the decoding ahead, then lets go of every decoded image; the GDI+ session calls it
// before it ends.
void ReleaseDecodedIcons() noexcept;

}  // namespace hx
