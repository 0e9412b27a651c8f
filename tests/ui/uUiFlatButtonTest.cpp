/*
 * Drives TFlatButton with real window messages and checks its clicks, hover, keyboard handling,
 * modal result and colours. Mouse messages are sent straight to the button's own window, while
 * keys are posted and then pumped through the application's loop. The form is shared by the whole
 * suite, but the panel, the three buttons and their click counters belong to one test. Each
 * button's OnClick raises one counter, so a test can also see that the wrong button was not
 * clicked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ui/uUiFlatButton.h"
#include "ui/uUiPalette.h"
#include "gui/uApplication.h"
#include "gui/uForm.h"
#include "gui/uPanel.h"
#include "uUiTestSurface.h"

namespace hx {
namespace {

using test::TTestSurface;

// A shown window with a default button, a cancel button and a third one. Hiding a window costs
// Wine two seconds without a window manager, so the suite shares one window and each test
// gets its own panel of buttons on it.
class UiFlatButton : public testing::Test {
protected:
  static void SetUpTestSuite() {
    SharedForm = std::make_unique<gui::TForm>();
    SharedForm->SetClientSize(400, 100);
    SharedForm->Show();
  }
  // Destroys the window while the test run is still going, not during static destruction after
  // main.
  static void TearDownTestSuite() {
    SharedForm.reset();
  }

  UiFlatButton() : Form(*SharedForm), Host(std::make_unique<gui::TPanel>(SharedForm.get())) {
    Host->SetBounds(0, 0, 400, 100);
    Ok = Make(10, &OkClicks);
    Ok->SetDefault(true);
    Cancel = Make(120, &CancelClicks);
    Cancel->SetCancel(true);
    Cancel->SetStyle(fbsPlain);
    Other = Make(230, &OtherClicks);
    Other->SetStyle(fbsAccent);
    // Handles the messages left over from building the controls, so they cannot mix with those of
    // the test.
    gui::Application().ProcessMessages();
  }
  // The key state belongs to the thread and outlives the fixture, so a Ctrl left down would spoil
  // the Enter and Escape checks of later tests.
  ~UiFlatButton() override { SetCtrl(false); }

  // The handler keeps the pointer, so the counter has to live as long as the button can be
  // clicked.
  TFlatButton* Make(int left, int* clicks) {
    auto* button = Host->Make<TFlatButton>();
    button->SetBounds(left, 10, 96, 30);
    button->SetCaption("Button");
    button->OnClick = [clicks] { ++*clicks; };
    return button;
  }

  // x and y count from the button's own corner. With a size of 96 by 30, (10, 10) is inside and
  // (200, 10) outside.
  static void Mouse(TFlatButton& button, UINT message, int x, int y) {
    ::SendMessageW(button.Handle(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }
  // Keys go through the application's loop, as typed keys do.
  static void Key(HWND window, unsigned key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 0);
    gui::Application().ProcessMessages();
  }
  static void SetCtrl(bool down) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // The high bit, 0x80, marks a key as down. The other entries are written back as they were
    // read.
    keys[VK_CONTROL] = down ? 0x80 : 0;
    keys[VK_LCONTROL] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }

  static std::unique_ptr<gui::TForm> SharedForm;
  gui::TForm& Form;
  std::unique_ptr<gui::TPanel> Host;
  TFlatButton* Ok;
  TFlatButton* Cancel;
  TFlatButton* Other;
  int OkClicks = 0;
  int CancelClicks = 0;
  int OtherClicks = 0;
};

TEST_F(UiFlatButton, StartsAsATabStopOfItsDefaultSizeInTheHighlightStyle) {
  TFlatButton* fresh = Host->Make<TFlatButton>();
  EXPECT_EQ(fresh->Width(), 96);
  EXPECT_EQ(fresh->Height(), 30);
  EXPECT_TRUE(fresh->TabStop());
  EXPECT_EQ(fresh->Style(), fbsHighlight);
  EXPECT_EQ(fresh->Cursor(), gui::crHandPoint);
}

TEST_F(UiFlatButton, AMouseClickNeedsPressAndReleaseInsideWithoutLeavingInBetween) {
  Mouse(*Other, WM_LBUTTONDOWN, 10, 10);
  EXPECT_TRUE(Other->Pressed());
  EXPECT_TRUE(Other->Focused()) << "a press takes the focus";
  Mouse(*Other, WM_LBUTTONUP, 10, 10);
  EXPECT_FALSE(Other->Pressed());
  EXPECT_EQ(OtherClicks, 1);

  Mouse(*Other, WM_LBUTTONDOWN, 10, 10);
  Mouse(*Other, WM_LBUTTONUP, 200, 10);
  EXPECT_EQ(OtherClicks, 1) << "released outside";
  EXPECT_FALSE(Other->Pressed());

  Mouse(*Other, WM_LBUTTONDOWN, 10, 10);
  ::SendMessageW(Other->Handle(), WM_MOUSELEAVE, 0, 0);
  Mouse(*Other, WM_LBUTTONUP, 10, 10);
  EXPECT_EQ(OtherClicks, 1) << "the mouse left while pressed";

  // A double click is two clicks.
  Mouse(*Other, WM_LBUTTONDOWN, 10, 10);
  Mouse(*Other, WM_LBUTTONUP, 10, 10);
  // Windows sends WM_LBUTTONDBLCLK in place of the second button-down message, so it has to count
  // as a press. The total goes from 1 to 3.
  Mouse(*Other, WM_LBUTTONDBLCLK, 10, 10);
  Mouse(*Other, WM_LBUTTONUP, 10, 10);
  EXPECT_EQ(OtherClicks, 3);

  Other->SetEnabled(false);
  Mouse(*Other, WM_LBUTTONDOWN, 10, 10);
  Mouse(*Other, WM_LBUTTONUP, 10, 10);
  EXPECT_EQ(OtherClicks, 3) << "disabled";
}

TEST_F(UiFlatButton, HoverFollowsTheMouseOnlyWhileEnabled) {
  Mouse(*Other, WM_MOUSEMOVE, 5, 5);
  EXPECT_TRUE(Other->Hovered());
  // Disabling ends the hover at once, without waiting for a mouse message, and the move at (6, 6)
  // must not bring it back.
  Other->SetEnabled(false);
  EXPECT_FALSE(Other->Hovered());
  ::SendMessageW(Other->Handle(), WM_MOUSELEAVE, 0, 0);
  Mouse(*Other, WM_MOUSEMOVE, 6, 6);
  EXPECT_FALSE(Other->Hovered());
  Other->SetEnabled(true);
  ::SendMessageW(Other->Handle(), WM_MOUSELEAVE, 0, 0);
  Mouse(*Other, WM_MOUSEMOVE, 6, 6);
  EXPECT_TRUE(Other->Hovered());
  ::SendMessageW(Other->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(Other->Hovered());
}

TEST_F(UiFlatButton, SpaceAndEnterClickTheFocusedButton) {
  Other->SetFocus();
  ASSERT_TRUE(Other->Focused());
  // Just the key-down message is posted, so the click has to come from it and not from the
  // release.
  Key(Other->Handle(), VK_SPACE);
  EXPECT_EQ(OtherClicks, 1);
  Key(Other->Handle(), VK_RETURN);
  EXPECT_EQ(OtherClicks, 2);
  EXPECT_EQ(OkClicks, 0) << "the focused button keeps Enter from the default button";
  Key(Other->Handle(), 'A');
  EXPECT_EQ(OtherClicks, 2);
}

TEST_F(UiFlatButton, EnterAndEscapeReachTheDefaultAndCancelButtonsWithoutModifiers) {
  ::SetFocus(Form.Handle());
  Key(Form.Handle(), VK_RETURN);
  EXPECT_EQ(OkClicks, 1);
  EXPECT_EQ(CancelClicks, 0);
  Key(Form.Handle(), VK_ESCAPE);
  EXPECT_EQ(CancelClicks, 1);
  EXPECT_EQ(OkClicks, 1);

  SetCtrl(true);
  Key(Form.Handle(), VK_RETURN);
  Key(Form.Handle(), VK_ESCAPE);
  SetCtrl(false);
  EXPECT_EQ(OkClicks, 1) << "Ctrl+Enter";
  EXPECT_EQ(CancelClicks, 1) << "Ctrl+Escape";

  // Clicks must stay at 1 here: a default button that is disabled and a cancel button that is
  // hidden give up their keys.
  Ok->SetEnabled(false);
  Cancel->Hide();
  Key(Form.Handle(), VK_RETURN);
  Key(Form.Handle(), VK_ESCAPE);
  EXPECT_EQ(OkClicks, 1) << "disabled default button";
  EXPECT_EQ(CancelClicks, 1) << "hidden cancel button";
  EXPECT_EQ(OtherClicks, 0);
}

std::unique_ptr<gui::TForm> UiFlatButton::SharedForm;

// A timer callback gets no pointer of the caller's, so the open dialog is passed to GiveUp through
// this variable. It is null while no dialog is showing.
gui::TForm* ModalForm = nullptr;

void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD) {
  if (ModalForm) ModalForm->SetModalResult(gui::mrAbort);
}

TEST_F(UiFlatButton, ModalResultEndsAModalShowingAndOnClickStillRuns) {
  gui::TForm dialog(&Form);
  dialog.SetClientSize(200, 80);
  auto* button = dialog.Make<TFlatButton>();
  button->SetModalResult(gui::mrOk);
  gui::TModalResult seenInOnClick = gui::mrNone;
  int clicks = 0;
  button->OnClick = [&] {
    ++clicks;
    seenInOnClick = dialog.ModalResult();
  };
  ModalForm = &dialog;
  // Keeps a failure from hanging the run: after ten seconds the modal loop calls GiveUp, ShowModal
  // returns mrAbort and the check below fails. With no window given, Windows picks the timer's id,
  // so the returned value is needed to stop it.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10000, GiveUp);
  ::PostMessageW(button->Handle(), WM_KEYDOWN, VK_SPACE, 0);
  // Blocks until a modal result is set. The space key therefore had to be posted beforehand; it
  // waits in the queue for the modal loop.
  const gui::TModalResult result = dialog.ShowModal();
  ::KillTimer(nullptr, timer);
  ModalForm = nullptr;
  EXPECT_EQ(result, gui::mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(seenInOnClick, gui::mrOk) << "the result is set before OnClick runs";
  EXPECT_FALSE(dialog.Visible());
}

TEST_F(UiFlatButton, PaintsItsStyleColoursAndGreysOutWhenDisabled) {
  struct TCase {
    TFlatButtonStyle Style;
    bool Enabled, Hovered;
    TColor Fill, Border;
  };
  const TCase cases[] = {
      {fbsHighlight, true, false, clUiAmber, clUiAmber},
      {fbsHighlight, true, true, clUiAmberHot, clUiAmberHot},
      {fbsAccent, true, false, clUiDarkTeal, clUiDarkTeal},
      {fbsAccent, true, true, clUiDarkTealHot, clUiDarkTealHot},
      {fbsPlain, true, false, clUiPanel, clUiBorder},
      {fbsPlain, true, true, clUiTint, clUiBorder},
      {fbsAccent, false, false, clUiFillDisabled, clUiBorder},
  };
  // A colour of its own for the panel makes the button's cut-off corners recognisable.
  Host->SetColor(clUiWindow);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.Style << (c.Enabled ? "" : " disabled")
                                    << (c.Hovered ? " hovered" : ""));
    Other->SetStyle(c.Style);
    // The same button is used for each case. It is enabled and un-hovered first, because a
    // disabled button takes no hover, and gets the case's own enabled state last.
    Other->SetEnabled(true);
    ::SendMessageW(Other->Handle(), WM_MOUSELEAVE, 0, 0);
    if (c.Hovered) Mouse(*Other, WM_MOUSEMOVE, 3, 3);
    Other->SetEnabled(c.Enabled);
    TTestSurface surface(96, 30);
    ::SendMessageW(Other->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.Dc()), PRF_CLIENT);
    EXPECT_EQ(surface.Pixel(0, 0), clUiWindow) << "the corners show the parent's colour";
    // Wine's GDI+ puts a line on pixel centres one pixel further down and right than Windows,
    // which moves the bottom and right borders off the button: the top one is checked.
    EXPECT_TRUE(surface.AnyNear({48, 0, 49, 2}, c.Border));
    // Near the left end at mid-height, inside the border.
    EXPECT_EQ(surface.Pixel(6, 15), c.Fill);
  }
}

}  // namespace
}  // namespace hx
