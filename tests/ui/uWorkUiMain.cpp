// GDI+ and the toolkit live for the whole run, as in the program.
#include <gtest/gtest.h>

#include "ui/uUiGdiplus.h"
#include "gui/uApplication.h"

int main(int argc, char** argv) {
  hx::TGdiplusSession gdiplus;
  testing::InitGoogleTest(&argc, argv);
  hx::gui::Application().Initialize();
  return RUN_ALL_TESTS();
}
