#include "uUiIcon.h"
#include "platform/uAsciiCase.h"

namespace hx {

namespace {

std::unique_ptr<Gdiplus::Bitmap> DecodeImage(const std::string& resource, TStreamPtr& stream) {
  stream = FindRcData(resource);
  if (!stream) return nullptr;
  auto image = std::make_unique<Gdiplus::Bitmap>(stream.get());
  if (image->GetLastStatus() != Gdiplus::Ok) {
    image.reset();
    stream.reset();
  }
  return image;
}

}  // namespace

std::string IconResourceName(std::string_view iconName) {
  std::string name = "ICO_";
  for (char c : iconName) {
    if (c == '-')
      name += '_';
    else
      name += UpperAsciiChar(c);
  }
  return name;
}

TUiIcon::TUiIcon(std::string_view name, int baseSize) : FSize(baseSize) {
  std::string resource = IconResourceName(name);
  FSmall = DecodeImage(resource, FStreams[0]);
  FLarge = DecodeImage(resource + "_2X", FStreams[1]);
}

TUiIcon::~TUiIcon() = default;

void TUiIcon::Draw(TUiCanvas& canvas, int x, int y, int size) const {
  Gdiplus::Bitmap* image = (!FSmall || (size > FSize && FLarge)) ? FLarge.get() : FSmall.get();
  if (!image) return;
  Gdiplus::Graphics& graphics = canvas.Graphics();
  Gdiplus::InterpolationMode interpolation = graphics.GetInterpolationMode();
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  // Without a mirrored wrap the filter samples transparent pixels beyond the image's edge and
  // leaves a faint halo around a scaled icon.
  Gdiplus::ImageAttributes attributes;
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  graphics.DrawImage(image, Gdiplus::Rect(x, y, size, size), 0, 0,
                     static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()),
                     Gdiplus::UnitPixel, &attributes);
  graphics.SetInterpolationMode(interpolation);
}

}  // namespace hx
