// The standard controls: tree check states, report lists (owner data, groups, ticks, drawing),
// labels, edits, pickers, the pop-up menu and the clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <oleacc.h>

#include "gui/uButtons.h"
#include "gui/uClipboard.h"
#include "gui/uComboBox.h"
#include "gui/uDatePicker.h"
#include "gui/uDropList.h"
#include "gui/uEdit.h"
#include "gui/uLabel.h"
#include "gui/uListView.h"
#include "gui/uPanel.h"
#include "gui/uPopupMenu.h"
#include "gui/uProgressBar.h"
#include "gui/uTimer.h"
#include "gui/uTreeView.h"
#include "tests/gui/uGuiFixtures.h"

namespace hx::gui::test {
namespace {

// These tests drive real windows: they build controls on a form, act on them with clicks, keys and
// window messages, then compare what the control's own methods report with what Windows reports
// for the same window. Event handlers are lambdas that write to locals of the test, and many are
// attached after the setup, so that the setup adds nothing to their counts. Posted input, timers
// and hook events arrive only while messages are pumped, so the order of pump and check matters.
// The accessibility tests read the same state through IAccessible, as an outside client would, and
// two of them hold that object beyond the life of the form.
UINT StateImage(const TTreeView& tree, const TTreeNode& node) {
  const auto state = ::SendMessageW(tree.Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node.Handle()),
                                    TVIS_STATEIMAGEMASK);
  // The image number sits in bits 12 to 15 of the state: 0x2000 & 0xF000, shifted right by 12,
  // gives 2. The tests expect 1 for unchecked, 2 for checked and 3 for partial.
  return static_cast<UINT>((state & TVIS_STATEIMAGEMASK) >> 12);
}

// The rectangle of a node's text (TVM_GETITEMRECT takes the item in the rectangle's place).
RECT TextRectOf(const TTreeView& tree, const TTreeNode& node) {
  // The rectangle is input and output at once: its first bytes carry the item handle in, and the
  // reply overwrites them. TRUE asks for the text alone instead of the whole row. The node must be
  // visible, with its parents expanded, or the message fills in no rectangle.
  RECT text{};
  const HTREEITEM item = node.Handle();
  std::memcpy(&text, &item, sizeof(item));
  ::SendMessageW(tree.Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
  return text;
}

// The middle of a node's check box, left of its text.
POINT CheckBoxOf(const TTreeView& tree, const TTreeNode& node) {
  const RECT text = TextRectOf(tree, node);
  // Measured from the text, so indentation at deeper levels needs no care: text starting at x = 60
  // between y = 16 and y = 32 gives the point (52, 24).
  return {text.left - 8, (text.top + text.bottom) / 2};
}

// Six nodes on three levels, all checked, expanded and shown, so that each test changes just the
// states it is about. From top to bottom they stand at index 0 to 5: Root, Registry, Hklm, Hkcr,
// Files, Drive.
struct TTreeForm : TTestForm {
  TTreeForm() {
    Tree = Make<TTreeView>();
    Tree->SetBounds(10, 10, 300, 250);
    Tree->SetCheckBoxes(true);
    Root = Tree->Add(nullptr, "My Computer");
    Registry = Tree->Add(Root, "Registry");
    // The number is the node's data, which Data() hands back; the first test reads 102 from this
    // node and 200 from Drive.
    Hklm = Tree->Add(Registry, "HKEY_LOCAL_MACHINE", 102);
    Hkcr = Tree->Add(Registry, "HKEY_CLASSES_ROOT", 100);
    Files = Tree->Add(Root, "Files");
    Drive = Tree->Add(Files, "C:\\", 200);
    for (TTreeNode* n : Tree->Nodes()) n->SetCheckState(csChecked);
    // The helpers that find a node's text and box need its row to be visible, which a collapsed
    // parent would prevent.
    Tree->ExpandAll();
    Show();
  }
  TTreeView* Tree;
  TTreeNode *Root, *Registry, *Hklm, *Hkcr, *Files, *Drive;
};

// States are set node by node and do not spread: Registry stays partial after its child is
// unchecked, and Root stays checked although nodes below it are not.
TEST(TreeView, ShowsThreeCheckStatesAndKeepsNodeDataInIndexOrder) {
  TTreeForm form;
  form.Registry->SetCheckState(csPartial);
  form.Hkcr->SetCheckState(csUnchecked);
  EXPECT_EQ(StateImage(*form.Tree, *form.Root), 2u);
  EXPECT_EQ(StateImage(*form.Tree, *form.Registry), 3u);
  EXPECT_EQ(StateImage(*form.Tree, *form.Hkcr), 1u);
  EXPECT_EQ(form.Registry->CheckState(), csPartial);
  // A parent comes before its children and a whole branch before the next sibling, so Hklm is at
  // index 2, and Drive, the last node of the last branch, at 5.
  const std::vector<TTreeNode*> order = form.Tree->Nodes();
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[2]->Text(), "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(order[2]->Data(), 102);
  EXPECT_EQ(order[5]->Data(), 200);
  // Levels count from zero at the root: My Computer is 0, Files 1 and the drive 2.
  EXPECT_EQ(order[5]->Level(), 2);
  EXPECT_TRUE(form.Registry->Expanded());
}

TEST(TreeView, AClickOnTheBoxOrTheSpaceKeyTogglesItAndTellsTheWindow) {
  TTreeForm form;
  std::vector<std::string> toggled;
  form.Tree->OnCheckClick = [&](TTreeNode& node) { toggled.push_back(node.Text()); };
  // Set after the handler is attached, yet the final list holds no entry for it: a state set in
  // code is not reported as a check click.
  form.Registry->SetCheckState(csPartial);

  const POINT box = CheckBoxOf(*form.Tree, *form.Hkcr);
  ClickAt(form.Tree->Handle(), box.x, box.y);
  EXPECT_EQ(form.Hkcr->CheckState(), csUnchecked);
  // A partial box becomes checked.
  const POINT partial = CheckBoxOf(*form.Tree, *form.Registry);
  ClickAt(form.Tree->Handle(), partial.x, partial.y);
  EXPECT_EQ(form.Registry->CheckState(), csChecked);
  // A click on the text selects without toggling.
  const RECT text = TextRectOf(*form.Tree, *form.Drive);
  ClickAt(form.Tree->Handle(), text.left + 5, (text.top + text.bottom) / 2);
  EXPECT_EQ(form.Drive->CheckState(), csChecked);

  // Space acts on the selected node. Selecting it here keeps this step independent of what the
  // click on the text did.
  form.Tree->SetSelected(form.Drive);
  PressKey(form.Tree->Handle(), VK_SPACE);
  EXPECT_EQ(form.Drive->CheckState(), csUnchecked);
  // Three toggles in the order they were made: the two boxes and the Space key. The click on the
  // text adds no entry, which would show here as a fourth name.
  EXPECT_EQ(toggled, (std::vector<std::string>{"HKEY_CLASSES_ROOT", "Registry", "C:\\"}));
}

// A selection made in code is reported like one made by the user, while emptying the tree is
// silent even though a node is selected at that moment.
TEST(TreeView, SelectionChangesAreReportedExceptWhileClearing) {
  TTreeForm form;
  std::vector<TTreeNode*> changes;
  form.Tree->OnChange = [&](TTreeNode* node) { changes.push_back(node); };
  form.Tree->SetSelected(form.Files);
  EXPECT_EQ(form.Tree->Selected(), form.Files);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], form.Files);
  // Files is still selected here. Without the silence, the handler could be called with nodes that
  // are on their way out while the tree is being emptied.
  form.Tree->Clear();
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(form.Tree->Count(), 0);
  EXPECT_EQ(form.Tree->Selected(), nullptr);
}

