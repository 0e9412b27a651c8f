// GDI+ and the toolkit live for the whole run, as in the program. `--gallery` shows the
// controls instead of testing them.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/uUiGdiplus.h"
#include "gui/uApplication.h"
#include "uUiGallery.h"

int main(int argc, char** argv) {
  hx::TGdiplusSession gdiplus;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gallery") == 0) return hx::test::RunUiGallery();
  testing::InitGoogleTest(&argc, argv);
  hx::gui::Application().Initialize();
  return RUN_ALL_TESTS();
}
