/*
 * Checks how icon names become resource names, that the program's images are embedded and decode,
 * and which image TUiIcon draws at a given size. The drawing test uses special icons whose 1x
 * image is red and whose 2x image is blue, so one pixel tells which was taken. Decoded icons are
 * kept in a cache that outlives a single TUiIcon, so that test empties it before each pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/uUiCanvas.h"
#include "ui/uUiIcon.h"
#include "ui/uUiResources.h"
#include "uUiTestSurface.h"

namespace hx {
namespace {

using test::TTestSurface;

constexpr gui::TColor Red = gui::RgbHex(0xFF0000);
constexpr gui::TColor Blue = gui::RgbHex(0x0000FF);

TEST(UiIcon, ResourceNamesFollowTheIconName) {
  EXPECT_EQ(IconResourceName("take"), "ICO_TAKE");
  EXPECT_EQ(IconResourceName("export-report"), "ICO_EXPORT_REPORT");
  EXPECT_EQ(IconResourceName("find-registry-d"), "ICO_FIND_REGISTRY_D");
  EXPECT_EQ(IconResourceName("Open-Folder"), "ICO_OPEN_FOLDER");
}

// Every image of the program's set is embedded, decodes, and has the size its name promises.
TEST(UiIcon, TheProgramsIconSetIsEmbeddedAtBothSizes) {
  const char* names[] = {"take",   "delete",          "options", "compare",       "view",
                         "properties", "group",      "export-report", "export-snapshot",
                         "import", "find-registry",   "refresh", "open-folder",   "guide", "about"};
  // A failed ASSERT leaves just this lambda, so the remaining images are still checked. The stream
  // is declared before the bitmap and so outlives it, which GDI+ needs.
  auto expectImage = [](const std::string& resource, UINT size) {
    TStreamPtr stream = FindRcData(resource);
    ASSERT_NE(stream, nullptr) << resource;
    Gdiplus::Bitmap image(stream.get());
    ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok) << resource;
    EXPECT_EQ(image.GetWidth(), size) << resource;
    EXPECT_EQ(image.GetHeight(), size) << resource;
    EXPECT_TRUE(Gdiplus::IsAlphaPixelFormat(image.GetPixelFormat())) << resource;
  };
  for (const char* name : names) {
    for (const char* look : {"", "-d"}) {
      std::string resource = IconResourceName(std::string(name) + look);
      // Each of the 15 names stands for four images: normal and disabled, at 32 and 64 pixels.
      expectImage(resource, 32);
      expectImage(resource + "_2X", 64);
    }
  }
  expectImage("ICO_LOGO", 40);
  expectImage("ICO_LOGO_2X", 80);
  EXPECT_EQ(FindRcData("ICO_LOGO_D"), nullptr);
  EXPECT_EQ(FindRcData("ICO_NO_SUCH_ICON"), nullptr);
}

struct TDrawCase {
  const char* Name;
  int Size;
  bool Loaded;
  gui::TColor Centre;  // white: nothing drawn
};

TEST(UiIcon, DrawTakesThe2xImageAboveTheBaseSizeOrWhenThe1xIsMissing) {
  // The base size is 32: 24 and 32 use the 1x image, and 33 already takes the 2x one. With one
  // image missing, the other is scaled, so small-only is red even at 64.
  const TDrawCase cases[] = {
      {"probe", 32, true, Red},        {"probe", 24, true, Red},
      {"probe", 33, true, Blue},       {"probe", 64, true, Blue},
      {"small-only", 64, true, Red},   {"large-only", 16, true, Blue},
      {"no-such-icon", 32, false, gui::clWhite}, {"broken", 32, false, gui::clWhite},
  };
  // Decoded on demand from an empty cache, then decoded ahead on another thread: the same pixels.
  for (const bool ahead : {false, true}) {
    // Without this the second pass would find the icons of the first and would not test decoding
    // ahead.
    ReleaseDecodedIcons();
    if (ahead)
      DecodeIconsAhead({{"probe", 32, 32}, {"probe", 32, 64}, {"small-only", 32, 64}, {"large-only", 32, 16},
                        {"no-such-icon", 32, 32}, {"broken", 32, 32}});
    for (const TDrawCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Name << " at " << c.Size << (ahead ? ", decoded ahead" : ""));
      TUiIcon icon(c.Name, 32);
      EXPECT_EQ(icon.Loaded(), c.Loaded);
      TTestSurface surface(80, 80);
      {
        TUiCanvas canvas(surface.Canvas());
        icon.Draw(canvas, 5, 5, c.Size);
      }
      // For size 33 the centre is 5 + 33 / 2 = 21. The largest case ends at 5 + 64 = 69, within
      // the surface of 80.
      EXPECT_EQ(surface.Pixel(5 + c.Size / 2, 5 + c.Size / 2), c.Centre);
      EXPECT_EQ(surface.Pixel(5, 5), c.Centre) << "the image is drawn edge to edge";
      EXPECT_EQ(surface.Pixel(4, 4), gui::clWhite);
      EXPECT_EQ(surface.Pixel(5 + c.Size, 5 + c.Size), gui::clWhite);
    }
  }
}

}  // namespace
}  // namespace hx
