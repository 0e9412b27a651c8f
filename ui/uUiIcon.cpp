#include "uUiIcon.h"

#include <map>

#include "platform/uAsciiCase.h"

namespace hx {

struct TDecodedImage {
  // The image decodes lazily from its stream, which must outlive it; the image is declared
  // after the stream so that it goes first.
  TStreamPtr Stream;
  std::unique_ptr<Gdiplus::Bitmap> Image;
};

namespace {

// Decoding a PNG costs about a millisecond under Wine, and a window holds a dozen icons of
// which it shows only some, each at one of its two sizes: an image is decoded when a paint
// first needs it, and kept for every icon of the process that draws it (the UI thread's only).
std::map<std::string, std::shared_ptr<const TDecodedImage>, std::less<>>& DecodedImages() {
  static std::map<std::string, std::shared_ptr<const TDecodedImage>, std::less<>> images;
  return images;
}

std::shared_ptr<const TDecodedImage> Decode(const std::string& resource) {
  auto& images = DecodedImages();
  if (auto found = images.find(resource); found != images.end()) return found->second;
  auto decoded = std::make_shared<TDecodedImage>();
  decoded->Stream = FindRcData(resource);
  if (decoded->Stream) {
    decoded->Image = std::make_unique<Gdiplus::Bitmap>(decoded->Stream.get());
    if (decoded->Image->GetLastStatus() != Gdiplus::Ok) {
      decoded->Image.reset();
      decoded->Stream.reset();
    }
  }
  return images.emplace(resource, std::move(decoded)).first->second;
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

void ReleaseDecodedIcons() noexcept { DecodedImages().clear(); }

TUiIcon::TUiIcon(std::string_view name, int baseSize) : FSize(baseSize), FResource(IconResourceName(name)) {}

TUiIcon::~TUiIcon() = default;

Gdiplus::Bitmap* TUiIcon::Image(bool large) const {
  auto& slot = FImages[large ? 1 : 0];
  if (!slot) slot = Decode(large ? FResource + "_2X" : FResource);
  return slot->Image.get();
}

bool TUiIcon::Loaded() const { return Image(false) || Image(true); }

void TUiIcon::Draw(TUiCanvas& canvas, int x, int y, int size) const {
  // The 2x image above the base size, the 1x one up to it; either stands in for the other.
  const bool large = size > FSize;
  Gdiplus::Bitmap* image = Image(large);
  if (!image) image = Image(!large);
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
