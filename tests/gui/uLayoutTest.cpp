// The layout: aligned children take their edges in creation order, anchored ones keep their
// distances, and a resize lays everything out again.
#include <gtest/gtest.h>

#include "gui/uLayout.h"
#include "gui/uPanel.h"
#include "tests/gui/uGuiFixtures.h"

namespace hx::gui::test {
namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Bounds matter only for the size across the aligned edge: {0, 0, 50, 0} with alLeft is a strip 50
// wide, whose height comes from the layout.
TLayoutItem Aligned(TAlign align, RECT bounds, TSpacing margins = {}) {
  TLayoutItem item;
  item.Align = align;
  item.Bounds = bounds;
  item.Margins = margins;
  return item;
}

// The reference rectangle and the parent size belong together, since the distances to keep come
// from the pair. A right edge of 390 in a parent 400 wide means a gap of 10, so in a parent 500
// wide that edge goes to 490.
TLayoutItem Anchored(TAnchors anchors, RECT reference, SIZE parent) {
  TLayoutItem item;
  item.Anchors = anchors;
  item.Bounds = reference;
  item.AnchorRect = reference;
  item.AnchorParentSize = parent;
  return item;
}

// Expected[i] is the place of Items[i], in creation order and not in the order the layout handles
// them.
struct TLayoutCase {
  const char* Name;
  SIZE Client;
  TSpacing Padding;
  std::vector<TLayoutItem> Items;
  std::vector<RECT> Expected;
};

class LayoutRule : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(LayoutRule, PlacesEveryChild) {
  const TLayoutCase& c = GetParam();
  const std::vector<RECT> placed = ArrangeLayout(c.Client, c.Padding, c.Items);
  // A wrong count must stop the test here, because the loop indexes both lists.
  ASSERT_EQ(placed.size(), c.Expected.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    EXPECT_TRUE(SameRect(placed[i], c.Expected[i])) << "item " << i << ": " << Show(placed[i]) << " expected "
                                                    << Show(c.Expected[i]);
  }
}

// In MarginsAndPadding the padding leaves 12 to 288 across. The first right child takes 198 to 288
// and its left margin of 6 moves the edge to 192; the second takes 42 to 192 and leaves 36. The
// client child then runs from 12 + 16 = 28 to 36 - 8 = 28, a width of zero. In TooSmall the top
// child keeps its height of 40 in a parent 20 high. The free area then starts at 20, the margin
// moves the client child to 32, and its bottom is held at 32 too.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutRule,
    ::testing::Values(
        // Tops first, then bottoms, lefts, rights and the client, whatever the creation order.
        TLayoutCase{"EdgesInPassOrder",
                    {400, 300},
                    {},
                    {Aligned(alClient, {}), Aligned(alLeft, {0, 0, 50, 0}), Aligned(alBottom, {0, 0, 0, 30}),
                     Aligned(alTop, {0, 0, 0, 40}), Aligned(alRight, {0, 0, 60, 0})},
                    {{50, 40, 340, 270}, {0, 40, 50, 270}, {0, 270, 400, 300}, {0, 0, 400, 40}, {340, 40, 400, 270}}},
        // Of two bottom-aligned children the first created is the lower one.
        TLayoutCase{"FirstCreatedBottomIsLowest",
                    {200, 200},
                    {},
                    {Aligned(alBottom, {0, 0, 0, 50}), Aligned(alBottom, {0, 0, 0, 104}), Aligned(alBottom, {0, 0, 0, 5})},
                    {{0, 150, 200, 200}, {0, 46, 200, 150}, {0, 41, 200, 46}}},
        TLayoutCase{"MarginsAndPadding",
                    {300, 200},
                    {12, 10, 12, 10},
                    {Aligned(alRight, {0, 0, 90, 0}, {6, 0, 0, 0}), Aligned(alRight, {0, 0, 150, 0}, {6, 0, 0, 0}),
                     Aligned(alClient, {}, {16, 16, 8, 16})},
                    {{198, 10, 288, 190}, {42, 10, 192, 190}, {28, 26, 28, 174}}},
        TLayoutCase{"AnchorsKeepTheirDistances",
                    {500, 400},
                    {},
                    {Anchored(akRight | akBottom, {300, 250, 390, 280}, {400, 300}),
                     Anchored(akLeft | akTop | akRight, {10, 10, 390, 30}, {400, 300}),
                     Anchored(kAnchorsAll, {10, 40, 390, 290}, {400, 300}),
                     Anchored(akLeft | akBottom, {10, 250, 60, 280}, {400, 300})},
                    {{400, 350, 490, 380}, {10, 10, 490, 30}, {10, 40, 490, 390}, {10, 350, 60, 380}}},
        // A parent smaller than its children never produces negative sizes.
        TLayoutCase{"TooSmall",
                    {50, 20},
                    {},
                    {Aligned(alTop, {0, 0, 0, 40}), Aligned(alClient, {}, TSpacing::All(12))},
                    {{0, 0, 50, 40}, {12, 32, 38, 32}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two levels are checked at once: the form places top and body, and each of them has to place its
// own children when its size changes.
TEST(LayoutOnForm, ResizingTheWindowLaysOutAlignedAndAnchoredChildrenAgain) {
  TTestForm form(nullptr, 400, 300);
  auto* top = form.Make<TPanel>();
  top->SetAlign(alTop);
  top->SetHeight(66);
  auto* body = form.Make<TPanel>();
  body->SetAlign(alClient);
  body->SetMargins(TSpacing::All(12));
  auto* left = body->Make<TPanel>();
  left->SetAlign(alLeft);
  left->SetWidth(100);
  auto* rest = body->Make<TPanel>();
  rest->SetAlign(alClient);
  auto* button = top->Make<TPanel>();
  // The bounds are written against a width of 400, which top already has from its alignment.
  // Setting the anchors afterwards makes the right gap of 16 the distance to keep.
  button->SetBounds(400 - 16 - 82, 19, 82, 28);
  button->SetAnchors(akTop | akRight);
  auto* stretch = top->Make<TPanel>();
  // The width leaves a right gap of 110. With both sides anchored the width has to change: 280 in
  // a panel of 400 becomes 480 in one of 600.
  stretch->SetBounds(10, 23, 400 - 10 - 110, 20);
  stretch->SetAnchors(akLeft | akTop | akRight);

  form.SetClientSize(600, 500);
  EXPECT_EQ(top->Width(), 600);
  EXPECT_EQ(body->Left(), 12);
  EXPECT_EQ(body->Top(), 66 + 12);
  EXPECT_EQ(body->Width(), 600 - 24);
  // The new height of 500 loses 66 to top and 12 to each of the two margins, which leaves 410.
  EXPECT_EQ(body->Height(), 500 - 66 - 24);
  EXPECT_EQ(left->Height(), body->Height());
  EXPECT_EQ(rest->Left(), 100);
  EXPECT_EQ(rest->Width(), body->Width() - 100);
  EXPECT_EQ(button->Left(), 600 - 16 - 82);
  EXPECT_EQ(stretch->Width(), 600 - 10 - 110);
  // The windows follow the objects.
  RECT r;
  ::GetWindowRect(rest->Handle(), &r);
  // Only the width is compared, because GetWindowRect gives screen coordinates while the object's
  // position is relative to its parent.
  EXPECT_EQ(r.right - r.left, rest->Width());

  // Hiding an aligned child gives its strip back to the client child, with no layout call from the
  // test.
  left->Hide();
  EXPECT_EQ(rest->Left(), 0);
  EXPECT_EQ(rest->Width(), body->Width());
}

}  // namespace
}  // namespace hx::gui::test
