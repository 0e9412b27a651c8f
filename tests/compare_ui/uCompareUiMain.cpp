// GDI+ and the toolkit live for the whole run, as in the program. `--gallery` shows the window
// filled with a comparison instead of testing it.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/uUiGdiplus.h"
#include "gui/uApplication.h"
#include "uCompareGallery.h"

int main(int argc, char** argv) {
  hx::TGdiplusSession gdiplus;
  hx::gui::Application().Initialize();
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gallery") == 0) return hx::test::RunCompareGallery();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
