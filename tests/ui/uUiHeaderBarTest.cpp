/*
 * Checks the layout, colours, hover and clicks of the header bar and its steps. Painting is also
 * what lays out the steps, so a test calls Paint before it asks for StepRect or aims the mouse,
 * and again after changing the width or the active step. The bar lies at the form's top left
 * corner, so bar and form coordinates are the same and mouse messages can go to the form's window.
 * Steps are numbered from 0 in the code, and -1 stands for no step.
 */
#include <gtest/gtest.h>

#include "ui/uUiHeaderBar.h"
#include "ui/uUiPalette.h"
#include "gui/uForm.h"
#include "uUiTestSurface.h"

namespace hx {
namespace {

using test::NearColor;
using test::TTestSurface;

class UiHeaderBar : public testing::Test {
protected:
  UiHeaderBar() {
    Form.SetClientSize(1300, 100);
    Bar = Form.Make<THeaderBar>();
    Bar->SetBounds(0, 0, 1210, Bar->Height());
    Bar->OnStepClick = [this](THeaderBar& sender) {
      ++StepClicks;
      ClickedInCallback = sender.ClickedStep();
    };
  }

  // Paints the bar into a surface of its size, which also lays out the steps.
  std::unique_ptr<TTestSurface> Paint() {
    auto surface = std::make_unique<TTestSurface>(Bar->Width(), Bar->Height());
    gui::TCanvas canvas(surface->Dc());
    Bar->PaintTo(canvas);
    return surface;
  }
  static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // The bar has no window: the mouse reaches it through the window it lies on, at its top left.
  void Send(UINT message, POINT p) {
    const HWND form = Form.Handle();
    // A release counts as a click only after a press, so the press is sent along:
    // Send(WM_LBUTTONUP, p) is a whole click at p.
    if (message == WM_LBUTTONUP) ::SendMessageW(form, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::SendMessageW(form, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }

  gui::TForm Form;
  THeaderBar* Bar;
  int StepClicks = 0;
  // Starts at -2 because -1 is a value the bar itself reports; -2 means the callback has not run.
  int ClickedInCallback = -2;
};

TEST_F(UiHeaderBar, StepsArePillsLaidOutFromTheRightEdge) {
  EXPECT_EQ(Bar->Height(), 66);
  EXPECT_EQ(Bar->ActiveStep(), 0);
  EXPECT_EQ(Bar->ClickedStep(), -1);
  auto surface = Paint();
  EXPECT_EQ(Bar->StepRect(3).right, 1210 - 18);
  for (int step = 0; step < THeaderBar::StepCount; ++step) {
    SCOPED_TRACE(step);
    const RECT r = Bar->StepRect(step);
    // The pill is 28 high and centred in the bar: (66 - 28) / 2 = 19.
    EXPECT_EQ(r.top, 19);
    EXPECT_EQ(r.bottom, 19 + 28);
    EXPECT_GT(r.right - r.left, 36 + 14 + 20) << "room for the number, the label and the ends";
    if (step < 3) {
      EXPECT_EQ(Bar->StepRect(step + 1).left - r.right, 22);
    }
  }
  EXPECT_GE(Bar->StepRect(0).left, 440);

  // The active step is amber; the others teal, with a lighter fill under the mouse.
  const auto fillAt = [&](int step) {
    const RECT r = Bar->StepRect(step);
    return surface->Pixel(r.right - 4, (r.top + r.bottom) / 2);
  };
  EXPECT_EQ(fillAt(0), clUiAmber);
  EXPECT_EQ(fillAt(1), RgbHex(0x31757B));
  EXPECT_EQ(fillAt(3), RgbHex(0x31757B));
  EXPECT_EQ(surface->Pixel(0, 0), clUiDarkTeal);
  EXPECT_EQ(surface->Pixel(1209, 0), clUiTeal);
  // The background runs from dark teal on the left to teal on the right. Halfway, at x 605, it
  // must be an even mix; y 2 is above the pills, which start at 19.
  EXPECT_TRUE(NearColor(surface->Pixel(605, 2), BlendColor(clUiDarkTeal, clUiTeal, 0.5), 1));

  // A bold label is wider: the active step's pill grows and the ones left of it move.
  const int regularWidth = Bar->StepRect(2).right - Bar->StepRect(2).left;
  Bar->SetActiveStep(2);
  surface = Paint();
  EXPECT_GT(Bar->StepRect(2).right - Bar->StepRect(2).left, regularWidth);
  EXPECT_EQ(fillAt(2), clUiAmber);
  EXPECT_EQ(fillAt(0), RgbHex(0x31757B));
}

TEST_F(UiHeaderBar, OnlySteps1_3And4AreHotAndClickable) {
  Paint();
  const POINT steps[4] = {Centre(Bar->StepRect(0)), Centre(Bar->StepRect(1)), Centre(Bar->StepRect(2)),
                          Centre(Bar->StepRect(3))};
  EXPECT_EQ(Bar->StepAt(steps[0].x, steps[0].y), 0);
  // Step 1, the second pill, is not clickable, so its centre gives -1 just like empty space.
  EXPECT_EQ(Bar->StepAt(steps[1].x, steps[1].y), -1);
  EXPECT_EQ(Bar->StepAt(steps[2].x, steps[2].y), 2);
  EXPECT_EQ(Bar->StepAt(steps[3].x, steps[3].y), 3);

  Send(WM_MOUSEMOVE, steps[3]);
  EXPECT_EQ(Bar->HotStep(), 3);
  EXPECT_EQ(Bar->Cursor(), gui::crHandPoint);
  auto surface = Paint();
  const RECT hot = Bar->StepRect(3);
  EXPECT_EQ(surface->Pixel(hot.right - 4, steps[3].y), RgbHex(0x4D898E));
  Send(WM_MOUSEMOVE, steps[1]);
  EXPECT_EQ(Bar->HotStep(), -1);
  EXPECT_EQ(Bar->Cursor(), gui::crDefault);
  Send(WM_MOUSEMOVE, steps[2]);
  ::SendMessageW(Form.Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Bar->HotStep(), -1);

  Send(WM_LBUTTONUP, steps[2]);
  EXPECT_EQ(Bar->ClickedStep(), 2);
  EXPECT_EQ(StepClicks, 1);
  EXPECT_EQ(ClickedInCallback, 2);
  // A click that hits no clickable step resets ClickedStep to -1 but does not raise OnStepClick,
  // so the count stays at 1.
  Send(WM_LBUTTONUP, steps[1]);
  EXPECT_EQ(Bar->ClickedStep(), -1);
  Send(WM_LBUTTONUP, {5, 5});
  EXPECT_EQ(Bar->ClickedStep(), -1);
  EXPECT_EQ(StepClicks, 1);
  Send(WM_LBUTTONUP, steps[0]);
  EXPECT_EQ(Bar->ClickedStep(), 0);
  EXPECT_EQ(StepClicks, 2);
}

TEST_F(UiHeaderBar, ATooNarrowBarDrawsNoStepsAndIgnoresClicks) {
  Paint();
  const POINT wideStep3 = Centre(Bar->StepRect(3));
  Bar->SetBounds(0, 0, 900, Bar->Height());
  auto surface = Paint();
  for (int step = 0; step < THeaderBar::StepCount; ++step) {
    const RECT r = Bar->StepRect(step);
    EXPECT_TRUE(::IsRectEmpty(&r)) << step;
  }
  EXPECT_EQ(surface->CountOf({440, 0, 900, 66}, clUiAmber), 0) << "no active step is drawn";
  // Keeps step 3's distance from the right edge. A centre at x 1150 in the wide bar is 60 from the
  // edge and becomes 840 here, where the step would be if it were still laid out.
  const POINT p = {900 - (1210 - wideStep3.x), wideStep3.y};
  Send(WM_MOUSEMOVE, p);
  EXPECT_EQ(Bar->HotStep(), -1);
  Send(WM_LBUTTONUP, p);
  EXPECT_EQ(Bar->ClickedStep(), -1);
  EXPECT_EQ(StepClicks, 0);
}

}  // namespace
}  // namespace hx
