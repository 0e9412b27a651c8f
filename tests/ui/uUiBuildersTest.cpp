/*
 * Checks the helpers that build cards and labels by creating real controls on a form that is never
 * shown, then reading back their properties. The expected sizes are exact pixels, so they depend
 * on how frames and fonts are scaled and rounded.
 */
#include <gtest/gtest.h>

#include "ui/uUiBuilders.h"
#include "gui/uForm.h"

namespace hx {
namespace {

TEST(UiBuilders, ACardIsOneWhitePanelWhoseOnePixelFrameLiesOutsideItsClientArea) {
  gui::TForm form;
  form.SetClientSize(400, 300);
  gui::TPanel* card = MakeCard(&form, {10, 20, 210, 120});
  EXPECT_EQ(card->Parent(), &form);
  const RECT outer = card->BoundsRect();
  EXPECT_EQ(outer.left, 10);
  EXPECT_EQ(outer.top, 20);
  EXPECT_EQ(outer.right, 210);
  EXPECT_EQ(outer.bottom, 120);
  EXPECT_EQ(card->Color(), clUiPanel);
  EXPECT_EQ(card->FrameColor(), clUiBorder);
  EXPECT_EQ(card->FrameWidth(), 1);
  // The card is 210 - 10 = 200 wide and 120 - 20 = 100 high; one frame pixel on each side leaves
  // 198 by 98.
  EXPECT_EQ(card->ClientWidth(), 198);
  EXPECT_EQ(card->ClientHeight(), 98);

  // What the card holds fills the inside of the frame, and the frame scales with the window.
  auto* inside = card->Make<gui::TPanel>();
  inside->SetAlign(gui::alClient);
  EXPECT_EQ(inside->Width(), 198);
  EXPECT_EQ(inside->Height(), 98);
  card->ChangeScale(144, 96);
  // Scaling by 144/96 makes the frame 1.5 pixels, rounded to 2. Both sides together take 4, and
  // the aligned child has to follow the smaller inside without being resized by hand.
  EXPECT_EQ(card->FrameWidth(), 2);
  EXPECT_EQ(card->ClientWidth(), card->Width() - 4);
  EXPECT_EQ(inside->Width(), card->Width() - 4);
  EXPECT_EQ(inside->Height(), card->Height() - 4);
}

TEST(UiBuilders, LabelsAreAutoSizedTransparentSegoeUi) {
  gui::TForm form;
  gui::TLabel* label = MakeLabel(&form, "Snapshots", 12, 34, 11, clUiTextSecondary, gui::fsBold);
  EXPECT_EQ(label->Caption(), "Snapshots");
  EXPECT_EQ(label->Left(), 12);
  EXPECT_EQ(label->Top(), 34);
  EXPECT_TRUE(label->AutoSize());
  EXPECT_TRUE(label->Transparent());
  EXPECT_GT(label->Width(), 40);
  EXPECT_EQ(label->Font().Name(), "Segoe UI");
  // Size 11 at 96 dots per inch is 11 * 96 / 72 = 14.67, rounded to 15. The minus sign makes
  // Windows take it as character height rather than cell height.
  EXPECT_EQ(label->Font().Height(), -15);
  EXPECT_EQ(label->Font().Style(), gui::fsBold);
  EXPECT_EQ(label->Font().Color(), clUiTextSecondary);

  // The tab style replaces the size and weight given to MakeLabel. Going from inactive to active
  // on one label shows that each call sets the weight and colour anew.
  SetTabLabelStyle(*label, false);
  EXPECT_EQ(label->Font().Height(), -13);
  EXPECT_EQ(label->Font().Style(), 0u);
  EXPECT_EQ(label->Font().Color(), clUiTextSecondary);
  SetTabLabelStyle(*label, true);
  EXPECT_EQ(label->Font().Style(), gui::fsBold);
  EXPECT_EQ(label->Font().Color(), clUiDarkTeal);
}

}  // namespace
}  // namespace hx
