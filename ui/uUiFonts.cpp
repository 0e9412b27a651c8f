/*
 * Finds a font family that exists, makes GDI+ fonts from it and keeps the shared ones.
 * CreateUiFont asks ResolveFontFace for a family, tries it through TryCreate, and walks the other
 * candidates if that fails. Two caches, each with its own mutex, hold resolved face names and
 * finished fonts; only the fonts are released. The setters at the end change toolkit font
 * descriptions and create no GDI+ font. GDI+ must be running before a family is looked up.
 */
#include "uUiFonts.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/win32/uWin32Text.h"

namespace hx {

namespace {

// Families tried in order when the asked-for one is missing; the first of each list is the
// face the windows ask for, the later ones are what Wine, older Windows and fontconfig offer.
constexpr std::array<const wchar_t*, 6> ProportionalFaces = {
    L"Segoe UI", L"Tahoma", L"Arial", L"Liberation Sans", L"DejaVu Sans", L"Noto Sans"};
constexpr std::array<const wchar_t*, 6> FixedPitchFaces = {
    L"Consolas", L"Lucida Console", L"Courier New", L"Liberation Mono", L"DejaVu Sans Mono",
    L"Noto Sans Mono"};

bool IsInstalled(const std::wstring& face) {
  if (face.empty()) return false;
  Gdiplus::FontFamily family(face.c_str());
  return family.GetLastStatus() == Gdiplus::Ok;
}

// Only the listed faces count as fixed-pitch, so any other fixed-pitch face falls back to the
// proportional list. Case is ignored. The view's length is passed because a view need not end in a
// zero.
bool IsFixedPitchFace(std::wstring_view face) {
  for (const wchar_t* known : FixedPitchFaces)
    if (::CompareStringOrdinal(face.data(), static_cast<int>(face.size()), known, -1, TRUE) ==
        CSTR_EQUAL)
      return true;
  return false;
}

std::wstring FirstInstalledFamily() {
  Gdiplus::InstalledFontCollection installed;
  INT count = installed.GetFamilyCount();
  if (count <= 0) return {};
  std::vector<Gdiplus::FontFamily> families(static_cast<size_t>(count));
  INT found = 0;
  if (installed.GetFamilies(count, families.data(), &found) != Gdiplus::Ok) return {};
  // Goes by the number really delivered, which may be below the count asked for, and skips
  // families without a readable name.
  for (INT i = 0; i < found; ++i) {
    WCHAR name[LF_FACESIZE] = {};
    if (families[static_cast<size_t>(i)].GetFamilyName(name) == Gdiplus::Ok && name[0] != 0)
      return name;
  }
  return {};
}

// Every face worth trying for a request, best first.
std::vector<std::wstring> CandidateFaces(std::wstring_view face) {
  // The asked-for face leads even when its list holds it too: "Segoe UI" gives seven entries, the
  // first two alike, at the cost of one repeated lookup.
  std::vector<std::wstring> faces{std::wstring(face)};
  if (IsFixedPitchFace(face))
    faces.insert(faces.end(), FixedPitchFaces.begin(), FixedPitchFaces.end());
  else
    faces.insert(faces.end(), ProportionalFaces.begin(), ProportionalFaces.end());
  return faces;
}

std::wstring ResolveUncached(std::wstring_view face) {
  for (const std::wstring& candidate : CandidateFaces(face))
    if (IsInstalled(candidate)) return candidate;
  return FirstInstalledFamily();
}

std::unique_ptr<Gdiplus::Font> TryCreate(const std::wstring& face, int pixels,
                                         gui::TFontStyles style) {
  if (face.empty()) return nullptr;
  Gdiplus::FontFamily family(face.c_str());
  if (family.GetLastStatus() != Gdiplus::Ok) return nullptr;
  // The asked-for style first, then regular for a family without it. The toolkit's style bits go
  // to GDI+ unchanged, so both must use the same values.
  for (gui::TFontStyles tryStyle : {style, gui::TFontStyles{0}}) {
    auto font = std::make_unique<Gdiplus::Font>(&family, static_cast<Gdiplus::REAL>(pixels),
                                                static_cast<INT>(tryStyle), Gdiplus::UnitPixel);
    if (font->GetLastStatus() == Gdiplus::Ok) return font;
  }
  return nullptr;
}

}  // namespace

int FontPixels(double points, int ppi) {
  // A point is 1/72 inch: 9 points at 96 PPI make 12 pixels, and 8 points make 10.67, rounded to
  // 11.
  return static_cast<int>(std::lround(points * ppi / 72.0));
}

std::wstring ResolveFontFace(std::wstring_view face) {
  static std::mutex lock;
  static std::map<std::wstring, std::wstring, std::less<>> resolved;
  {
    // Held for the lookup only, so a slow search through the installed fonts does not block other
    // threads.
    std::lock_guard guard(lock);
    if (auto it = resolved.find(face); it != resolved.end()) return it->second;
  }
  std::wstring answer = ResolveUncached(face);
  std::lock_guard guard(lock);
  // Two threads may have resolved the same face meanwhile; emplace keeps the first answer and both
  // return it. An empty answer is kept as well.
  return resolved.emplace(std::wstring(face), std::move(answer)).first->second;
}

std::unique_ptr<Gdiplus::Font> CreateUiFont(std::string_view face, int pixels,
                                            gui::TFontStyles style) {
  std::wstring wide = Widen(face);
  if (auto font = TryCreate(ResolveFontFace(wide), pixels, style)) return font;
  // The resolved family exists but refused this font: walk everything else it could be.
  for (const std::wstring& candidate : CandidateFaces(wide))
    if (auto font = TryCreate(candidate, pixels, style)) return font;
  return TryCreate(FirstInstalledFamily(), pixels, style);
}

std::unique_ptr<Gdiplus::Font> CreateUiFont(const gui::TFont& font) {
  // Counts on a negative height, which is how the setters below store a character height: -12
  // becomes 12 pixels.
  return CreateUiFont(font.Name(), -font.Height(), font.Style());
}

namespace {

struct TSharedFonts {
  std::mutex Lock;
  std::map<std::tuple<std::string, int, gui::TFontStyles>, std::unique_ptr<Gdiplus::Font>> Fonts;
};

// Made on first use. The fonts must be released before GDI+ shuts down, since destroying one calls
// into the library.
TSharedFonts& SharedFonts() {
  static TSharedFonts fonts;
  return fonts;
}

}  // namespace

// The cache owns the font: callers must not delete it, nor use it after ReleaseSharedUiFonts.
const Gdiplus::Font* SharedUiFont(const gui::TFont& font) {
  TSharedFonts& shared = SharedFonts();
  std::lock_guard guard(shared.Lock);
  // Colour is not part of the key, so fonts differing only in colour share an entry. A failed
  // creation leaves the slot null and is tried again on the next call.
  auto& slot = shared.Fonts[{font.Name(), font.Height(), font.Style()}];
  if (!slot) slot = CreateUiFont(font);
  return slot.get();
}

void ReleaseSharedUiFonts() noexcept {
  TSharedFonts& shared = SharedFonts();
  std::lock_guard guard(shared.Lock);
  shared.Fonts.clear();
}

void SetCanvasFont(gui::TCanvas& canvas, int ppi, double points, gui::TFontStyles style,
                   std::string_view face) {
  gui::TFont& font = canvas.Font();
  font.SetName(std::string(face));
  font.SetPixelsPerInch(ppi);
  // Set after the PPI it was computed for. Negative means character height, not cell height: 9
  // points at 144 PPI give -18.
  font.SetHeight(-FontPixels(points, ppi));
  font.SetStyle(style);
}

void SetFontPoints(gui::TFont& font, double points) {
  font.SetHeight(-FontPixels(points, font.PixelsPerInch()));
}

void SetFont(gui::TFont& font, double points, gui::TFontStyles style, gui::TColor color,
             std::string_view face) {
  // Made apart and assigned at once: whoever follows the font (a label measuring its text)
  // hears of one change, not four.
  gui::TFont wanted(font);
  // The copy also brings the font's own PPI, which SetFontPoints reads to work out the height.
  wanted.SetName(std::string(face));
  SetFontPoints(wanted, points);
  wanted.SetStyle(style);
  wanted.SetColor(color);
  font.Assign(wanted);
}

}  // namespace hx