TEST(ListView, OwnerDataAsksOnlyForTheRowsItShows) {
  TTestForm form(nullptr, 500, 300);
  // The true makes this an owner data list: it stores no rows and gets each text from OnData when
  // it needs it.
  auto* list = form.Make<TListView>(true);
  list->SetBounds(0, 0, 500, 300);
  list->AddColumn("Item", 200);
  list->AddColumn("Value", 200);
  std::set<int> asked;
  // Sub 0 is the first column, so row 5 answers "row 5" there and "row 5 value" in the second
  // column.
  list->OnData = [&](int item, int sub) {
    asked.insert(item);
    return "row " + std::to_string(item) + (sub ? " value" : "");
  };
  form.Show();
  list->SetItemCount(1000000);
  ::UpdateWindow(list->Handle());
  EXPECT_EQ(list->ItemCount(), 1000000);
  EXPECT_EQ(list->ItemText(654321, 1), "row 654321 value");
  // Reading the text of row 654321 went through OnData as well and put that row into the set. It
  // has to go, or the limits below would measure this call instead of the painting.
  asked.erase(654321);
  EXPECT_FALSE(asked.empty());
  // The limit is loose on purpose of the row height, which depends on the system: a list 300
  // pixels high has room for far fewer than 60 rows of text.
  EXPECT_LT(asked.size(), 60u);
  // The set is ordered, so its last element is the highest row asked for; a small one shows that
  // the requests stayed near the top.
  EXPECT_LT(*asked.rbegin(), 60);
}

