// Message boxes: the real box answers with the button pressed, and every box goes through the
// replaceable dialog functions with the application's title and the active window as owner.
#include <gtest/gtest.h>

#include "gui/uDialogs.h"
#include "gui/uTimer.h"
#include "tests/gui/uGuiFixtures.h"

namespace hx::gui::test {
namespace {

// The dialog functions block until their window closes, so the tests of real dialogs start a timer
// first, which finds the window by its title and posts the button's command to it. Another test
// captures the request instead of showing a box, and the last one checks the error for a program
// that cannot be started.
TEST(MessageBoxes, TheRealBoxReturnsTheButtonPressed) {
  Application().SetTitle("Halvexa test");
  TTestForm form;
  form.Show();
  TTimer press;
  press.SetInterval(50);
  HWND seenOwner = nullptr;
  press.OnTimer = [&] {
    if (HWND box = ::FindWindowW(L"#32770", L"Halvexa test")) {
      // Stopped at the first find, so the answer is posted once; until then each tick looks again.
      press.SetEnabled(false);
      // The owner has to be read while the box still exists.
      seenOwner = ::GetWindow(box, GW_OWNER);
      ::PostMessageW(box, WM_COMMAND, IDNO, 0);
    }
  };
  press.SetEnabled(true);
  EXPECT_EQ(MessageDlg("Delete 2 selected snapshot(s)?", mtConfirmation, mbYesNo), mrNo);
  EXPECT_EQ(seenOwner, form.Handle());
}

TEST(MessageBoxes, GoThroughTheReplaceableFunctionWithTitleAndOwner) {
  Application().SetTitle("Halvexa");
  TTestForm form;
  form.Show();
  // Answers mrYes while it lives and records the request, so no window appears.
  TMessageCapture boxes(mrYes);
  EXPECT_EQ(MessageDlg("Show the files in Explorer?", mtInformation, mbYesNo), mrYes);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].Caption, "Halvexa");
  EXPECT_EQ(boxes.Requests()[0].Owner, form.Handle());
  EXPECT_EQ(boxes.Requests()[0].Type, mtInformation);
}

TEST(FileDialogs, TheRealSaveDialogOpensWithItsTitleAndCancelGivesNothing) {
  TTestForm form;
  form.Show();
  TTimer cancel;
  cancel.SetInterval(100);
  bool found = false;
  cancel.OnTimer = [&] {
    if (HWND dialog = ::FindWindowW(nullptr, L"Create .reg files")) {
      cancel.SetEnabled(false);
      found = true;
      ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  };
  cancel.SetEnabled(true);
  TFileRequest request;
  request.Title = "Create .reg files";
  request.Filter = "Registry files (*.reg)|*.reg";
  request.DefaultExt = "reg";
  request.FileName = "Vendor - 2024-05-17 09-12";
  request.OverwritePrompt = true;
  // Cancelling is an ordinary outcome: no file name and no exception.
  EXPECT_EQ(SaveFile(request), std::nullopt);
  EXPECT_TRUE(found);
}

TEST(ShellOpen, AMissingProgramIsAClearError) {
  try {
    ShellOpen("C:\\no such folder\\no-such-program.exe");
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    // The message must name the program, so that the user can tell what is missing.
    EXPECT_NE(std::string(e.what()).find("no-such-program.exe"), std::string::npos);
  }
}

}  // namespace
}  // namespace hx::gui::test
