// Forms: modal showing and its nested loop, the close query, default and cancel buttons, the tab
// order, border styles, sizes and scaling.
#include <gtest/gtest.h>

#include "gui/uButtons.h"
#include "gui/uEdit.h"
#include "gui/uLabel.h"
#include "gui/uPanel.h"
#include "gui/uTimer.h"
#include "tests/gui/uGuiFixtures.h"

namespace hx::gui::test {
namespace {

// Runs the action once from inside whatever message loop is running.
class TSoon {
public:
  // The lambda keeps a pointer to this object, so a TSoon must stay where it was built and live
  // until its action has run. Nothing happens until some message loop delivers the timer's tick.
  explicit TSoon(std::function<void()> action) : FAction(std::move(action)) {
    FTimer.SetInterval(20);
    FTimer.OnTimer = [this] {
      // The timer stops before the action runs because an action may open a modal loop of its own,
      // and a timer still enabled would fire again in there and repeat the action.
      FTimer.SetEnabled(false);
      FAction();
    };
    FTimer.SetEnabled(true);
  }

private:
  std::function<void()> FAction;
  // Declared after FAction, so it is destroyed first and the function it calls is still there
  // until then.
  TTimer FTimer;
};

TEST(FormModal, ReturnsTheResultOfTheButtonWithTheOwnerDisabledMeanwhile) {
  TTestForm owner;
  owner.Show();
  TTestForm dialog(&owner, 300, 120);
  auto* ok = dialog.Make<TButton>();
  ok->SetModalResult(mrOk);
  bool ownerEnabledDuring = true;
  bool clickedDuring = false;
  ok->OnClick = [&] { clickedDuring = true; };
  // ShowModal does not return until the dialog has a result, so the owner's disabled state has to
  // be read from inside its loop. The same action then clicks the button, which ends that loop;
  // without it the test would hang.
  TSoon soon([&] {
    ownerEnabledDuring = ::IsWindowEnabled(owner.Handle()) != FALSE;
    ::SendMessageW(ok->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(clickedDuring);
  EXPECT_TRUE(::IsWindowEnabled(owner.Handle()));
  EXPECT_FALSE(::IsWindowVisible(dialog.Handle()));
  EXPECT_FALSE(dialog.Modal());
}

// The action of openInner runs in the outer loop and blocks there in inner.ShowModal. The inner
// loop then runs finishInner, which ends the inner dialog, and the rest of openInner's action goes
// on to end the outer one.
TEST(FormModal, NestedModalWindowsEndInnermostFirst) {
  TTestForm owner;
  owner.Show();
  TTestForm outer(&owner);
  TTestForm inner(&outer);
  std::vector<std::string> order;
  TModalResult innerResult = mrNone;
  std::unique_ptr<TSoon> finishInner;
  TSoon openInner([&] {
    // Built only now, just before the inner loop starts, so that its tick arrives while the inner
    // dialog is modal and not before openInner has run.
    finishInner = std::make_unique<TSoon>([&] {
      EXPECT_FALSE(::IsWindowEnabled(outer.Handle()));
      order.push_back("inner closes");
      inner.SetModalResult(mrYes);
    });
    innerResult = inner.ShowModal();
    order.push_back("inner returned");
    // By the time the inner ShowModal returns, the outer window must accept input again, yet it is
    // still modal to its own owner until its result is set on the next lines.
    EXPECT_TRUE(outer.Modal());
    EXPECT_TRUE(::IsWindowEnabled(outer.Handle()));
    outer.SetModalResult(mrNo);
  });
  EXPECT_EQ(outer.ShowModal(), mrNo);
  EXPECT_EQ(innerResult, mrYes);
  EXPECT_EQ(order, (std::vector<std::string>{"inner closes", "inner returned"}));
}

TEST(FormModal, CloseQueryCanRefuseAndTheCloseBoxGivesCancel) {
  TTestForm dialog;
  int queries = 0;
  // The counter is raised before the comparison: the first query gives 1 >= 2, a refusal, and the
  // second gives 2 >= 2, which lets the dialog close with mrCancel.
  dialog.OnCloseQuery = [&](bool& canClose) { canClose = ++queries >= 2; };
  TSoon first([&] { ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0); });
  std::unique_ptr<TSoon> second;
  // A timer that starts a second timer puts an extra wait between the two WM_CLOSE messages, so
  // the refused one has been dealt with before the test looks whether the dialog is still visible.
  TSoon checkStillOpen([&] {
    second = std::make_unique<TSoon>([&] {
      EXPECT_TRUE(::IsWindowVisible(dialog.Handle()));
      ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    });
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(queries, 2);
}

TEST(FormModal, AnExceptionWhileShowingLeavesTheOtherWindowsUsable) {
  TTestForm owner;
  owner.Show();
  TTestForm dialog(&owner);
  // The handler throws in the middle of ShowModal, after the modal state may have been set up. The
  // exception has to reach the caller, and the owner must be enabled and the dialog hidden again,
  // or the program would be left with no usable window.
  dialog.OnShow = [] { throw std::runtime_error("no snapshot"); };
  EXPECT_THROW(dialog.ShowModal(), std::runtime_error);
  EXPECT_TRUE(::IsWindowEnabled(owner.Handle()));
  EXPECT_FALSE(::IsWindowVisible(dialog.Handle()));
  EXPECT_FALSE(dialog.Modal());
}

TEST(FormModal, ShowingAVisibleWindowModallyIsRefused) {
  TTestForm form;
  form.Show();
  EXPECT_THROW(form.ShowModal(), std::exception);
}

// A window with an edit, a multi-line memo, a default and a cancel button.
struct TDialogKeysForm : TTestForm {
  TDialogKeysForm() {
    Edit = Make<TEdit>();
    Edit->SetBounds(10, 10, 200, 24);
    Memo = Make<TMemo>(ssVertical);
    Memo->SetBounds(10, 40, 200, 80);
    OkButton = Make<TButton>();
    OkButton->SetBounds(10, 130, 80, 26);
    OkButton->SetDefault(true);
    // Counting clicks rather than setting a flag also catches a key that clicks the same button
    // twice.
    OkButton->OnClick = [this] { ++OkClicks; };
    CancelButton = Make<TButton>();
    CancelButton->SetBounds(100, 130, 80, 26);
    CancelButton->SetCancel(true);
    CancelButton->OnClick = [this] { ++CancelClicks; };
    Show();
  }
  TEdit* Edit;
  TMemo* Memo;
  TButton* OkButton;
  TButton* CancelButton;
  int OkClicks = 0;
  int CancelClicks = 0;
};

// One row of the table: the key, the modifiers held down with it, whether the memo or the edit
// receives it, and the number of clicks expected on each button.
struct TDialogKeyCase {
  const char* Name;
  unsigned Key;
  std::vector<unsigned> Held;
  bool InMemo;
  int OkClicks;
  int CancelClicks;
};

class FormDialogKeys : public ::testing::TestWithParam<TDialogKeyCase> {};

TEST_P(FormDialogKeys, ReachTheDefaultOrCancelButtonOnlyWhenNothingElseTakesThem) {
  const TDialogKeyCase& c = GetParam();
  TDialogKeysForm form;
  THeldKeys held(c.Held);
  PressKey(c.InMemo ? form.Memo->Handle() : form.Edit->Handle(), c.Key);
  EXPECT_EQ(form.OkClicks, c.OkClicks);
  EXPECT_EQ(form.CancelClicks, c.CancelClicks);
}

// Plain Enter and Escape in the single-line edit give one click each; with a modifier, or in the
// memo, neither button is clicked. The last argument makes Name part of the test's name, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, FormDialogKeys,
    ::testing::Values(TDialogKeyCase{"EnterInEdit", VK_RETURN, {}, false, 1, 0},
                      TDialogKeyCase{"EscapeInEdit", VK_ESCAPE, {}, false, 0, 1},
                      TDialogKeyCase{"CtrlEnter", VK_RETURN, {VK_CONTROL}, false, 0, 0},
                      TDialogKeyCase{"ShiftEnter", VK_RETURN, {VK_SHIFT}, false, 0, 0},
                      TDialogKeyCase{"AltEnter", VK_RETURN, {VK_MENU}, false, 0, 0},
                      TDialogKeyCase{"ShiftEscape", VK_ESCAPE, {VK_SHIFT}, false, 0, 0},
                      TDialogKeyCase{"EnterInMemo", VK_RETURN, {}, true, 0, 0},
                      TDialogKeyCase{"EscapeInMemo", VK_ESCAPE, {}, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FormDialogKeysMore, TheMemoKeepsEnterAsALineBreakAndAnOnKeyDownCanSwallowIt) {
  TDialogKeysForm form;
  form.Memo->SetText("a");
  ::SendMessageW(form.Memo->Handle(), EM_SETSEL, 1, 1);
  PressKey(form.Memo->Handle(), VK_RETURN);
  // The caret was set behind the single character, so the break follows it; with the caret at 0
  // the text would be "\r\na".
  EXPECT_EQ(form.Memo->Text(), "a\r\n");

  int searches = 0;
  form.Edit->OnKeyDown = [&](TKeyEvent& key) {
    if (key.Key == VK_RETURN) {
      // Setting the key to 0 marks it as used up, so the form must not pass Enter on to the
      // default button.
      key.Key = 0;
      ++searches;
    }
  };
  PressKey(form.Edit->Handle(), VK_RETURN);
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(form.OkClicks, 0);
}

TEST(FormDialogKeysMore, ADisabledOrHiddenDefaultButtonIsNotClicked) {
  TDialogKeysForm form;
  form.OkButton->SetEnabled(false);
  PressKey(form.Edit->Handle(), VK_RETURN);
  // Enabled again before it is hidden, so the second key press tests hiding alone.
  form.OkButton->SetEnabled(true);
  form.OkButton->Hide();
  PressKey(form.Edit->Handle(), VK_RETURN);
  EXPECT_EQ(form.OkClicks, 0);
}

// The order runs through the panel's two edits, goes on to the edit placed directly on the form
// and wraps round to the first. Shift+Tab takes the wrap backwards, from first to third.
TEST(FormTabOrder, TabAndShiftTabFollowCreationOrderOrTheOrderSet) {
  TTestForm form;
  auto* panel = form.Make<TPanel>();
  panel->SetBounds(0, 0, 300, 100);
  auto* first = panel->Make<TEdit>();
  auto* second = panel->Make<TEdit>();
  second->SetTop(30);
  auto* third = form.Make<TEdit>();
  third->SetTop(150);
  form.Show();
  first->SetFocus();
  PressKey(first->Handle(), VK_TAB);
  EXPECT_TRUE(second->Focused());
  PressKey(second->Handle(), VK_TAB);
  EXPECT_TRUE(third->Focused());
  PressKey(third->Handle(), VK_TAB);
  EXPECT_TRUE(first->Focused());
  {
    // The block ends the hold on Shift, because the Tab press after it has to be a plain one.
    THeldKeys shift({VK_SHIFT});
    PressKey(first->Handle(), VK_TAB);
  }
  EXPECT_TRUE(third->Focused());
  // Moves second in front of first inside the panel, so Tab from second now leads to first, where
  // it led to third before.
  second->SetTabOrder(0);
  second->SetFocus();
  PressKey(second->Handle(), VK_TAB);
  EXPECT_TRUE(first->Focused());
}

TEST(FormFrame, BorderStylesClientSizeMinimumSizeAndCaption) {
  TTestForm form;
  form.SetBorderStyle(bsDialog);
  form.SetSystemMenu(false);
  form.SetText("Working");
  form.SetClientSize(460, 132);
  const auto style = ::GetWindowLongPtrW(form.Handle(), GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_SYSMENU);
  EXPECT_EQ(form.ClientWidth(), 460);
  EXPECT_EQ(form.ClientHeight(), 132);
  EXPECT_EQ(WindowText(form.Handle()), "Working");

  form.SetBorderStyle(bsSizeable);
  form.SetSystemMenu(true);
  EXPECT_TRUE(::GetWindowLongPtrW(form.Handle(), GWL_STYLE) & WS_THICKFRAME);
  // The frame has changed, but the client width set under the dialog border must survive it.
  EXPECT_EQ(form.ClientWidth(), 460);
  // The client area is 460 wide at this point, so a minimum of 700 must also enlarge the window at
  // once, as the check of Width shows.
  form.SetMinSize(700, 500);
  MINMAXINFO info{};
  ::SendMessageW(form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 700);
  EXPECT_EQ(info.ptMinTrackSize.y, 500);
  EXPECT_GE(form.Width(), 700);
}

TEST(FormFrame, CentresOnTheOwnerWhenShown) {
  TTestForm owner(nullptr, 600, 400);
  owner.SetBounds(100, 80, 600, 400);
  owner.Show();
  TTestForm child(&owner, 200, 100);
  child.SetPosition(poOwnerFormCenter);
  child.Show();
  RECT o, c;
  ::GetWindowRect(owner.Handle(), &o);
  ::GetWindowRect(child.Handle(), &c);
  // Both sizes are read back from the windows, so frames are counted. An owner 600 wide at left
  // 100 and a child 200 wide would give 100 + (600 - 200) / 2 = 300.
  EXPECT_EQ(c.left, o.left + ((o.right - o.left) - (c.right - c.left)) / 2);
  EXPECT_EQ(c.top, o.top + ((o.bottom - o.top) - (c.bottom - c.top)) / 2);
}

TEST(FormScale, ScaleByScalesEveryMeasureOnce) {
  TTestForm form(nullptr, 400, 300);
  form.Font().SetSize(9);
  auto* panel = form.Make<TPanel>();
  panel->SetAlign(alTop);
  panel->SetHeight(40);
  panel->SetMargins(TSpacing::All(8));
  auto* label = panel->Make<TLabel>();
  label->SetAutoSize(false);
  label->SetBounds(10, 6, 100, 20);
  auto* button = form.Make<TButton>();
  button->SetBounds(300, 250, 90, 30);
  button->SetAnchors(akRight | akBottom);
  // A label that fits its text and has a font of its own grows with the font as it scales.
  auto* caption = form.Make<TLabel>();
  caption->Font().SetSize(9);
  caption->SetCaption("with");
  caption->SetBounds(260, 258, caption->Width(), caption->Height());
  caption->SetAnchors(akRight | akBottom);
  form.SetMinSize(300, 200);

  // The factor is 144 / 96 = 1.5, so the client area goes from 400 × 300 to 600 × 450. The button
  // must land at 300 × 1.5 = 450; if its right anchor also followed the 200 the form gained, it
  // would end up at 650.
  form.ScaleBy(144, 96);
  EXPECT_EQ(form.PixelsPerInch(), 144);
  EXPECT_EQ(form.ClientWidth(), 600);
  EXPECT_EQ(form.ClientHeight(), 450);
  // Nine points at 144 pixels per inch are 9 × 144 / 72 = 18 pixels; a negative height means
  // character height without the internal leading.
  EXPECT_EQ(form.Font().Height(), -18);
  EXPECT_EQ(label->Font().Height(), -18);
  EXPECT_EQ(panel->Height(), 60);
  EXPECT_EQ(panel->Top(), 12);
  // The margins of 8 become 12 on either side, which takes 24 off the client width.
  EXPECT_EQ(panel->Width(), 600 - 24);
  EXPECT_EQ(label->BoundsRect().left, 15);
  EXPECT_EQ(label->Width(), 150);
  EXPECT_EQ(button->Left(), 450);
  EXPECT_EQ(button->Width(), 135);
  EXPECT_EQ(form.MinWidth(), 450);
  EXPECT_EQ(caption->Left(), 390);
  EXPECT_EQ(caption->Top(), 387);
  // The anchors still hold at the new scale.
  form.SetClientSize(700, 500);
  // The form grew by 100 and 50 from 600 × 450, so the button moves from 450 to 550 and from 375
  // to 425, and the caption from 390 to 490 and from 387 to 437.
  EXPECT_EQ(button->Left(), 550);
  EXPECT_EQ(button->Top(), 425);
  EXPECT_EQ(caption->Left(), 490);
  EXPECT_EQ(caption->Top(), 437);
}

}  // namespace
}  // namespace hx::gui::test
