// Start-up of Halvexa.exe until its main window is painted with 100 snapshots listed, against
// the start-up of the smallest Win32 program that shows one empty window (bench_empty_window),
// measured the same way in the same run: from CreateProcess until the program's window is
// visible and neither it nor any window inside it waits to be painted. The two alternate, and
// each is closed through its window and waited for before the next start. Halvexa.exe on an
// empty snapshot folder is measured too, which tells the listing's share from the rest.
//
// Needs a display (DISPLAY with Xvfb under Wine). Usage: bench_startup.exe
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/uBenchSnapshots.h"
#include "bench/wine/uBenchSnapshotFolder.h"
#include "bench/wine/uBenchTiming.h"
#include "tests/app_process/uDesktopDriver.h"

namespace {

using hx::bench::Median;
using hx::bench::TClock;
namespace fs = std::filesystem;

constexpr int kRepetitions = 9;

std::wstring BesideThis(const std::wstring& relative) {
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path(self, length);
  return path.substr(0, path.find_last_of(L'\\') + 1) + relative;
}

bool Painted(HWND window) {
  if (::GetUpdateRect(window, nullptr, FALSE)) return false;
  for (HWND child : hx::test::Descendants(window))
    if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE)) return false;
  return true;
}

// Milliseconds from the start until the window is painted; negative when it never was.
double StartUntilPainted(const std::wstring& exe, const std::wstring& windowClass, const std::wstring& caption,
                         const std::vector<std::pair<std::wstring, std::wstring>>& environment) {
  const TClock::time_point start = TClock::now();
  hx::test::TAppProcess app(exe, environment);
  HWND window = nullptr;
  const bool painted = hx::test::WaitUntil([&] {
    if (!window) window = hx::test::FindTopWindow(app.Id(), windowClass, caption);
    return window && Painted(window);
  });
  const double ms = hx::bench::SecondsSince(start) * 1000;
  if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
  const auto code = app.WaitForExit();
  if (!painted || !code || *code != 0) {
    std::fprintf(stderr, "bench_startup: %ls %s\n", exe.c_str(), !painted ? "showed no painted window" : "did not end cleanly");
    return -1;
  }
  return ms;
}

// Profile folders whose settings name the snapshot folder.
std::vector<std::pair<std::wstring, std::wstring>> Profile(const fs::path& profile, const std::string& folder) {
  fs::remove_all(profile);
  fs::create_directories(profile / "Local" / "Quorvik" / "Halvexa");
  fs::create_directories(profile / "User" / "Documents");
  ::WritePrivateProfileStringW(L"Paths", L"SnapshotFolder", fs::path(folder).wstring().c_str(),
                               (profile / "Local" / "Quorvik" / "Halvexa" / "settings.ini").wstring().c_str());
  return {{L"LOCALAPPDATA", (profile / "Local").wstring()}, {L"USERPROFILE", (profile / "User").wstring()}};
}

}  // namespace

int main() {
  const fs::path root = fs::path(hx::bench::BenchSnapshotFolder());
  const auto listed = Profile(root / "startup-profile-100", hx::bench::BenchSnapshotFolderOf(100));
  fs::create_directories(root / "startup-no-snapshots");
  const auto none = Profile(root / "startup-profile-0", (root / "startup-no-snapshots").string());
  const std::wstring halvexa = BesideThis(HALVEXA_EXE_RELATIVE_PATH);
  const std::wstring empty = BesideThis(L"bench_empty_window.exe");

  // One start of each first: the files and libraries come from the disk once.
  if (StartUntilPainted(empty, L"EmptyWindow", L"Empty window", {}) < 0) return 1;
  if (StartUntilPainted(halvexa, L"HxForm", L"Halvexa", listed) < 0) return 1;
  std::vector<double> bare, program, programEmpty;
  for (int r = 0; r < kRepetitions; ++r) {
    const double e = StartUntilPainted(empty, L"EmptyWindow", L"Empty window", {});
    const double h = StartUntilPainted(halvexa, L"HxForm", L"Halvexa", listed);
    const double h0 = StartUntilPainted(halvexa, L"HxForm", L"Halvexa", none);
    if (e < 0 || h < 0 || h0 < 0) return 1;
    bare.push_back(e);
    program.push_back(h);
    programEmpty.push_back(h0);
  }
  const double bareMs = Median(bare), programMs = Median(program), emptyMs = Median(programEmpty);
  std::printf("start-up until the painted main window, median of %d alternating starts\n", kRepetitions);
  std::printf("  an empty Win32 window:               %8.1f ms\n", bareMs);
  std::printf("  Halvexa.exe with 100 snapshots:      %8.1f ms  ratio %.2f (target 2.00)\n", programMs,
              programMs / bareMs);
  std::printf("  Halvexa.exe with no snapshots:       %8.1f ms  ratio %.2f\n", emptyMs, emptyMs / bareMs);
  return 0;
}
