// Starts Halvexa.exe with its own profile folders (LOCALAPPDATA and USERPROFILE replaced in its
// environment: a Wine process started from Linux takes those from the prefix's registry, so
// only a Windows parent can hand them over) for scripts/run.sh.
//
// Without --shots it waits until the user closes the program and ends with its exit code.
// With --shots it compares the two snapshots the footer's pickers hold and stops twice for the
// caller to take a screenshot: it prints "compare CAPTION" once the Compare window has painted
// and "main" once the main window shows the comparison's card, and each time goes on after a
// line on its input. Then it closes the program and ends with its exit code.
//
// Usage: halvexa_show.exe HALVEXA.EXE LOCALAPPDATA USERPROFILE [--shots]
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "tests/app_process/uDesktopDriver.h"
#include "tests/win32/uWin32Fixtures.h"

namespace {

using namespace hx::test;

constexpr auto kCompareLimit = 600s;

// Paints what is pending before a screenshot: the window's own thread paints it before answering.
void Painted(HWND window) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
}

bool Stop(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  std::string answer;
  return static_cast<bool>(std::getline(std::cin, answer));
}

int Fail(const TAppProcess& app, const char* what) {
  std::fprintf(stderr, "halvexa_show: %s; the program shows:\n%s", what, DescribeWindows(app.Id()).c_str());
  return 1;
}

int Shots(TAppProcess& app) {
  HWND main = WaitForTopWindow(app.Id(), L"HxForm", L"Halvexa", 120s);
  if (!main) return Fail(app, "no main window");
  HWND compare = nullptr;
  if (!WaitUntil([&] { return (compare = FindChild(main, L"HxControl", L"Compare")) && ::IsWindowEnabled(compare); }))
    return Fail(app, "no pair of snapshots to compare");
  PostClickCentre(compare);
  HWND window = nullptr;
  const bool shown = WaitUntil(
      [&] {
        return (window = FindTopWindow(app.Id(), L"HxForm", [](const std::wstring& caption) {
                  return caption.rfind(L"Changes from ", 0) == 0;
                })) != nullptr;
      },
      kCompareLimit);
  if (!shown) return Fail(app, "no Compare window");
  Painted(window);
  if (!Stop(("compare " + Utf8(TextOf(window))).c_str())) return 1;
  HWND focus = FocusOfThread(::GetWindowThreadProcessId(window, nullptr));
  PostKey(focus ? focus : window, VK_ESCAPE);
  if (!WaitUntilGone(window)) return Fail(app, "the Compare window stays open");
  Painted(main);
  if (!Stop("main")) return 1;
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  const auto code = app.WaitForExit();
  if (!code) return Fail(app, "the program did not end");
  return static_cast<int>(*code);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argc < 4 || argc > 5 || (argc == 5 && std::wstring(argv[4]) != L"--shots")) {
    std::fprintf(stderr, "usage: halvexa_show.exe HALVEXA.EXE LOCALAPPDATA USERPROFILE [--shots]\n");
    return 2;
  }
  try {
    TAppProcess app(argv[1], {{L"LOCALAPPDATA", argv[2]}, {L"USERPROFILE", argv[3]}});
    if (argc == 5) return Shots(app);
    ::WaitForSingleObject(app.Handle(), INFINITE);
    return static_cast<int>(app.WaitForExit().value_or(1));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "halvexa_show: %s\n", error.what());
    return 1;
  }
}
