// GDI+ and the toolkit live for the whole run, as in the program. `--gallery` shows the main
// window with snapshots and a last comparison, `--gallery=empty` without any, instead of testing.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/uApplication.h"
#include "ui/uUiGdiplus.h"
#include "uMainGallery.h"

int main(int argc, char** argv) {
  hx::TGdiplusSession gdiplus;
  hx::gui::Application().Initialize();
  hx::gui::Application().SetTitle("Halvexa");
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gallery") == 0) return hx::test::RunMainGallery(false);
    if (std::strcmp(argv[i], "--gallery=empty") == 0) return hx::test::RunMainGallery(true);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
