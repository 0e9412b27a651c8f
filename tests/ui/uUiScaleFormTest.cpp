/*
 * Builds small forms with known sizes, scales them for a given PPI and work area, and compares the
 * resulting bounds, minimum sizes and font with numbers worked out by hand. Most tests pass PPI
 * and work area in directly, so the screen they run on does not matter. The PPI taken from the
 * environment is tested by starting this same executable again with variables set and a filter
 * that picks one test. The child's exit code carries the verdict back to the parent.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/uUiScale.h"
#include "ui/uUiScaleForm.h"
#include "gui/uForm.h"
#include "gui/uPanel.h"

namespace hx {
namespace {

// Wide enough that the scaled form, 902 x 600 plus its frame, is not cut down to the work area;
// only the scaling shows.
constexpr RECT WideWork = {0, 0, 3000, 2000};

// A form with one child panel, in unscaled 96 PPI units. The default position is screen centre, so
// a test that wants the form to stay where it was put must pass poDesigned.
struct TBuiltForm {
  gui::TForm Form;
  gui::TPanel* Child;

  TBuiltForm(int clientWidth, int clientHeight, int minWidth, int minHeight,
             gui::TPosition position = gui::poScreenCenter) {
    Form.SetPosition(position);
    Form.SetClientSize(clientWidth, clientHeight);
    Form.SetMinSize(minWidth, minHeight);
    Form.Font().SetSize(9);
    Child = Form.Make<gui::TPanel>();
    Child->SetBounds(10, 20, 100, 30);
  }
};

TEST(UiScaleForm, At96NothingIsScaledAndAScreenCentredWindowIsCentredInTheWorkArea) {
  TBuiltForm built(600, 400, 500, 300);
  // 1280 x 1024, with its corner away from the origin: a centring that forgot to add the work
  // area's left and top would miss by 100 and 50.
  const RECT work = {100, 50, 1380, 1074};
  ScaleFormFor(built.Form, 96, work);
  gui::TForm& form = built.Form;
  EXPECT_EQ(form.ClientWidth(), 600);
  EXPECT_EQ(form.ClientHeight(), 400);
  EXPECT_EQ(form.MinWidth(), 500);
  EXPECT_EQ(form.MinHeight(), 300);
  // Left 10 plus width 100, unchanged at 96.
  EXPECT_EQ(built.Child->BoundsRect().right, 110);
  EXPECT_EQ(form.Left(), 100 + (1280 - form.Width()) / 2);
  EXPECT_EQ(form.Top(), 50 + (1024 - form.Height()) / 2);
}

TEST(UiScaleForm, At144EverythingGrowsByHalfAndTheClientAreaIsExact) {
  TBuiltForm built(601, 400, 500, 300, gui::poDesigned);
  // Passing the current width and height back moves the form without resizing it, so the client
  // size of 601 x 400 still holds.
  built.Form.SetBounds(30, 40, built.Form.Width(), built.Form.Height());
  ScaleFormFor(built.Form, 144, WideWork);
  gui::TForm& form = built.Form;
  EXPECT_EQ(form.ClientWidth(), 902);  // 601 * 1.5 = 901.5, rounded as MulDiv rounds
  EXPECT_EQ(form.ClientHeight(), 600);
  EXPECT_EQ(form.MinWidth(), 750);
  EXPECT_EQ(form.MinHeight(), 450);
  const RECT child = built.Child->BoundsRect();
  EXPECT_EQ(child.left, 15);
  EXPECT_EQ(child.top, 30);
  EXPECT_EQ(child.right - child.left, 150);
  EXPECT_EQ(child.bottom - child.top, 45);
  // 9 points at 144 PPI are 9 * 144 / 72 = 18 pixels; the minus sign means character height, not
  // cell height, as in LOGFONT.
  EXPECT_EQ(form.Font().Height(), -18);
  // A window placed in code stays where it was.
  EXPECT_EQ(form.Left(), 30);
  EXPECT_EQ(form.Top(), 40);
}

// The main window is 1210 x 760 (at least 1040 x 640): too big for a small work area, more so
// at 150 %.
TEST(UiScaleForm, AWindowLargerThanTheWorkAreaShrinksAndSoDoesItsMinimumSize) {
  struct TCase {
    int Ppi;
    RECT Work;
    int MinWidth, MinHeight;
  };
  // The minimum is scaled first and then limited to what fits. At 96 the width limit is 1024 - 24
  // = 1000, below 1040, while 640 fits. At 144 the minimum would be 1560 x 960: the width is cut
  // to 1280 - 36 = 1244, and 960 still fits in 1024 - 36 = 988. The last case is the second one
  // moved by 200 and 100.
  const TCase cases[] = {
      {96, {0, 0, 1024, 768}, 1000, 640},
      {144, {0, 0, 1280, 1024}, 1280 - 36, 960},
      {144, {200, 100, 1480, 1124}, 1280 - 36, 960},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ppi " << c.Ppi << ", work area left " << c.Work.left);
    TBuiltForm built(1210, 760, 1040, 640);
    ScaleFormFor(built.Form, c.Ppi, c.Work);
    gui::TForm& form = built.Form;
    // The gap for both sides together, so half of it lies on each side: 12 pixels at 96 PPI, 18 at
    // 144.
    const int margin = ScalePx(24, c.Ppi);
    const int workWidth = c.Work.right - c.Work.left;
    const int workHeight = c.Work.bottom - c.Work.top;
    EXPECT_EQ(form.Width(), workWidth - margin);
    EXPECT_EQ(form.Height(), workHeight - margin);
    EXPECT_EQ(form.MinWidth(), c.MinWidth);
    EXPECT_EQ(form.MinHeight(), c.MinHeight);
    EXPECT_EQ(form.Left(), c.Work.left + margin / 2);
    EXPECT_EQ(form.Top(), c.Work.top + margin / 2);
  }
}

// GetUiPpi reads HALVEXA_TEST_PPI once per process, so each value is tried in a child process
// that runs only the test below.
constexpr const char* ChildFlag = "HALVEXA_UI_TEST_CHILD_PPI";

// Does its work only in a process started by RunChild; in an ordinary run the flag is absent and
// the test skips itself. At 144 the expected values come out whole: 150 for ScalePx, a client area
// of 600 x 450 and a child width of 150.
TEST(UiScaleChild, ScaleFormUsesTheEffectivePpi) {
  const char* expected = std::getenv(ChildFlag);
  if (!expected) GTEST_SKIP() << "runs in a child process of UiScaleForm.TestPpiReachesEveryWindow";
  const int ppi = std::atoi(expected);
  ASSERT_EQ(GetUiPpi(), ppi);
  EXPECT_EQ(ScalePx(100), ppi * 100 / 96);
  TBuiltForm built(400, 300, 0, 0);
  ScaleForm(built.Form);
  EXPECT_EQ(built.Form.ClientWidth(), 400 * ppi / 96);
  EXPECT_EQ(built.Form.ClientHeight(), 300 * ppi / 96);
  EXPECT_EQ(built.Child->Width(), 100 * ppi / 96);
}

// Runs this executable once more with both variables set and returns its exit code, 0 when the
// child's tests passed. 0xFFFFFFFF means it did not start, 0xFFFFFFFE that it did not end within
// two minutes. The child inherits the environment at creation, so the variables are removed from
// this process straight afterwards.
DWORD RunChild(const wchar_t* testPpi, const wchar_t* expectedPpi) {
  wchar_t exe[MAX_PATH];
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // The path is quoted because it may contain spaces. The string must be writable, since
  // CreateProcessW may modify the command line it is given.
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=UiScaleChild.*";
  ::SetEnvironmentVariableW(L"HALVEXA_TEST_PPI", testPpi);
  ::SetEnvironmentVariableW(L"HALVEXA_UI_TEST_CHILD_PPI", expectedPpi);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process);
  ::SetEnvironmentVariableW(L"HALVEXA_TEST_PPI", nullptr);
  ::SetEnvironmentVariableW(L"HALVEXA_UI_TEST_CHILD_PPI", nullptr);
  if (!started) return 0xFFFFFFFF;
  // Stays in place when the wait fails or times out, and is then also the exit code given to the
  // terminated child.
  DWORD code = 0xFFFFFFFE;
  if (::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
    ::GetExitCodeProcess(process.hProcess, &code);
  else
    ::TerminateProcess(process.hProcess, code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

TEST(UiScaleForm, TestPpiReachesEveryWindow) {
  // The filter already keeps a child away from this test; the check makes sure that no child can
  // start further children.
  if (std::getenv(ChildFlag)) GTEST_SKIP();
  int screen = 0;
  {
    HDC dc = ::GetDC(nullptr);
    // The same floor of 96 that the effective PPI has, so that the expectation also holds on a
    // screen reporting less.
    screen = std::max(96, ::GetDeviceCaps(dc, LOGPIXELSY));
    ::ReleaseDC(nullptr, dc);
  }
  const std::wstring screenText = std::to_wstring(screen);
  EXPECT_EQ(RunChild(L"144", L"144"), 0u) << "HALVEXA_TEST_PPI=144";
  // 481 is just above the accepted range, so the child must fall back to the PPI of the screen.
  EXPECT_EQ(RunChild(L"481", screenText.c_str()), 0u) << "HALVEXA_TEST_PPI=481";
}

}  // namespace
}  // namespace hx
