// The application object: the message hook, activation, the windows in activation order and the
// handler for exceptions that escape event handlers.
#include <gtest/gtest.h>

#include "gui/uButtons.h"
#include "gui/uEdit.h"
#include "model/uErrors.h"
#include "tests/gui/uGuiFixtures.h"

namespace hx::gui::test {
namespace {

// Puts the application's hook back when the test ends.
struct THookGuard {
  // The application object outlives each test, while the hooks capture local variables by
  // reference. A hook left in place would use them after they are gone.
  ~THookGuard() { Application().OnMessage = nullptr; }
};

TEST(ApplicationHook, SeesF1BeforeTheFocusedControlAndCanSwallowIt) {
  THookGuard guard;
  TTestForm form;
  auto* edit = form.Make<TEdit>();
  form.Show();
  std::vector<std::string> seen;
  edit->OnKeyDown = [&](TKeyEvent& key) {
    if (key.Key == VK_F1) seen.push_back("control");
  };
  // Read by the hook at each key press, so one hook covers both cases: false lets the key go on to
  // the control, true stops it there.
  bool swallow = false;
  Application().OnMessage = [&](MSG& message, bool& handled) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_F1) {
      seen.push_back("hook");
      handled = swallow;
    }
  };
  PressKey(edit->Handle(), VK_F1);
  EXPECT_EQ(seen, (std::vector<std::string>{"hook", "control"}));
  seen.clear();
  swallow = true;
  PressKey(edit->Handle(), VK_F1);
  EXPECT_EQ(seen, (std::vector<std::string>{"hook"}));
}

TEST(ApplicationHook, SeesKeysInsideAModalWindowsLoop) {
  THookGuard guard;
  TTestForm owner;
  owner.Show();
  TTestForm dialog(&owner);
  auto* edit = dialog.Make<TEdit>();
  int f1 = 0;
  // The hook is also what ends the dialog: it sets the modal result when F1 arrives. ShowModal
  // therefore returns mrOk only if the modal loop passes its messages through the hook.
  Application().OnMessage = [&](MSG& message, bool& handled) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_F1) {
      ++f1;
      handled = true;
      dialog.SetModalResult(mrOk);
    }
  };
  // ShowModal blocks, so the key has to be queued from inside it, once the dialog is being shown.
  dialog.OnShow = [&] {
    ::PostMessageW(edit->Handle(), WM_KEYDOWN, VK_F1, 1);
  };
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(f1, 1);
}

TEST(ApplicationWindows, AreListedMostRecentlyActivatedFirst) {
  TTestForm first;
  TTestForm second;
  first.Show();
  second.Show();
  Pump();
  // At least two, because other windows may be listed too; the order is checked at the front of
  // the list only.
  ASSERT_GE(Application().Forms().size(), 2u);
  EXPECT_EQ(Application().Forms()[0], &second);
  ::SetActiveWindow(first.Handle());
  Pump();
  EXPECT_EQ(Application().Forms()[0], &first);
  EXPECT_EQ(Application().Forms()[1], &second);
}

TEST(ApplicationActivation, IsReportedOnceEachTimeTheApplicationBecomesActiveAgain) {
  TTestForm form;
  form.Show();
  int activations = 0;
  // Registered after Show, so an activation caused by showing the form is not counted. The FALSE
  // that follows sets a known starting point, and the TRUE after it is a real change. The second
  // window's TRUE has no FALSE before it and adds nothing.
  const int id = Application().AddActivateHandler([&] { ++activations; });
  ::SendMessageW(form.Handle(), WM_ACTIVATEAPP, FALSE, 0);
  ::SendMessageW(form.Handle(), WM_ACTIVATEAPP, TRUE, 0);
  // Every window of the application hears of it; the handlers run once.
  TTestForm other;
  ::SendMessageW(other.Handle(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(activations, 1);
  ::SendMessageW(form.Handle(), WM_ACTIVATEAPP, FALSE, 0);
  ::SendMessageW(form.Handle(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(activations, 2);
  Application().RemoveActivateHandler(id);
  ::SendMessageW(form.Handle(), WM_ACTIVATEAPP, FALSE, 0);
  ::SendMessageW(form.Handle(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(activations, 2);
}

TEST(ApplicationErrors, AnExceptionInAHandlerBecomesAnErrorBoxAndTheProgramGoesOn) {
  // Records the requests instead of showing boxes, so nothing waits for a user.
  TMessageCapture boxes;
  TTestForm form;
  auto* button = form.Make<TButton>();
  int clicks = 0;
  button->OnClick = [&] {
    ++clicks;
    // BM_CLICK is sent and not posted, so the exception has to be caught and reported before
    // SendMessageW returns to the test.
    throw Exception("The ignore list could not be saved.");
  };
  form.Show();
  ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].Text, "The ignore list could not be saved.");
  EXPECT_EQ(boxes.Requests()[0].Type, mtError);
  EXPECT_EQ(boxes.Requests()[0].Buttons, mbOk);
  // The window still works.
  ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(boxes.Requests().size(), 2u);
}

TEST(ApplicationErrors, ACancellationIsNotAnErrorAndKeyHandlersAreCoveredToo) {
  TMessageCapture boxes;
  TTestForm form;
  auto* edit = form.Make<TEdit>();
  form.Show();
  // EScanCanceled is swallowed without a box.
  edit->OnKeyDown = [&](TKeyEvent&) { throw EScanCanceled("stopped"); };
  PressKey(edit->Handle(), 'A');
  EXPECT_TRUE(boxes.Requests().empty());
  // An exception from the standard library, not one of the program's own, is reported with its
  // what() text. The single box below belongs to this press, as the first one left none.
  edit->OnKeyDown = [&](TKeyEvent&) { throw std::runtime_error("plain failure"); };
  PressKey(edit->Handle(), 'A');
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_EQ(boxes.Requests()[0].Text, "plain failure");
}

}  // namespace
}  // namespace hx::gui::test
