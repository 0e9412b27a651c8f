// The toolkit's tests, or with --gallery the window that shows every control.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "gui/uApplication.h"
#include "tests/gui/uGallery.h"

namespace {

// Under Wine without a window manager, each window that is hidden or destroyed waits two seconds
// for a window manager that never answers; windows Wine does not hand to a window manager do not
// wait. Only this program's own Wine setting is written, and only under Wine, before the first
// window exists.
void AvoidWindowManagerWaits() {
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (!ntdll || !::GetProcAddress(ntdll, "wine_get_version")) return;
  const wchar_t value[] = L"N";
  ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\test_gui.exe\\X11 Driver", L"Managed", REG_SZ,
                    value, sizeof(value));
}

}  // namespace

int main(int argc, char** argv) {
  AvoidWindowManagerWaits();
  hx::gui::Application().Initialize();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gallery") == 0) return hx::gui::test::RunGallery();
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
