#include <gtest/gtest.h>

#include "ui/uUiBuilders.h"
#include "gui/uForm.h"

namespace hx {
namespace {

TEST(UiBuilders, ACardIsAWhitePanelInsideAOnePixelBorder) {
  gui::TForm form;
  form.SetClientSize(400, 300);
  gui::TPanel* card = MakeCard(&form, {10, 20, 210, 120});
  auto* border = card->Parent();
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->Parent(), &form);
  const RECT outer = border->BoundsRect();
  EXPECT_EQ(outer.left, 10);
  EXPECT_EQ(outer.top, 20);
  EXPECT_EQ(outer.right, 210);
  EXPECT_EQ(outer.bottom, 120);
  EXPECT_EQ(border->Color(), clUiBorder);
  const RECT inner = card->BoundsRect();
  EXPECT_EQ(inner.left, 1);
  EXPECT_EQ(inner.top, 1);
  EXPECT_EQ(inner.right, 199);
  EXPECT_EQ(inner.bottom, 99);
  EXPECT_EQ(card->Color(), clUiPanel);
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
  EXPECT_EQ(label->Font().Height(), -15);
  EXPECT_EQ(label->Font().Style(), gui::fsBold);
  EXPECT_EQ(label->Font().Color(), clUiTextSecondary);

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
