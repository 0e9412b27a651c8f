// The Compare window driven as a user drives it: clicks on its controls, rows and tree nodes,
// typed search texts, keys, the pop-up menu and the ignore dialog, on comparisons of snapshot
// files written by the real builder.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compare/uCompareModel.h"
#include "compare/uIgnoreList.h"
#include "compare/uNoiseFilter.h"
#include "model/uUtil.h"
#include "compare/window/uCompare.h"
#include "compare/window/uIgnoreDialog.h"
#include "gui/uApplication.h"
#include "gui/uClipboard.h"
#include "gui/uTimer.h"
#include "model/uUtil.h"
#include "platform/uPlatform.h"
#include "platform/uUnicode.h"
#include "tests/compare/uCompareFixture.h"
#include "tests/gui/uGuiFixtures.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"
#include "tests/support/uWhenShown.h"

namespace hx {
namespace {

using hx::test::TWhenShown;

using gui::test::ClickAt;
using gui::test::PressKey;
using gui::test::Pump;
using gui::test::PumpUntil;
using test::Plus;
using test::TShape;

// The common ground of both sides: a short chain of registry keys with one value, and two folders.
// Tests add their own entries to one or both sides, so just those entries turn up as changes.
const TShape kBase{{{"HKEY_LOCAL_MACHINE", {}},
                    {"HKEY_LOCAL_MACHINE\\SOFTWARE", {}},
                    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", {{"Path", test::kRegSz, "C:\\Vendor"}}}},
                   {{"C:\\", true, 0, 0, 0x10}, {"C:\\Data", true, 0, 0, 0x10}},
                   {}};

// Expected counts use the system's own separator, so the texts match under any regional setting.
std::string Count(int64_t n) { return FormatCount(n, System().ThousandSeparator()); }

// Each test opens one window on a comparison of two shapes and then reads the result back from its
// controls. The form works on pointers to the two descriptions and on a path in the temporary
// folder, which is why FForm is the last member: it is destroyed first.
class CompareWindow : public ::testing::Test {
protected:
  CompareWindow() {
    FMetaA.Name = "Before";
    FMetaB.Name = "After";
  }

  // Compares the two shapes, hands the rows to a new form and returns once the form reports that
  // it has loaded them. The reference is valid until the next call, which replaces the form. A
  // positive AMaxRows cuts the comparison short, as the truncation test does with 10.
  TfrmCompare& Open(const TShape& AOlder, const TShape& ANewer, int32_t AMaxRows = 0) {
    bool truncated = false;
    TDiffRowList rows = test::CompareShapes(FTemp.Path(), AOlder, ANewer, IgnoreList(), AMaxRows, &truncated);
    FForm = std::make_unique<TfrmCompare>(nullptr, IgnoreList());
    FForm->SetSnapshotA(&FMetaA);
    FForm->SetSnapshotB(&FMetaB);
    FForm->SetComparison(std::move(rows), truncated);
    FForm->SetLocalDrives({"C:\\", "E:\\"});
    FForm->Show();
    EXPECT_TRUE(PumpUntil([&] { return FForm->Loaded(); }));
    return *FForm;
  }
  // The comparison and the form must both get this same path, or patterns added in the window
  // would land in another list than the one the rows were classified by.
  std::string IgnoreList() const { return FTemp / "ignore-list.txt"; }

  // Looks for the bare caption, without the indent that Captions puts in front. A missing node is
  // recorded as a test failure.
  static gui::TTreeNode* Node(TfrmCompare& AForm, std::string_view ACaption) {
    for (gui::TTreeNode* node : AForm.Tree().Nodes())
      if (node->Text() == ACaption) return node;
    ADD_FAILURE() << "no tree node " << ACaption;
    return nullptr;
  }
  // Puts one space per level before each caption, so a flat list also checks the nesting: " C:\"
  // is a child of "Files".
  static std::vector<std::string> Captions(TfrmCompare& AForm) {
    std::vector<std::string> captions;
    for (gui::TTreeNode* node : AForm.Tree().Nodes()) captions.push_back(std::string(node->Level(), ' ') + node->Text());
    return captions;
  }
  // TRUE asks for the rectangle of the label alone, so the middle of it is on the text and not on
  // the indent or the expand button. The message fails for an item inside a collapsed parent, and
  // the assertion reports that.
  static void ClickNode(TfrmCompare& AForm, gui::TTreeNode* ANode) {
    RECT rect{};
    HTREEITEM item = ANode->Handle();
    std::memcpy(&rect, &item, sizeof item);  // TVM_GETITEMRECT takes the item in the rectangle
    ASSERT_TRUE(::SendMessageW(AForm.Tree().Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));
    ClickAt(AForm.Tree().Handle(), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  // Grid rows count from the headings at 0, so the first change is row 1.
  static void ClickRow(TfrmCompare& AForm, int AGridRow) {
    const RECT cell = AForm.Grid().CellRect(0, AGridRow);
    ClickAt(AForm.Grid().Handle(), cell.left + 10, (cell.top + cell.bottom) / 2);
  }
  static void RightPressRow(TfrmCompare& AForm, int AGridRow) {
    // The press alone: the release would open the real menu, which waits for a user.
    const RECT cell = AForm.Grid().CellRect(1, AGridRow);
    ::PostMessageW(AForm.Grid().Handle(), WM_RBUTTONDOWN, MK_RBUTTON,
                   MAKELPARAM(cell.left + 10, (cell.top + cell.bottom) / 2));
    Pump();
  }
  // Six pixels from the left edge is on the box itself; each click toggles it.
  static void ClickCheck(gui::TCheckBox& ABox) { ClickAt(ABox.Handle(), 6, ABox.Height() / 2); }
  // Windows sends no selection notice when a program sets the index of a drop-down, so the handler
  // has to be called here for the filter to take effect.
  static void ChooseKind(TfrmCompare& AForm, int AIndex) {
    AForm.ChangeFilter().SetItemIndex(AIndex);
    AForm.ChangeFilter().OnChange();  // what the drop-down raises when the user picks
  }
  // The view holds indexes into the row store, in display order, for the rows that pass the
  // filters; the paths are looked up in the store.
  std::vector<std::string> VisibleItems() const {
    std::vector<std::string> items;
    for (uint32_t row : FForm->View().Visible()) items.emplace_back(FForm->Rows().Item(row));
    return items;
  }
  // Goes from grid row to store row to item path. A negative store row means that the grid row
  // shows no change, and gives an empty string.
  std::string SelectedItem() const {
    const int64_t row = FForm->RowOfGridRow(FForm->Grid().Row());
    return row < 0 ? std::string() : std::string(FForm->Rows().Item(static_cast<std::size_t>(row)));
  }

  test::TTempFolder FTemp;
  TSnapshotMeta FMetaA, FMetaB;
  std::unique_ptr<TfrmCompare> FForm;
};

TEST_F(CompareWindow, NoDifferences) {
  // Set up before the window opens, so that a message box raised while it is being shown is caught
  // as well.
  gui::test::TMessageCapture messages;
  TfrmCompare& form = Open(kBase, kBase);
  EXPECT_EQ(form.Caption(), "Changes from Before to After");
  EXPECT_EQ(form.Tree().Count(), 0);
  EXPECT_EQ(form.CountLabel().Caption(), "0 changes");
  EXPECT_EQ(form.CountLabel().Hint(), "0 changes");
  EXPECT_EQ(form.HiddenLabel().Caption(), "No background changes found.");
  EXPECT_EQ(form.DetailMemo().Text(), "No differences were found between these snapshots.");
  EXPECT_EQ(form.Grid().RowCount(), 1);
  EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(CompareWindow, EverythingBackgroundThenShownInGrey) {
  // Two differences, both below HARDWARE: the key HARDWARE itself is new, and Boot goes from "1"
  // to "2".
  TShape newer = Plus(kBase, {{{"HKEY_LOCAL_MACHINE\\HARDWARE", {}},
                               {"HKEY_LOCAL_MACHINE\\HARDWARE\\Desc", {{"Boot", test::kRegSz, "2"}}}},
                              {},
                              {}});
  TfrmCompare& form =
      Open(Plus(kBase, {{{"HKEY_LOCAL_MACHINE\\HARDWARE\\Desc", {{"Boot", test::kRegSz, "1"}}}}, {}, {}}), newer);
  EXPECT_EQ(form.CountLabel().Caption(), "0 changes");
  EXPECT_EQ(form.HiddenLabel().Caption(), "2 background changes hidden.");
  EXPECT_EQ(form.DetailMemo().Text(),
            "Every difference between these snapshots is a background change. Clear \"Hide background changes\" to "
            "see them.");
  EXPECT_EQ(form.Tree().Count(), 0);

  ClickCheck(form.HideCheck());
  ASSERT_FALSE(form.HideCheck().Checked());
  EXPECT_EQ(form.CountLabel().Caption(), "2 changes");
  EXPECT_EQ(form.HiddenLabel().Caption(), "2 background changes shown in grey.");
  EXPECT_EQ(Captions(form), (std::vector<std::string>{"Registry", " HKEY_LOCAL_MACHINE"}));
  // The first row is selected without a click as soon as there are rows to show.
  EXPECT_EQ(form.Grid().Row(), 1);
  // rfind with position 0 checks the beginning only: the memo must start with the reason, whatever
  // details follow.
  EXPECT_EQ(form.DetailMemo().Text().rfind("Background change: Hardware list that Windows rebuilds at every start\r\n", 0),
            0u);
}

// 3,000 added and 456 removed files on two drives; twelve removed ones on C:\ hold the word,
// which is also in files of the wrong kind and of the other drive.
TEST_F(CompareWindow, RemovedSearchAndGroupThenAnEmptyGroupOfTheFullTree) {
  TShape older = kBase, newer = kBase;
  for (int i = 0; i < 456; ++i) {
    const bool onC = i < 400;
    // Multiples of 33 from 0 to 363, which makes twelve. Without the upper bound 396 would be a
    // thirteenth, as it is still on C:\.
    const bool word = onC && i % 33 == 0 && i < 12 * 33;
    older.Files.push_back({std::string(onC ? "C:\\Gone\\" : "D:\\Gone\\") + (word ? "keepsake" : "f") +
                           std::to_string(i)});
  }
  // The one match on the other drive. It brings the removed files to 457, and with the 2,999 added
  // ones the total is 3,456.
  older.Files.push_back({"D:\\Gone\\keepsake-d"});
  // Five added files contain the word in capitals. The search ignores case, so only the filter on
  // the kind of change keeps them out.
  for (int i = 0; i < 2999; ++i) newer.Files.push_back({"C:\\New\\n" + std::to_string(i) + (i < 5 ? "KEEPSAKE" : "")});
  TfrmCompare& form = Open(older, newer);
  EXPECT_EQ(form.CountLabel().Caption(), Count(3456) + " changes");
  EXPECT_EQ(Captions(form), (std::vector<std::string>{"Files", " C:\\", " D:\\"}));

  // Index 2 leaves the removed files. The three filters then work together: kind, search text and
  // tree node.
  ChooseKind(form, 2);
  // The outer spaces and the mixed case must make no difference to what is found.
  form.SearchEdit().SetText("  KeepSake ");
  ClickNode(form, Node(form, "C:\\"));
  EXPECT_EQ(form.CountLabel().Caption(), "12 of " + Count(3456) + " changes");
  // Twelve matches and the heading row.
  EXPECT_EQ(form.Grid().RowCount(), 13);
  EXPECT_EQ(SelectedItem(), "C:\\Gone\\keepsake0");
  ClickRow(form, 3);
  EXPECT_EQ(SelectedItem(), "C:\\Gone\\keepsake165");  // "132" sorts before "165" and "33"
  EXPECT_EQ(form.DetailMemo().Text(), DetailText(form.Rows(), static_cast<std::size_t>(form.RowOfGridRow(3))));

  ClickAt(form.FullTreeRadio().Handle(), 6, 11);
  ASSERT_TRUE(form.FullTreeRadio().Checked());
  EXPECT_EQ(Captions(form),
            (std::vector<std::string>{"Files", " C:\\", " D:\\", " E:\\", "Registry", " HKEY_CLASSES_ROOT",
                                      " HKEY_CURRENT_CONFIG", " HKEY_CURRENT_USER", " HKEY_LOCAL_MACHINE", " HKEY_USERS",
                                      "Applications", " Programs", " Services", " Drivers"}));
  EXPECT_EQ(form.Tree().Selected(), nullptr);  // the rebuilt tree starts without a selection
  EXPECT_EQ(form.CountLabel().Caption(), "13 of " + Count(3456) + " changes");
  ClickNode(form, Node(form, "E:\\"));
  EXPECT_EQ(form.CountLabel().Caption(), "0 of " + Count(3456) + " changes");
  EXPECT_EQ(form.DetailMemo().Text(), "No changes match the current filter.");
}

// Ignoring a registry value proposes its key; confirming hides the value, the key's other rows
// and everything below it at once, and the selection stays on the row.
TEST_F(CompareWindow, IgnoreRoundTripHidesTheKeyAndBelowAndKeepsTheSelection) {
  // Six changes: App with its two values, Sub with its one value, and AppX. AppX begins with the
  // same letters as App but is a key beside it, so a pattern for App must not reach it.
  const TShape added{{{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App", {{"One", test::kRegSz, "1"}, {"Two", test::kRegSz, "2"}}},
                      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\Sub", {{"", test::kRegSz, "d"}}},
                      {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\AppX", {}}},
                     {},
                     {}};
  TfrmCompare& form = Open(kBase, Plus(kBase, added));
  EXPECT_EQ(form.CountLabel().Caption(), "6 changes");
  ClickCheck(form.HideCheck());  // hidden rows stay in the list, in grey
  // Searches for the row by its path, so the test doesn't depend on how the rows are sorted.
  int valueRow = 1;
  while (form.Rows().Item(static_cast<std::size_t>(form.RowOfGridRow(valueRow))) !=
         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\One")
    ++valueRow;
  RightPressRow(form, valueRow);
  ASSERT_EQ(form.Grid().Row(), valueRow);

  // The press alone opens no menu, so the handler that prepares the items for the selected row is
  // raised by hand.
  form.GridMenu().OnPopup();
  EXPECT_TRUE(form.MenuIgnore().Enabled());
  std::string proposed;
  // Must be in place before the click below, because the dialog is answered while that click is
  // still being handled. Enter accepts the proposed pattern unchanged.
  TWhenShown<TfrmIgnorePattern> confirm([&](TfrmIgnorePattern& dialog) {
    proposed = dialog.PatternEdit().Text();
    PressKey(dialog.PatternEdit().Handle(), VK_RETURN);
  });
  form.MenuIgnore().Click();
  ASSERT_TRUE(confirm.Ran());
  // The value's name is dropped and the root key is written in its short form.
  EXPECT_EQ(proposed, "HKLM\\SOFTWARE\\Vendor\\App");
  // App, One, Two, Sub and the value in Sub. They are still listed because hiding was switched off
  // above, which is what lets the selection stay on One.
  EXPECT_EQ(form.HiddenLabel().Caption(), "5 background changes shown in grey.");
  EXPECT_EQ(SelectedItem(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\One");
  EXPECT_EQ(form.DetailMemo().Text().rfind("Background change: Your ignore list\r\n\r\n", 0), 0u);

  ClickCheck(form.HideCheck());
  EXPECT_EQ(VisibleItems(), (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\AppX"}));
  EXPECT_EQ(form.CountLabel().Caption(), "1 change");
  EXPECT_EQ(form.HiddenLabel().Caption(), "5 background changes hidden.");

  // Cancelling the dialog adds nothing.
  form.GridMenu().OnPopup();
  // The selected row is now AppX, the only one left, so a pattern added in spite of Escape would
  // show up as a second line in the list.
  TWhenShown<TfrmIgnorePattern> cancel([&](TfrmIgnorePattern& dialog) { PressKey(dialog.PatternEdit().Handle(), VK_ESCAPE); });
  form.MenuIgnore().Click();
  ASSERT_TRUE(cancel.Ran());
  std::string list;
  ASSERT_TRUE(ReadListText(IgnoreList(), list));
  EXPECT_EQ(ListPatternLines(list), (std::vector<std::string>{"HKLM\\SOFTWARE\\Vendor\\App"}));
}

// "Ignore list..." opens the list in the editor through the shell; coming back reclassifies
// the rows only when the file was saved in between.
TEST_F(CompareWindow, NotepadReloadOnlyWhenTheFileChanged) {
  std::vector<gui::TShellRequest> opened;
  // A copy, put back at the end, since the replacement below writes to a local list that ends with
  // this test.
  const gui::TSystemDialogs saved = gui::Application().Dialogs();
  gui::Application().Dialogs().ShellOpen = [&](const gui::TShellRequest& request) { opened.push_back(request); };
  TfrmCompare& form = Open(kBase, Plus(kBase, {{}, {{"C:\\Data\\a.txt"}, {"C:\\Data\\b.log"}}, {}}));
  ClickNode(form, Node(form, "C:\\"));
  // Selects b.log, the file that the pattern added later does not cover, so its row can survive
  // the reload.
  ClickRow(form, 2);

  ClickAt(form.IgnoreListButton().Handle(), 10, 10);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].File, "notepad.exe");
  EXPECT_EQ(opened[0].Parameters, "\"" + IgnoreList() + "\"");
  std::string list;
  ASSERT_TRUE(ReadListText(IgnoreList(), list));
  // After the click the file is there and holds just the header, ready for the user to add
  // patterns.
  EXPECT_EQ(list, IgnoreListHeader());

  // Back without saving: nothing is rebuilt, the tree keeps its selection.
  gui::Application().AppActivationChanged(false);
  gui::Application().AppActivationChanged(true);
  // Rebuilding the tree drops its selection, so a selected node proves that nothing was rebuilt.
  ASSERT_NE(form.Tree().Selected(), nullptr);
  EXPECT_EQ(form.CountLabel().Caption(), "2 changes");

  // Saved with a pattern: the rows are classified again and the selected row stays selected.
  const int64_t before = FileWriteTime(IgnoreList());
  test::WriteFileBytes(IgnoreList(), list + "C:\\Data\\a.txt\r\n");
  // The reload depends on the write time, and this write may follow the first one too closely to
  // get a different stamp. The time is therefore set by hand; the right to write attributes is
  // enough for that.
  HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(Utf8ToUtf16(IgnoreList()).c_str()),
                              FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const int64_t later = before + 10000000;  // a second on, whatever the file system's resolution
  // FILETIME holds the 64-bit count of 100-nanosecond units as two halves, the low one first.
  FILETIME time{static_cast<DWORD>(later), static_cast<DWORD>(later >> 32)};
  ::SetFileTime(file, nullptr, nullptr, &time);
  ::CloseHandle(file);
  gui::Application().AppActivationChanged(false);
  gui::Application().AppActivationChanged(true);
  // The opposite of the check above: the selection in the tree is gone, so it was rebuilt. The
  // grid's selection is carried over by item and not by row number, as b.log has moved up from row
  // 2.
  EXPECT_EQ(form.Tree().Selected(), nullptr);
  EXPECT_EQ(form.CountLabel().Caption(), "1 change");
  EXPECT_EQ(form.HiddenLabel().Caption(), "1 background changes hidden.");
  EXPECT_EQ(SelectedItem(), "C:\\Data\\b.log");
  gui::Application().Dialogs() = saved;
}

TEST_F(CompareWindow, TruncationIsToldOnceAndCounted) {
  gui::test::TMessageCapture messages;
  TShape newer = kBase;
  for (int i = 0; i < 30; ++i) newer.Files.push_back({"C:\\Data\\f" + std::to_string(i)});
  // Thirty new files against a limit of ten, so the comparison is cut off.
  TfrmCompare& form = Open(kBase, newer, 10);
  ASSERT_EQ(messages.Requests().size(), 1u);
  // The text names 500000 although this comparison stopped at 10, so it does not follow the limit
  // passed to Open.
  EXPECT_EQ(messages.Requests()[0].Text, TruncationMessage(500000, System().ThousandSeparator()));
  EXPECT_EQ(messages.Requests()[0].Type, gui::mtInformation);
  EXPECT_EQ(form.CountLabel().Caption(), "10 changes (limit)");
  // Changing a filter and showing the window again must not bring the message back.
  ClickCheck(form.HideCheck());
  form.SearchEdit().SetText("f1");
  form.Hide();
  form.Show();
  Pump();
  EXPECT_EQ(messages.Requests().size(), 1u);
  // Which ten files were kept is not assumed, so the number of matches for "f1" is read from the
  // view. This check makes sure that the search really narrowed the list; otherwise the next one
  // would not cover the "of" form of the label.
  ASSERT_LT(form.View().VisibleCount(), 10u);
  EXPECT_EQ(form.CountLabel().Caption(),
            CountLabelText(static_cast<int64_t>(form.View().VisibleCount()), 10, true, System().ThousandSeparator()));
}

// Right-click selects the row before the menu opens; the menu offers what fits that row; the
// item path goes to the clipboard exactly, hard names included, and the memo shows the whole
// of a value of 32,767 characters.
TEST_F(CompareWindow, RightClickSelectsFirstAndCopiesTheItemPath) {
  test::TShapeKey key{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Hard", {}};
  // Each hard name serves as both the name and the data of a value, so it passes through the item
  // column and the value column.
  for (const test::THardName& name : test::HardNames()) key.Values.push_back({name.Text, test::kRegSz, name.Text});
  const std::string longValue(32767, 'v');
  key.Values.push_back({"Long", test::kRegSz, longValue});
  TShape newer = Plus(kBase, {{key}, {}, {{"Service", "Svc", "Svc one", "C:\\s.exe", "Auto", "", ""}}});
  gui::test::TMessageCapture messages;
  TfrmCompare& form = Open(kBase, newer);
  const int rows = form.Grid().RowCount() - 1;
  // Besides the hard names there are three more rows: the key, the value Long and the service.
  ASSERT_EQ(rows, static_cast<int>(test::HardNames().size()) + 3);  // the key, its values, the service

  for (int gridRow = 1; gridRow <= rows; ++gridRow) {
    RightPressRow(form, gridRow);
    ASSERT_EQ(form.Grid().Row(), gridRow);
    const auto row = static_cast<std::size_t>(form.RowOfGridRow(gridRow));
    // Repaints at once, so that drawing each hard name is part of the test.
    form.Grid().Invalidate();
    ::UpdateWindow(form.Grid().Handle());
    // An edit control's text ends at the first NUL, so the memo shows a visible form of that
    // character instead.
    EXPECT_EQ(form.DetailMemo().Text(), ShowNulCharacters(DetailText(form.Rows(), row))) << gridRow;
    form.GridMenu().OnPopup();
    EXPECT_TRUE(form.MenuCopy().Enabled());
    // The rows here are registry entries and one service; the service cannot be ignored.
    EXPECT_EQ(form.MenuIgnore().Enabled(), form.Rows().Category(row) == dcRegistry) << gridRow;
    form.MenuCopy().Click();
    const std::string item(form.Rows().Item(row));
    // The clipboard holds text up to its first NUL.
    EXPECT_EQ(gui::ClipboardText(), item.substr(0, item.find('\0'))) << gridRow;
    // A screen reader hears the row as its cells after their headings, as they are shown.
    const std::string spoken = form.Grid().AccessibleRowText(gridRow);
    // Compares no more than the first 100 bytes of the path, and only at the start of the spoken
    // text.
    EXPECT_EQ(spoken.rfind("Item: " + ShowNulCharacters(item).substr(0, 100), 0), 0u) << gridRow;
    EXPECT_NE(spoken.find(", Change: " + std::string(DiffKindName(form.Rows().Kind(row)))), std::string::npos) << gridRow;
  }
  EXPECT_TRUE(messages.Requests().empty());
  // The long value's row number is not known in advance, so the rows are searched for one that
  // holds all 32,767 characters.
  bool sawLong = false;
  for (int gridRow = 1; gridRow <= rows; ++gridRow)
    sawLong = sawLong || form.Rows().NewValue(static_cast<std::size_t>(form.RowOfGridRow(gridRow))) == longValue;
  EXPECT_TRUE(sawLong);
}

TEST_F(CompareWindow, ShapeKeysAndEscape) {
  TfrmCompare& form = Open(kBase, Plus(kBase, {{}, {{"C:\\Data\\a.txt"}}, {}}));
  EXPECT_EQ(form.HelpKeyword(), "compare");
  EXPECT_EQ(form.MinWidth(), 1080);
  EXPECT_EQ(form.MinHeight(), 600);
  EXPECT_EQ(form.ClientWidth(), 1180);
  EXPECT_EQ(form.ClientHeight(), 680);
  EXPECT_EQ(form.TreeCard().Width(), 290);
  EXPECT_EQ(form.Splitter().MinSize(), 180);
  // The value columns share what the first three leave: only new values here.
  const int space = form.Grid().ClientWidth() - 290 - 78 - 70;
  // Column 3 has no old values to show and stays at 60; column 4 takes the rest. A client width of
  // 860 would leave 422 for the two, so 362 for column 4.
  EXPECT_EQ(form.Grid().ColWidth(3), 60);
  EXPECT_EQ(form.Grid().ColWidth(4), space - 60);
  // Hidden first, because ShowModal shows the window itself, and the callback below waits for
  // that.
  form.Hide();

  // The key goes to the grid and not to the form: Escape must close the window while a control
  // inside it has the focus.
  TWhenShown<TfrmCompare> escape([](TfrmCompare& shown) { PressKey(shown.Grid().Handle(), VK_ESCAPE); });
  EXPECT_EQ(form.ShowModal(), gui::mrCancel);
  EXPECT_TRUE(escape.Ran());
}

}  // namespace
}  // namespace hx