// The middle of a row's tick box, found by the list's own hit test (where the box sits depends
// on the system's metrics).
POINT TickBoxOf(const TListView& list, int item) {
  const RECT row = list.ItemRect(item);
  // Steps right pixel by pixel along the middle of the row until the control itself reports its
  // state icon, and gives up after 60 pixels.
  for (int x = row.left; x < row.left + 60; ++x) {
    LVHITTESTINFO hit{};
    hit.pt = {x, (row.top + row.bottom) / 2};
    // The returned index must match too: the flag for the state icon shares its bit with the one
    // for a point above the list, so the flag alone could mislead. The point found is the box's
    // left edge, and adding 5 moves it inside.
    if (::SendMessageW(list.Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == item &&
        (hit.flags & LVHT_ONITEMSTATEICON))
      return {x + 5, hit.pt.y};
  }
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded and the caller goes on with the point (0, 0).
  ADD_FAILURE() << "row " << item << " shows no tick box";
  return {0, 0};
}

// Asks the window by message instead of calling Checked(), so the tests compare what the control
// displays with what the owner holds. The result counts from one: 1 is an empty box, 2 a ticked
// one.
UINT ShownStateImage(const TListView& list, int item) {
  const auto state = ::SendMessageW(list.Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK);
  return static_cast<UINT>((state & LVIS_STATEIMAGEMASK) >> 12);
}

// The ticks live in the test's vector. The list reads them through OnGetChecked, writes them
// through OnSetChecked and reports changes through OnItemChecked, whether they come from the
// mouse, the keyboard or code.
TEST(ListView, OwnerDataTicksAreTheOwnersAndChangeByTheBoxBySpaceAndInCode) {
  TTestForm form(nullptr, 500, 300);
  auto* list = form.Make<TListView>(true);
  list->SetBounds(0, 0, 500, 300);
  list->SetCheckBoxes(true);
  list->SetMultiSelect(false);
  list->SetRowHeight(24);
  list->AddColumn("Name", 200);
  list->AddColumn("Value", 200);
  std::vector<char> ticks(100000, 0);
  ticks[3] = 1;
  std::vector<int> events;
  list->OnData = [](int item, int sub) { return "row " + std::to_string(item) + (sub ? " value" : ""); };
  // at() throws for an index outside the vector, so a request for a row that does not exist cannot
  // pass unnoticed.
  list->OnGetChecked = [&](int item) { return ticks.at(static_cast<std::size_t>(item)) != 0; };
  list->OnSetChecked = [&](int item, bool on) { ticks.at(static_cast<std::size_t>(item)) = on; };
  list->OnItemChecked = [&](int item) { events.push_back(item); };
  form.Show();
  list->SetItemCount(static_cast<int>(ticks.size()));
  ::UpdateWindow(list->Handle());

  // What the list shows comes from the owner.
  EXPECT_TRUE(list->Checked(3));
  EXPECT_FALSE(list->Checked(4));
  EXPECT_EQ(ShownStateImage(*list, 3), 2u);
  EXPECT_EQ(ShownStateImage(*list, 4), 1u);

  // A click on a box ticks and a second one unticks, even when the system calls it a double
  // click; the row's selection stays as it was. A click on the text only selects.
  const POINT box = TickBoxOf(*list, 5);
  ClickAt(list->Handle(), box.x, box.y);
  EXPECT_EQ(ticks[5], 1);
  EXPECT_EQ(ShownStateImage(*list, 5), 2u);
  // Still -1, so the click on the box ticked row 5 without selecting it.
  EXPECT_EQ(list->FirstSelected(), -1);
  ::PostMessageW(list->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  ::PostMessageW(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(box.x, box.y));
  // Windows sends a double-click message in place of the second button press. Both messages were
  // only posted, so they take effect here, and ticks[5] goes from 1 back to 0.
  Pump();
  EXPECT_EQ(ticks[5], 0);
  const RECT label = list->ItemRect(6, LVIR_LABEL);
  ClickAt(list->Handle(), label.left + 40, (label.top + label.bottom) / 2);
  EXPECT_EQ(ticks[6], 0);
  // The click on the label also puts the focus on row 6, which the Space keys further down rely
  // on.
  EXPECT_EQ(list->FirstSelected(), 6);
  // Row 5 appears twice, once for the tick and once for the untick; selecting row 6 reported
  // nothing.
  EXPECT_EQ(events, (std::vector<int>{5, 5}));

  // Space ticks the focused row, and again unticks it.
  PressKey(list->Handle(), VK_SPACE);
  EXPECT_EQ(ticks[6], 1);
  PressKey(list->Handle(), VK_SPACE);
  EXPECT_EQ(ticks[6], 0);
  EXPECT_EQ(events, (std::vector<int>{5, 5, 6, 6}));

  // In code, through the owner; setting what is already set is no change.
  list->SetChecked(99999, true);
  list->SetChecked(99999, true);
  // The valid rows are 0 to 99999. This one is just past the end and has to be ignored before it
  // reaches the owner, whose at() would throw.
  list->SetChecked(100000, true);
  EXPECT_EQ(ticks[99999], 1);
  EXPECT_TRUE(list->Checked(99999));
  // Three calls in code leave a single new entry: the first changed row 99999, the second found it
  // already ticked, and the third named no row.
  EXPECT_EQ(events, (std::vector<int>{5, 5, 6, 6, 99999}));
}

// An ordinary list, which keeps the texts, ticks and data itself. The indices returned by AddItem
// are used throughout to name the rows.
TEST(ListView, TicksMultipleSelectionAndItemData) {
  TTestForm form(nullptr, 500, 300);
  auto* list = form.Make<TListView>();
  list->SetBounds(0, 0, 500, 300);
  list->AddColumn("Name", 200);
  list->AddColumn("Computer", 100);
  list->SetCheckBoxes(true);
  list->SetMultiSelect(true);
  // The arguments are the first column's text, the texts of the columns after it, and the item's
  // data number, read back with ItemData.
  const int a = list->AddItem("Snapshot #1", {"ALPHA"}, 11);
  const int b = list->AddItem("Snapshot #2", {"ALPHA"}, 12);
  const int c = list->AddItem("Snapshot #3", {""}, 13);
  form.Show();
  EXPECT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->ItemText(b, 1), "ALPHA");
  EXPECT_EQ(list->ItemText(c, 1), "");
  EXPECT_EQ(list->ItemData(c), 13);

  std::vector<int> ticked;
  list->OnItemChecked = [&](int item) { ticked.push_back(item); };
  list->SetChecked(b, true);
  EXPECT_TRUE(list->Checked(b));
  EXPECT_FALSE(list->Checked(a));
  // One entry for one call: ticking in code is reported just like ticking by hand, and row a is
  // left alone.
  EXPECT_EQ(ticked, std::vector<int>{b});

  int selectionChanges = 0;
  list->OnSelectionChange = [&] { ++selectionChanges; };
  list->SetSelected(a, true);
  list->SetSelected(c, true);
  EXPECT_EQ(list->SelectedCount(), 2);
  // With multiple selection on, selecting c does not drop a. The rows come back in ascending
  // order, so the first selected one is a.
  EXPECT_EQ(list->SelectedItems(), (std::vector<int>{a, c}));
  EXPECT_EQ(list->FirstSelected(), a);
  // One change for each of the two calls. The count is taken before ClearSelection, so the test
  // does not fix how many changes clearing reports.
  EXPECT_EQ(selectionChanges, 2);
  list->ClearSelection();
  EXPECT_EQ(list->FirstSelected(), -1);
}

TEST(ListView, GroupsHaveHeadersAndHoldTheirItems) {
  TTestForm form(nullptr, 500, 300);
  auto* list = form.Make<TListView>();
  list->SetBounds(0, 0, 500, 300);
  list->AddColumn("Name", 200);
  list->AddGroup(0, "ALPHA");
  list->AddGroup(1, "UNKNOWN");
  list->SetGroupView(true);
  // The last argument is the id of the group the item belongs to, after the column texts and the
  // data: this item goes to group 0 and the next one to group 1.
  list->AddItem("Snapshot #1", {}, 0, 0);
  const int c = list->AddItem("Snapshot #3", {}, 0, 1);
  form.Show();
  // Checked ahead of the skip below, so that adding an item with a group id is tested even where
  // the list cannot show groups.
  EXPECT_EQ(list->ItemText(c), "Snapshot #3");
  // Wine's list view does not implement groups; Windows' does.
  if (!list->GroupView()) GTEST_SKIP() << "this list view has no group view";
  EXPECT_EQ(list->GroupCount(), 2);
  EXPECT_EQ(list->GroupHeader(1), "UNKNOWN");
  EXPECT_EQ(list->ItemGroup(c), 1);
  list->ClearGroups();
  // Clearing removes the groups; the test makes no claim about the items that were in them.
  EXPECT_EQ(list->GroupCount(), 0);
}

TEST(ListView, CellsAreDrawnWithTheColoursAndFontsTheWindowChooses) {
  TTestForm form(nullptr, 500, 200);
  auto* list = form.Make<TListView>();
  list->SetBounds(0, 0, 500, 200);
  list->SetRowHeight(24);
  list->AddColumn("Rating", 150);
  list->AddColumn("Key", 300);
  // Fifty rows are far more than fit into the list, so drawing rows that are out of view would
  // show in the recorded indices.
  for (int i = 0; i < 50; ++i) list->AddItem("Check first", {"HKLM\\Software\\Vendor" + std::to_string(i)});
  std::set<int> rows;
  int cells = 0;
  int after = 0;
  // Called for a row with a draw record passed by reference: what the handler writes into it is
  // its choice of colours and font.
  list->OnDrawItem = [&](TListDrawItem& draw) {
    rows.insert(draw.Item);
    draw.TextColor = clWhite;
  };
  // Called for the cells of both columns, the first included, which is why the cell count below is
  // twice the row count.
  list->OnDrawSubItem = [&](TListDrawItem& draw) {
    ++cells;
    if (draw.SubItem == 1) {
      TFont mono;
      mono.SetName("Consolas");
      draw.Font = mono;
      draw.TextColor = RgbHex(0x8A9A9E);
    }
  };
  list->OnAfterDrawItem = [&](TCanvas&, int) { ++after; };
  form.Show();
  ::RedrawWindow(list->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // This has to stop the test: taking the last element of an empty set, as the next check does, is
  // undefined.
  ASSERT_FALSE(rows.empty());
  // Only the rows that fit are drawn: 24 pixels each in a list under 200 pixels high.
  EXPECT_LE(*rows.rbegin(), 9);
  // Rows are kept in a set but cells are merely counted, so the equality also requires that each
  // row was painted once: 7 rows must give 14 cells, and a second pass would give 28.
  EXPECT_EQ(cells, static_cast<int>(rows.size()) * 2);
  EXPECT_EQ(after, static_cast<int>(rows.size()));
  // The image list sets the row height (Wine adds one pixel of padding).
  const RECT row = list->ItemRect(0);
  EXPECT_GE(row.bottom - row.top, 24);
  EXPECT_LE(row.bottom - row.top, 25);
}

// The first label follows its text, at first in width and, once it wraps, in height at a fixed
// width. The second has a fixed size and shows its full text as a hint.
TEST(Label, SizesToItsTextWrapsAndShowsItsHint) {
  TTestForm form;
  auto* panel = form.Make<TPanel>();
  panel->SetBounds(0, 0, 400, 300);
  auto* label = panel->Make<TLabel>();
  label->SetText("Short");
  const int shortWidth = label->Width();
  label->SetText("A considerably longer text for the same label");
  EXPECT_GT(label->Width(), shortWidth);
  // Taken while the text is still on one line, before wrapping is turned on, so it can serve as
  // the unit for the wrapped height.
  const int lineHeight = label->Height();
  label->SetWordWrap(true);
  label->SetWidth(80);
  label->SetText("A considerably longer text for the same label");
  // With wrapping on, the width that was set stays and the height grows instead: at 80 pixels this
  // text needs at least three lines.
  EXPECT_EQ(label->Width(), 80);
  EXPECT_GE(label->Height(), 3 * lineHeight);

  auto* status = panel->Make<TLabel>();
  status->SetAutoSize(false);
  status->SetBounds(16, 200, 120, 20);
  status->SetEllipsis(elPath);
  status->SetText("C:\\Users\\somebody\\Documents\\Halvexa\\Snapshots");
  // Auto size is off, so a path that is too long for 120 pixels leaves the width as it was set.
  EXPECT_EQ(status->Width(), 120);
  status->SetHint(status->Text());
  status->SetShowHint(true);
  form.Show();
  // A label has no window of its own, so its hint is registered with the panel's window and told
  // apart by the label's address. Size, window and id must be filled in before the query, and the
  // text needs a buffer to be copied to.
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = panel->Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(status);
  wchar_t text[200] = {};
  tool.lpszText = text;
  ASSERT_TRUE(::SendMessageW(form.Hints().Window(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
  // The tool covers the label's bounds within the panel: from 16 to 16 + 120 = 136.
  EXPECT_EQ(tool.rect.left, 16);
  EXPECT_EQ(tool.rect.right, 136);
  status->SetShowHint(false);
  // Zero tools in all: turning the hint off removes its registration, and the other label, which
  // was given no hint, had none.
  EXPECT_EQ(::SendMessageW(form.Hints().Window(), TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST(EditAndPickers, HintTextChangeEventsSelectionAndDates) {
  TTestForm form;
  auto* edit = form.Make<TEdit>();
  edit->SetTextHint("Search differences");
  // Read back from the native edit, which shows that the hint reached the window and is not merely
  // stored in the wrapper.
  wchar_t cue[64] = {};
  ::SendMessageW(edit->Handle(), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 64);
  EXPECT_STREQ(cue, L"Search differences");
  int changes = 0;
  edit->OnChange = [&] { ++changes; };
  edit->SetText("abc");
  // A text set in code counts as exactly one change. The combo box differs here: its SetItemIndex
  // is silent.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit->Text(), "abc");

  auto* combo = form.Make<TComboBox>();
  combo->SetTop(40);
  for (const char* item : {"All changes", "Added", "Removed", "Modified"}) combo->Add(item);
  // Adding items selects none of them; -1 stands for no selection, and the items count from zero.
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Item(3), "Modified");
  EXPECT_EQ(combo->Height(), 23);

  auto* date = form.Make<TDateTimePicker>();
  date->SetTop(80);
  const TDateTime today = Today();
  // A new picker starts at the current day.
  EXPECT_EQ(date->Date(), today);
  // 29 February exists just in leap years such as 2024, so a slip in the conversion of the day
  // would show.
  date->SetDate({2024, 2, 29, 0, 0, 0, 0});
  EXPECT_EQ(date->Date(), (TDateTime{2024, 2, 29, 0, 0, 0, 0}));

  // Both buttons have the same parent and so exclude each other: clicking the second one unchecks
  // the first without any code in the test.
  auto* full = form.Make<TRadioButton>();
  auto* selected = form.Make<TRadioButton>();
  full->SetChecked(true);
  int radioClicks = 0;
  selected->OnClick = [&] { ++radioClicks; };
  ::SendMessageW(selected->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(selected->Checked());
  EXPECT_FALSE(full->Checked());
  EXPECT_EQ(radioClicks, 1);

  auto* bar = form.Make<TProgressBar>();
  bar->SetMarquee(true);
  // The style bit is read from the window itself, since it is what makes the system draw the
  // moving bar.
  EXPECT_TRUE(::GetWindowLongPtrW(bar->Handle(), GWL_STYLE) & PBS_MARQUEE);
  // Marquee mode shows activity instead of a position, so it is turned off before a position is
  // set and read.
  bar->SetMarquee(false);
  bar->SetPosition(100);
  EXPECT_EQ(bar->Position(), 100);
}

// A drop-down list of the items at (10, 10) on the form, which is shown.
TComboBox* ShownComboOf(TTestForm& form, const std::vector<std::string>& items) {
  // The form is shown before the combo box is made, so the control is created on a visible window
  // and callers can send it keys and clicks at once.
  form.Show();
  auto* combo = form.Make<TComboBox>();
  combo->SetBounds(10, 10, 150, 23);
  for (const std::string& item : items) combo->Add(item);
  return combo;
}

// The drop-down list behaves as the system's: keys pick while it is shut and move a highlight
// while it is open, Enter or a click on a row picks, Escape or a click elsewhere does not.
TEST(DropDownList, PicksByKeyAndByItsListAsTheSystemOnesDo) {
  TTestForm form;
  TComboBox* combo = ShownComboOf(form, {"All changes", "Added", "Removed", "Modified"});
  int changes = 0;
  combo->OnChange = [&] { ++changes; };
  combo->SetFocus();
  Pump();
  const HWND h = combo->Handle();

  // Shut: each key picks, and each pick is a change; SetItemIndex is not one.
  const struct {
    unsigned Key;
    // The index expected after the key, each step starting from the one before. Down goes from -1
    // to 0, End to 3, Up to 2, Home to 0 and Right to 1. 'M' finds "Modified" at 3; 'A' searches
    // on from there, wraps round to "All changes" at 0, and pressed again moves on to "Added" at
    // 1.
    int Index;
  } keys[] = {{VK_DOWN, 0}, {VK_END, 3}, {VK_UP, 2}, {VK_HOME, 0}, {VK_RIGHT, 1}, {'M', 3}, {'A', 0}, {'A', 1}};
  int expectedChanges = 0;
  for (const auto& key : keys) {
    PressKey(h, key.Key);
    EXPECT_EQ(combo->ItemIndex(), key.Index) << key.Key;
    // The counter rises inside the check, so each key must cause exactly one change; the key is
    // printed to tell which step failed.
    EXPECT_EQ(changes, ++expectedChanges) << key.Key;
  }
  EXPECT_EQ(WindowText(h), "Added");
  // Moves the selection away from 0 without an event, so that the first Home has something to
  // change and the second has not.
  combo->SetItemIndex(2);
  PressKey(h, VK_HOME);
  PressKey(h, VK_HOME);
  EXPECT_EQ(changes, expectedChanges + 1) << "a second Home picks nothing new";
  expectedChanges = changes;

  // Open: the keys move the highlight only; Escape keeps the selection.
  PressKey(h, VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  // The highlight starts on the selected item. From there Down moves it to 1 and 'R' to "Removed"
  // at 2, while the selection stays at 0.
  EXPECT_EQ(combo->HighlightedItem(), 0);
  PressKey(h, VK_DOWN);
  PressKey(h, 'R');
  EXPECT_EQ(combo->HighlightedItem(), 2);
  EXPECT_EQ(combo->ItemIndex(), 0);
  PressKey(h, VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(changes, expectedChanges);

  // Alt+Down opens, Enter picks the highlighted item.
  {
    // Alt is held just for this block. If it were still down, the End and Enter that follow would
    // arrive as Alt combinations.
    THeldKeys alt({VK_MENU});
    PressKey(h, VK_DOWN);
  }
  ASSERT_TRUE(combo->DroppedDown());
  PressKey(h, VK_END);
  PressKey(h, VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 3);
  // One change for the whole visit: End moved the highlight without an event, and Enter made it
  // the selection.
  EXPECT_EQ(changes, ++expectedChanges);

  // A click opens it and a click on a row picks that row; a click elsewhere only closes it.
  ClickAt(h, 20, 10);
  ASSERT_TRUE(combo->DroppedDown());
  // The list is a top-level window and not a child of the form, so it is looked up by its class
  // name.
  const HWND list = ::FindWindowW(L"HxDropList", nullptr);
  ASSERT_NE(list, nullptr);
  // Three pixels from the top lies in the first row, so the click picks item 0.
  ClickAt(list, 20, 3);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(changes, ++expectedChanges);
  ClickAt(h, 20, 10);
  ASSERT_TRUE(combo->DroppedDown());
  // The combo box spans x = 10 to 160, so this point on the form is well clear of it and of the
  // list below it.
  ClickAt(form.Handle(), 300, 200);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(changes, expectedChanges);

  // Disabled, it neither opens nor picks.
  combo->SetEnabled(false);
  PressKey(h, VK_F4);
  PressKey(h, VK_DOWN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 0);
}

// A long list shows a page of rows and scrolls: by the wheel over the control or over the list,
// and to keep the highlighted row in view.
TEST(DropDownList, ALongListScrollsByTheWheelAndToTheHighlight) {
  TTestForm form;
  std::vector<std::string> items;
  for (int i = 0; i < 40; ++i) items.push_back("Snapshot " + std::to_string(i));
  TComboBox* combo = ShownComboOf(form, items);
  combo->SetItemIndex(0);
  combo->SetFocus();
  PressKey(combo->Handle(), VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->TopListItem(), 0);
  ::SendMessageW(combo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  // One notch towards the user, a negative delta in the high word of wParam, scrolls three rows: 0
  // to 3 here, and 3 to 6 with the message sent to the list window.
  EXPECT_EQ(combo->TopListItem(), 3);
  const HWND list = ::FindWindowW(L"HxDropList", nullptr);
  ASSERT_NE(list, nullptr);
  ::SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(combo->TopListItem(), 6);
  PressKey(combo->Handle(), VK_END);
  EXPECT_EQ(combo->HighlightedItem(), 39);
  // Showing the last item does not leave blank rows under it: the top row is chosen so that the
  // last page is full.
  EXPECT_EQ(combo->TopListItem(), 40 - TDropList::kMaxRows);
  PressKey(combo->Handle(), VK_HOME);
  EXPECT_EQ(combo->TopListItem(), 0);
  PressKey(combo->Handle(), VK_ESCAPE);
  // Neither scrolling nor moving the highlight touched the selection, and Escape leaves it at the
  // first item.
  EXPECT_EQ(combo->ItemIndex(), 0);
}

// An accessibility client finds a combo box with its name, the selected item as its value, its
// state, and a default action that opens and closes the list; one that keeps the object after the
// control is gone is told that it is disconnected.
TEST(DropDownList, TellsAccessibilityClientsWhatItIs) {
  // Held by pointer, so that the form can be destroyed in the middle of the test while the client
  // still has its object.
  auto form = std::make_unique<TTestForm>();
  TComboBox* combo = ShownComboOf(*form, {"All changes", "Added"});
  combo->SetItemIndex(1);
  combo->SetAccessibleName("Change");
  IAccessible* object = ClientObjectOf(combo->Handle());
  ASSERT_NE(object, nullptr);
  const VARIANT self = AccChild(CHILDID_SELF);
  VARIANT role{};
  ASSERT_EQ(object->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_COMBOBOX);
  EXPECT_EQ(AccText(*object, &IAccessible::get_accName, CHILDID_SELF), L"Change");
  EXPECT_EQ(AccText(*object, &IAccessible::get_accValue, CHILDID_SELF), L"Added");
  // The default action is named for what it would do next; the list is shut, so it is "Open".
  EXPECT_EQ(AccText(*object, &IAccessible::get_accDefaultAction, CHILDID_SELF), L"Open");
  VARIANT state{};
  ASSERT_EQ(object->get_accState(self, &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_COLLAPSED);
  EXPECT_EQ(object->accDoDefaultAction(self), S_OK);
  EXPECT_TRUE(combo->DroppedDown());
  ASSERT_EQ(object->get_accState(self, &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_EXPANDED);
  // The same call closes the list again, so the action is a toggle that depends on the current
  // state.
  object->accDoDefaultAction(self);
  EXPECT_FALSE(combo->DroppedDown());

  // The control goes first and the client's reference last. The object has to outlive its window
  // and answer with an error instead of reaching for a control that no longer exists.
  form.reset();
  EXPECT_EQ(object->get_accRole(self, &role), CO_E_OBJNOTCONNECTED);
  object->Release();
}

// The items are the combo box's children; while the list is open a client follows the highlight
// as the focus (the list never takes it) and finds each shown item on its row.
struct TWinEventLog {
  // Static, because a hook is a plain function that gets no pointer to a test's data. The events
  // therefore outlast a test and must be cleared before use.
  static inline std::vector<std::pair<DWORD, LONG>> Events;
  static void CALLBACK Hook(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD) {
    // Keeps the events about a window's client area, whose child number is the item, and drops
    // those about other parts such as the caret.
    if (object == OBJID_CLIENT) Events.emplace_back(event, child);
  }
};

// Child ids count from one because 0 is the control itself: the item at index 1 is child 2, and
// with three items child 4 is invalid.
TEST(DropDownList, GivesClientsItsItemsAndTheHighlightAsTheFocus) {
  TTestForm form;
  TComboBox* combo = ShownComboOf(form, {"All changes", "Added", "Removed"});
  combo->SetItemIndex(1);
  combo->SetFocus();
  IAccessible* object = ClientObjectOf(combo->Handle());
  ASSERT_NE(object, nullptr);
  const auto id = AccChild;
  const auto state = [&](LONG child) {
    VARIANT v{};
    object->get_accState(id(child), &v);
    return v.lVal;
  };
  long count = 0;
  ASSERT_EQ(object->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(AccText(*object, &IAccessible::get_accName, 3), L"Removed");
  VARIANT role{};
  ASSERT_EQ(object->get_accRole(id(1), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_LISTITEM);
  EXPECT_EQ(object->get_accRole(id(4), &role), E_INVALIDARG);
  // Shut: the selection is selected, and no item is on the screen.
  EXPECT_TRUE(state(2) & STATE_SYSTEM_SELECTED);
  EXPECT_FALSE(state(1) & STATE_SYSTEM_SELECTED);
  EXPECT_TRUE(state(2) & STATE_SYSTEM_INVISIBLE);
  VARIANT focus{};
  ASSERT_EQ(object->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.lVal, CHILDID_SELF);

  // Drops what may be left from before, so that a wait cannot be satisfied by an old event.
  TWinEventLog::Events.clear();
  const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, TWinEventLog::Hook,
                                               ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  // An out-of-context hook delivers its events through the message queue, some time after the key
  // press. The wait therefore pumps messages until the latest event is a focus change to the given
  // child.
  const auto focusedOn = [](LONG child) {
    return PumpUntil([child] {
      return !TWinEventLog::Events.empty() && TWinEventLog::Events.back() == std::pair<DWORD, LONG>(EVENT_OBJECT_FOCUS, child);
    });
  };
  // Open: the highlighted item has the focus, on its row of the list.
  PressKey(combo->Handle(), VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  // The list opens with the highlight on the selected item, index 1, which clients know as child
  // 2.
  EXPECT_TRUE(focusedOn(2));
  ASSERT_EQ(object->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.lVal, 2);
  EXPECT_TRUE(state(2) & STATE_SYSTEM_FOCUSED);
  EXPECT_FALSE(state(2) & STATE_SYSTEM_INVISIBLE);
  long left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(object->accLocation(&left, &top, &width, &height, id(2)), S_OK);
  RECT list{};
  ::GetWindowRect(::FindWindowW(L"HxDropList", nullptr), &list);
  // Both rectangles are in screen coordinates. The top must be strictly below the list's top,
  // since this is the second row.
  EXPECT_TRUE(left >= list.left && top > list.top && top + height < list.bottom && width > 0 && height > 0)
      << left << "," << top << " " << width << "x" << height;
  // The keys move it; closing gives it back to the control, whose value is then the pick.
  PressKey(combo->Handle(), VK_DOWN);
  EXPECT_TRUE(focusedOn(3));
  // While the list is open the selected state follows the highlight, although the combo box's own
  // ItemIndex changes only with Enter.
  EXPECT_TRUE(state(3) & STATE_SYSTEM_SELECTED);
  EXPECT_FALSE(state(2) & STATE_SYSTEM_SELECTED);
  PressKey(combo->Handle(), VK_RETURN);
  // The last focus event names the control itself, so a client is not left on an item that is no
  // longer on the screen.
  EXPECT_TRUE(focusedOn(CHILDID_SELF));
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_TRUE(state(3) & STATE_SYSTEM_INVISIBLE);
  ::UnhookWinEvent(hook);
  object->Release();
}

// Parts without a window of their own follow the child windows among the window's children: a
// label is read as text, a button can be pressed (after the client's call has returned), and a
// hidden part or one without a caption is not there.
TEST(WindowAccessible, TellsClientsOfThePartsWithoutAWindow) {
  auto form = std::make_unique<TTestForm>();
  // The edit has a window of its own and so comes first, as child 1, before the parts drawn by the
  // form.
  form->Make<TEdit>()->SetBounds(10, 10, 100, 22);
  auto* status = form->Make<TLabel>();
  status->SetCaption("Status");
  status->SetBounds(10, 50, 80, 17);
  auto* hidden = form->Make<TLabel>();
  hidden->SetCaption("Hidden");
  hidden->Hide();
  form->Make<TLabel>();
  // A label with the button role stands in for any clickable part without a window; role, caption
  // and OnClick are all it needs to be pressed by a client.
  auto* button = form->Make<TLabel>();
  button->SetAutoSize(false);
  button->SetCaption("Press me");
  button->SetAccessibleRole(arButton);
  button->SetBounds(120, 50, 80, 30);
  int presses = 0;
  button->OnClick = [&] { ++presses; };
  form->Show();
  Pump();

  IAccessible* object = ClientObjectOf(form->Handle());
  ASSERT_NE(object, nullptr);
  const auto id = AccChild;
  const auto text = [&](HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), LONG child) {
    return AccText(*object, get, child);
  };
  long count = 0;
  ASSERT_EQ(object->get_accChildCount(&count), S_OK);
  // The edit is child 1, "Status" 2 and "Press me" 3. The hidden label and the one without a
  // caption take no number, so there is no gap and child 4 is invalid.
  EXPECT_EQ(count, 3);
  VARIANT role{};
  ASSERT_EQ(object->get_accRole(id(2), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_STATICTEXT);
  EXPECT_EQ(text(&IAccessible::get_accName, 2), L"Status");
  ASSERT_EQ(object->get_accRole(id(3), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(text(&IAccessible::get_accName, 3), L"Press me");
  EXPECT_EQ(text(&IAccessible::get_accDefaultAction, 3), L"Press");
  EXPECT_EQ(object->get_accRole(id(4), &role), E_INVALIDARG);

  long left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(object->accLocation(&left, &top, &width, &height, id(3)), S_OK);
  // The button's bounds are relative to the form, while clients work in screen coordinates, so the
  // corner is converted before the comparison.
  const POINT origin = form->ClientToScreen({120, 50});
  EXPECT_EQ(std::vector<long>({left, top, width, height}), std::vector<long>({origin.x, origin.y, 80, 30}));
  VARIANT hit{};
  // 40 and 15 are half of the button's 80 by 30, so the point is its centre and must lead back to
  // child 3.
  ASSERT_EQ(object->accHitTest(origin.x + 40, origin.y + 15, &hit), S_OK);
  EXPECT_EQ(hit.lVal, 3);

  EXPECT_EQ(object->accDoDefaultAction(id(3)), S_OK);
  // The press is put off until messages are pumped, so a slow handler, or one that opens a dialog,
  // cannot hold up the client's call.
  EXPECT_EQ(presses, 0) << "pressed inside the client's call";
  EXPECT_TRUE(PumpUntil([&] { return presses == 1; }));
  button->SetEnabled(false);
  VARIANT state{};
  ASSERT_EQ(object->get_accState(id(3), &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_UNAVAILABLE);
  // A disabled button stays in the list with its unavailable state but offers no action, so the
  // call reports that there is none.
  EXPECT_EQ(object->accDoDefaultAction(id(3)), DISP_E_MEMBERNOTFOUND);

  form.reset();
  EXPECT_EQ(object->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  object->Release();
}

TEST(TimerAndMenu, TheTimerTicksAndTheMenuIsPreparedBeforeItOpens) {
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(10);
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);
  // Timer messages arrive only while messages are pumped. Waiting for three ticks shows that the
  // timer repeats and does not fire just once.
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  timer.SetEnabled(false);

  TTestForm form;
  form.Show();
  TPopupMenu menu;
  auto* ignore = menu.Add("Ignore this from now on...");
  int copies = 0;
  auto* copy = menu.Add("Copy item path", [&] { ++copies; });
  bool grayedWhileOpen = false;
  // Runs before the menu is displayed, so an item disabled here is already gray when the user sees
  // it.
  menu.OnPopup = [&] { ignore->SetEnabled(false); };
  // Popup does not return while the menu is open, so a timer, started beforehand, has to inspect
  // and close it from inside the menu's own message loop.
  TTimer close;
  close.SetInterval(50);
  close.OnTimer = [&] {
    close.SetEnabled(false);
    // OpenMenu gives a handle just while the menu is shown. The item is looked up by command id 1,
    // which belongs to the first entry, "Ignore this from now on...".
    if (HMENU open = menu.OpenMenu()) grayedWhileOpen = ::GetMenuState(open, 1, MF_BYCOMMAND) & MF_GRAYED;
    ::EndMenu();
  };
  close.SetEnabled(true);
  menu.Popup(200, 200, form.Handle());
  EXPECT_TRUE(grayedWhileOpen);
  EXPECT_FALSE(ignore->Enabled());
  EXPECT_TRUE(copy->Enabled());
  // Ending the menu is not a choice, so the handler of the copy item has not run.
  EXPECT_EQ(copies, 0);
}

TEST(WaitCursor, CoversEveryWindowWhileItLives) {
  TTestForm form;
  auto* edit = form.Make<TEdit>();
  form.Show();
  {
    // The cursor lasts as long as this object. The message sent inside the block asks the edit for
    // its cursor, where it would otherwise show its own; after the block the wait state must be
    // over.
    TWaitCursor wait;
    ::SendMessageW(edit->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(edit->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // System cursors are shared, so loading one again gives the same handle and the two can be
    // compared directly.
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
  }
  EXPECT_FALSE(Application().WaitCursorActive());
}

// The last letter takes the two UTF-8 bytes C3 A9, so text treated as plain ASCII on either way
// would not come back equal. The test replaces whatever the clipboard held.
TEST(Clipboard, HoldsTextBothWays) {
  SetClipboardText("HKEY_LOCAL_MACHINE\\Software\\Caf\xC3\xA9");
  EXPECT_EQ(ClipboardText(), "HKEY_LOCAL_MACHINE\\Software\\Caf\xC3\xA9");
}

}  // namespace
}  // namespace hx::gui::test
