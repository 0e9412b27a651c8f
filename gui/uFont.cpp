#include "gui/uFont.h"

#include <cmath>
#include <map>
#include <tuple>

#include "gui/uGdiHandles.h"
#include "platform/win32/uWin32Text.h"

namespace hx::gui {

namespace {

constexpr double kDefaultPoints = 9;

int PointsToHeight(double points, int ppi) { return -static_cast<int>(std::lround(points * ppi / 72.0)); }

// Windows draw with a handful of fonts, so each one is created once and kept.
HFONT CachedFont(const std::string& name, int height, TFontStyles style) {
  using TKey = std::tuple<std::string, int, TFontStyles>;
  static std::map<TKey, UniqueFont> cache;
  TKey key{name, height, style};
  auto found = cache.find(key);
  if (found != cache.end()) return found->second.get();
  LOGFONTW log{};
  log.lfHeight = height;
  log.lfWeight = (style & fsBold) ? FW_BOLD : FW_NORMAL;
  log.lfItalic = (style & fsItalic) ? TRUE : FALSE;
  log.lfUnderline = (style & fsUnderline) ? TRUE : FALSE;
  log.lfStrikeOut = (style & fsStrikeOut) ? TRUE : FALSE;
  log.lfCharSet = DEFAULT_CHARSET;
  log.lfOutPrecision = OUT_DEFAULT_PRECIS;
  log.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  log.lfQuality = CLEARTYPE_QUALITY;
  log.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring face = Widen(name);
  face.copy(log.lfFaceName, LF_FACESIZE - 1);
  UniqueFont font(::CreateFontIndirectW(&log));
  HFONT handle = font ? font.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (font) cache.emplace(std::move(key), std::move(font));
  return handle;
}

}  // namespace

TFont::TFont()
    : FName("Segoe UI"), FHeight(PointsToHeight(kDefaultPoints, 96)), FColor(::GetSysColor(COLOR_WINDOWTEXT)) {}

TFont::TFont(const TFont& other)
    : FName(other.FName),
      FHeight(other.FHeight),
      FPixelsPerInch(other.FPixelsPerInch),
      FStyle(other.FStyle),
      FColor(other.FColor) {}

TFont& TFont::operator=(const TFont& other) {
  Assign(other);
  return *this;
}

void TFont::Assign(const TFont& other) {
  if (this == &other || SameAs(other)) return;
  FName = other.FName;
  FHeight = other.FHeight;
  FPixelsPerInch = other.FPixelsPerInch;
  FStyle = other.FStyle;
  FColor = other.FColor;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return FName == other.FName && FHeight == other.FHeight && FPixelsPerInch == other.FPixelsPerInch &&
         FStyle == other.FStyle && FColor == other.FColor;
}

void TFont::SetName(const std::string& name) {
  if (name == FName) return;
  FName = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == FHeight) return;
  FHeight = height;
  Changed();
}

double TFont::Size() const { return -FHeight * 72.0 / FPixelsPerInch; }

void TFont::SetSize(double points) { SetHeight(PointsToHeight(points, FPixelsPerInch)); }

void TFont::SetPixelsPerInch(int ppi) {
  if (ppi <= 0 || ppi == FPixelsPerInch) return;
  FPixelsPerInch = ppi;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == FStyle) return;
  FStyle = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Changed();
}

void TFont::Scale(int multiplier, int divisor) {
  if (multiplier == divisor) return;
  FHeight = ::MulDiv(FHeight, multiplier, divisor);
  FPixelsPerInch = ::MulDiv(FPixelsPerInch, multiplier, divisor);
  Changed();
}

HFONT TFont::Handle() const { return CachedFont(FName, FHeight, FStyle); }

void TFont::Changed() {
  if (FOnChange) FOnChange();
}

}  // namespace hx::gui
