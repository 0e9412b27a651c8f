/*
 * Checks how TCommandButton draws and reacts to the mouse, by painting it into a test surface and
 * reading pixels back. The button lies at (20, 10) in a panel, so two coordinate systems are in
 * use: pixel checks count from the button's own corner, click positions from the panel's. Mouse
 * messages go to the panel's window, which has to pass them on to the button. The fixture is built
 * anew for each test, so Clicks starts at zero.
 */
#include <gtest/gtest.h>

#include "ui/uUiCommandButton.h"
#include "gui/uForm.h"
#include "gui/uPanel.h"
#include "uUiTestSurface.h"

namespace hx {
namespace {

using test::TTestSurface;

constexpr gui::TColor Red = gui::RgbHex(0xFF0000);
constexpr gui::TColor Green = gui::RgbHex(0x00FF00);
// At 96 PPI the icon is 32 pixels square at ((80 - 32) / 2, 6) and the caption starts at 42.
constexpr RECT IconArea = {24, 6, 56, 38};
constexpr RECT CaptionArea = {2, 42, 78, 72};

class UiCommandButton : public testing::Test {
protected:
  UiCommandButton() {
    Form.SetClientSize(300, 120);
    Panel = Form.Make<gui::TPanel>();
    Panel->SetBounds(0, 0, 300, 120);
    Button = Panel->Make<TCommandButton>();
    // Covers x 20 to 99 and y 10 to 83 of the panel, so a click at (60, 40) hits the button and
    // one at (150, 40) misses it.
    Button->SetBounds(20, 10, 80, 74);
    Button->SetCaption("Take Snapshot");
    Button->OnClick = [this] { ++Clicks; };
  }

  // The button alone, as its parent paints it.
  void Paint(TTestSurface& surface) { Button->PaintTo(surface.Canvas()); }

  void ClickAt(int x, int y) {
    ::SendMessageW(Panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(Panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  gui::TForm Form;
  gui::TPanel* Panel;
  TCommandButton* Button;
  int Clicks = 0;
};

TEST_F(UiCommandButton, StartsAsAnEightyBySeventyFourWhiteButton) {
  TCommandButton* fresh = Panel->Make<TCommandButton>();
  EXPECT_EQ(fresh->Width(), 80);
  EXPECT_EQ(fresh->Height(), 74);
  EXPECT_EQ(fresh->SurfaceColor(), clUiPanel);
  EXPECT_EQ(fresh->TextColor(), clUiText);
  EXPECT_EQ(fresh->Cursor(), gui::crHandPoint);
}

TEST_F(UiCommandButton, DrawsTheDisabledLookWhenThereIsOneAndTheNormalIconOtherwise) {
  struct TCase {
    const char* Icon;
    bool Enabled;
    gui::TColor Expected;  // the centre of the icon; white: no icon
  };
  // The colour tells which image was drawn: probe turns green when disabled, while small-only
  // stays red because the normal icon stands in.
  const TCase cases[] = {
      {"probe", true, Red},        {"probe", false, Green},
      {"small-only", true, Red},   {"small-only", false, Red},
      {"no-such-icon", true, clUiPanel}, {"no-such-icon", false, clUiPanel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Icon << (c.Enabled ? "" : " disabled"));
    Button->SetIconName(c.Icon);
    Button->SetEnabled(c.Enabled);
    // Starting from black shows that the button fills its own background: a pixel it left alone
    // would not be clUiPanel.
    TTestSurface surface(80, 74, gui::clBlack);
    Paint(surface);
    EXPECT_EQ(surface.Pixel(40, 22), c.Expected);
    // (24, 6) is the icon's first pixel and (23, 22) lies just left of it, so a shifted icon fails
    // here.
    EXPECT_EQ(surface.Pixel(24, 6), c.Expected);
    EXPECT_EQ(surface.Pixel(23, 22), clUiPanel);
    if (c.Expected == clUiPanel) {
      EXPECT_TRUE(surface.AllOf(IconArea, clUiPanel));
    }
    // The caption is there either way, in the disabled grey when disabled (its darkest pixels
    // are that colour; the rest are anti-aliased towards the background).
    EXPECT_GT(surface.CountOther(CaptionArea, clUiPanel), 30);
    EXPECT_TRUE(surface.AnyNear(CaptionArea, c.Enabled ? clUiText : clUiTextDisabled, 8));
    EXPECT_EQ(surface.AnyNear(CaptionArea, clUiText, 8), c.Enabled);
  }
}

TEST_F(UiCommandButton, TintsItsBackgroundWhenHoveredOrProminentAndEnabled) {
  struct TCase {
    bool Prominent, Hovered, Enabled;
    gui::TColor Background;
  };
  const TCase cases[] = {
      {false, false, true, clUiPanel}, {true, false, true, clUiTint},
      {false, true, true, clUiTintHot}, {true, true, true, clUiTintHot},
      {true, false, false, clUiPanel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Prominent ? "prominent " : "") << (c.Hovered ? "hovered " : "")
                                    << (c.Enabled ? "" : "disabled"));
    // One button serves all the cases, so the state of the last one is cleared first. The hover
    // has to start while the button is enabled, and SetEnabled comes last because disabling ends a
    // hover.
    Button->SetEnabled(true);
    Button->MouseLeave();
    Button->SetProminent(c.Prominent);
    if (c.Hovered) Button->MouseEnter();
    Button->SetEnabled(c.Enabled);
    EXPECT_EQ(Button->Hovered(), c.Hovered && c.Enabled);
    TTestSurface surface(80, 74, gui::clBlack);
    Paint(surface);
    // (10, 3) lies above the icon, which starts at y 6, so it shows bare background.
    EXPECT_EQ(surface.Pixel(10, 3), c.Background);
    EXPECT_EQ(surface.Pixel(0, 0), clUiPanel) << "the rounded tint leaves the corners";
  }
}

TEST_F(UiCommandButton, AClickOnItInItsParentRaisesOnClickOnlyWhileEnabled) {
  ClickAt(60, 40);
  EXPECT_EQ(Clicks, 1);
  ClickAt(150, 40);
  EXPECT_EQ(Clicks, 1) << "beside the button";
  ::SendMessageW(Panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(60, 40));
  EXPECT_TRUE(Button->Hovered());
  Button->SetEnabled(false);
  EXPECT_FALSE(Button->Hovered());
  ClickAt(60, 40);
  EXPECT_EQ(Clicks, 1) << "disabled";
}

}  // namespace
}  // namespace hx
