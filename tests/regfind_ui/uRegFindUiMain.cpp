// GDI+ and the toolkit live for the whole run, as in the program. `--gallery` shows the window
// filled with a search of planted keys instead of testing it.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/uApplication.h"
#include "ui/uUiGdiplus.h"
#include "uRegFindGallery.h"

int main(int argc, char** argv) {
  hx::TGdiplusSession gdiplus;
  hx::gui::Application().Initialize();
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gallery") == 0) return hx::test::RunRegFindGallery();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
