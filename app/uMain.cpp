// Halvexa.exe: start-up in its fixed order, then the message loop until the main window closes.
#include <windows.h>

#include <exception>
#include <string>

#include "app/uHelp.h"
#include "app/uMainWindow.h"
#include "settings/uSettings.h"
#include "ui/uUiGdiplus.h"
#include "gui/uApplication.h"
#include "gui/uDialogs.h"
#include "platform/uUnicode.h"

namespace {

// The last resort for an error of start-up itself, when there may be no window to own a box.
void ReportFatal(const char* AMessage) {
  const std::u16string text = hx::Utf8ToUtf16(AMessage);
  ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()), L"Halvexa", MB_OK | MB_ICONERROR);
}

int Run() {
  // The custom controls draw with GDI+, which must be up before the first window paints.
  hx::TGdiplusSession gdiplus;
  hx::gui::TApplication& application = hx::gui::Application();
  application.Initialize();
  application.SetTitle("Halvexa");
  hx::THelpHandler::Install();
  // Before any window exists, so that the main window already lists the moved folder.
  const std::string migration = hx::MigrateOldFolders();
  hx::TfrmMain main;
  if (!migration.empty()) hx::gui::MessageDlg(migration, hx::gui::mtInformation, hx::gui::mbOk);
  application.Run(main);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    return Run();
  } catch (const std::exception& e) {
    ReportFatal(e.what());
  } catch (...) {
    ReportFatal("An unexpected error occurred.");
  }
  return 1;
}
