#pragma once
// A pair of PNG images from the embedded resources: the 1x image for its base size and the
// 2x image for anything larger.
#include <memory>
#include <string>
#include <string_view>

#include "ui/uUiCanvas.h"
#include "ui/uUiResources.h"

namespace hx {

// "export-report" -> "ICO_EXPORT_REPORT": the 1x image's resource; the 2x one adds "_2X".
std::string IconResourceName(std::string_view iconName);

class TUiIcon {
public:
  // Never fails: a missing resource leaves that image empty.
  TUiIcon(std::string_view name, int baseSize);
  TUiIcon(const TUiIcon&) = delete;
  TUiIcon& operator=(const TUiIcon&) = delete;
  ~TUiIcon();

  bool Loaded() const { return FSmall || FLarge; }

  // Stretched to size x size at (x, y); nothing when neither image exists.
  void Draw(TUiCanvas& canvas, int x, int y, int size) const;

private:
  int FSize;
  // Each image decodes lazily from its stream, which must outlive it; the images are
  // declared after the streams so that they go first.
  TStreamPtr FStreams[2];
  std::unique_ptr<Gdiplus::Bitmap> FSmall;
  std::unique_ptr<Gdiplus::Bitmap> FLarge;
};

}  // namespace hx
