#include "uUiIcon.h"

#include <map>
#include <mutex>
#include <thread>
#include <vector>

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
// first needs it, or ahead on another thread, and kept for every icon of the process that draws
// it. Only the UI thread draws, decodes on demand and lets go; it waits for the decoding ahead
// before it looks an image up.
struct TImageCache {
  std::mutex Lock;
  std::map<std::string, std::shared_ptr<const TDecodedImage>, std::less<>> Images;
  std::thread Ahead;
};

// Never destroyed: a thread still decoding ahead when the process ends must not meet a cache
// that is gone (the GDI+ session's end has already let go of the images and waited for it).
TImageCache& Cache() {
  static TImageCache* cache = new TImageCache;
  return *cache;
}

std::shared_ptr<const TDecodedImage> DecodeNow(const std::string& resource) {
  auto decoded = std::make_shared<TDecodedImage>();
  decoded->Stream = FindRcData(resource);
  if (decoded->Stream) {
    decoded->Image = std::make_unique<Gdiplus::Bitmap>(decoded->Stream.get());
    if (decoded->Image->GetLastStatus() != Gdiplus::Ok) {
      decoded->Image.reset();
      decoded->Stream.reset();
    }
  }
  return decoded;
}

void WaitForDecodingAhead(TImageCache& cache) {
  if (cache.Ahead.joinable()) cache.Ahead.join();
}

std::shared_ptr<const TDecodedImage> Decode(const std::string& resource) {
  TImageCache& cache = Cache();
  WaitForDecodingAhead(cache);
  std::lock_guard guard(cache.Lock);
  if (auto found = cache.Images.find(resource); found != cache.Images.end()) return found->second;
  return cache.Images.emplace(resource, DecodeNow(resource)).first->second;
}

std::string ImageResource(std::string_view name, int baseSize, int size) {
  return size > baseSize ? IconResourceName(name) + "_2X" : IconResourceName(name);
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

void DecodeIconsAhead(std::initializer_list<TIconAhead> icons) {
  std::vector<std::string> resources;
  for (const TIconAhead& icon : icons) resources.push_back(ImageResource(icon.Name, icon.BaseSize, icon.Size));
  TImageCache& cache = Cache();
  WaitForDecodingAhead(cache);
  cache.Ahead = std::thread([&cache, resources = std::move(resources)] {
    for (const std::string& resource : resources) {
      {
        std::lock_guard guard(cache.Lock);
        if (cache.Images.count(resource) != 0) continue;
      }
      auto decoded = DecodeNow(resource);
      std::lock_guard guard(cache.Lock);
      cache.Images.emplace(resource, std::move(decoded));
    }
  });
}

void ReleaseDecodedIcons() noexcept {
  TImageCache& cache = Cache();
  WaitForDecodingAhead(cache);
  std::lock_guard guard(cache.Lock);
  cache.Images.clear();
}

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
