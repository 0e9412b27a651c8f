// The toolkit's tests, or with --gallery the window that shows every control.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/uApplication.h"
#include "tests/gui/uGallery.h"

int main(int argc, char** argv) {
  hx::gui::Application().Initialize();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gallery") == 0) return hx::gui::test::RunGallery();
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
