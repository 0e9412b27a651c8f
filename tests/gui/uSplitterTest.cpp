// The splitter resizes its neighbour live, within the minimum sizes on both sides.
#include <gtest/gtest.h>

#include "gui/uPanel.h"
#include "gui/uSplitter.h"
#include "tests/gui/uGuiFixtures.h"

namespace hx::gui::test {
namespace {

// Creation order matters: Card takes the edge first, so the splitter with the same alignment lands
// right beside it and finds it as its target.
struct TSplitForm : TTestForm {
  explicit TSplitForm(TAlign side) : TTestForm(nullptr, 800, 500) {
    Card = Make<TPanel>();
    Card->SetAlign(side);
    Card->SetBounds(0, 0, 290, 150);
    Splitter = Make<TSplitter>();
    Splitter->SetAlign(side);
    Splitter->SetBounds(0, 0, 6, 6);
    Splitter->SetMinSize(180);
    Rest = Make<TPanel>();
    Rest->SetAlign(alClient);
    Show();
  }
  // Points are relative to the splitter. SendMessage returns after the handler has run, so the
  // sizes can be checked right after a drag.
  void Drag(int fromX, int fromY, int toX, int toY) {
    ::SendMessageW(Splitter->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, fromY));
    ::SendMessageW(Splitter->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, toY));
    ::SendMessageW(Splitter->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(toX, toY));
  }
  TPanel* Card;
  TSplitter* Splitter;
  TPanel* Rest;
};

TEST(Splitter, ResizesTheControlBeforeItLiveAndKeepsBothMinimums) {
  TSplitForm form(alLeft);
  EXPECT_EQ(form.Splitter->Target(), form.Card);
  EXPECT_EQ(form.Splitter->Left(), 290);
  // From 2 to 52 is a move of 50, so 290 becomes 340.
  form.Drag(2, 10, 52, 10);
  EXPECT_EQ(form.Card->Width(), 340);
  EXPECT_EQ(form.Splitter->Left(), 340);
  EXPECT_EQ(form.Rest->Left(), 346);
  form.Drag(2, 10, -500, 10);
  EXPECT_EQ(form.Card->Width(), 180);
  // The far side stops the drag here: 800 - 6 - 180 = 614 is the widest Card may get.
  form.Drag(2, 10, 2000, 10);
  EXPECT_EQ(form.Rest->Width(), 180);
  EXPECT_EQ(form.Card->Width(), 800 - 6 - 180);
}

TEST(Splitter, AboveABottomPanelGrowsItWhenDraggedUp) {
  TSplitForm form(alBottom);
  EXPECT_EQ(form.Splitter->Top(), 500 - 150 - 6);
  // Moving up 40 pixels, from 2 to -38, grows a bottom panel from 150 to 190.
  form.Drag(10, 2, 10, -38);
  EXPECT_EQ(form.Card->Height(), 190);
  form.Drag(10, 2, 10, 300);
  EXPECT_EQ(form.Card->Height(), 180);
}

}  // namespace
}  // namespace hx::gui::test
