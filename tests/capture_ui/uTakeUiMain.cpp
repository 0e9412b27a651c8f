// GDI+ and the toolkit live for the whole run, as in the program. `--gallery STATE` shows the
// window ready, scanning or complete instead of testing it.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/uApplication.h"
#include "ui/uUiGdiplus.h"
#include "uTakeGallery.h"

int main(int argc, char** argv) {
  hx::TGdiplusSession gdiplus;
  hx::gui::Application().Initialize();
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gallery") == 0) return hx::test::RunTakeGallery(i + 1 < argc ? argv[i + 1] : "ready");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
