#include "viewer/window/uViewSnapshot.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/uGuiFixtures.h"
#include "ui/uUiScale.h"
#include "tests/support/uHardInputs.h"
#include "tests/support/uTempFolder.h"
#include "gui/uApplication.h"
#include "gui/uClipboard.h"
#include "gui/uTimer.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "snapshot/uSqlite.h"
#include "uViewFixtures.h"

namespace hx {
namespace {

using gui::test::ClickAt;
using gui::test::PressKey;
using gui::test::Pump;
using gui::test::PumpUntil;
using test::BuildViewSnapshot;
using test::TTempFolder;
using test::TViewContent;

class ViewSnapshotWindow : public ::testing::Test {
protected:
  TTempFolder FFolder;

  TSnapshotMeta Make(const char* name, const TViewContent& content) {
    return BuildViewSnapshot(FFolder / name, content);
  }

  // The window as the main window shows it, but not modal: the test drives it from outside.
  static std::unique_ptr<TfrmViewSnapshot> Show(const TSnapshotMeta* snapshot) {
    auto form = std::make_unique<TfrmViewSnapshot>(nullptr);
    if (snapshot) form->SetSnapshot(*snapshot);
    form->Show();
    Pump();
    return form;
  }
};

void ClickNode(TfrmViewSnapshot& form, TViewCategory category) {
  gui::TTreeNode* node = form.CategoryNode(category);
  ASSERT_NE(node, nullptr);
  RECT rect{};
  ASSERT_TRUE(TreeView_GetItemRect(form.Tree().Handle(), node->Handle(), &rect, TRUE));
  ClickAt(form.Tree().Handle(), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void ClickButton(TFlatButton& button) { ClickAt(button.Handle(), button.Width() / 2, button.Height() / 2); }

void ClickRow(TfrmViewSnapshot& form, int row) {
  const RECT rect = form.Grid().CellRect(0, row);
  ClickAt(form.Grid().Handle(), rect.left + 10, (rect.top + rect.bottom) / 2);
}

void Search(TfrmViewSnapshot& form, const std::string& text) {
  form.SearchEdit().SetFocus();
  form.SearchEdit().SetText(text);
  PressKey(form.SearchEdit().Handle(), VK_RETURN);
}

// What the user sees of the pager.
std::string Pager(TfrmViewSnapshot& form) {
  return form.PageLabel().Caption() + (form.PreviousButton().Enabled() ? " [prev]" : "") +
         (form.NextButton().Enabled() ? " [next]" : "");
}

TEST_F(ViewSnapshotWindow, BuiltAsLaidOut) {
  const TSnapshotMeta meta = Make("layout.hxsnap", {.Files = 3, .Registry = true});
  auto form = Show(&meta);
  EXPECT_EQ(form->HelpKeyword(), "snapshots");
  EXPECT_EQ(form->ClientWidth(), ScalePx(1180));
  EXPECT_EQ(form->ClientHeight(), ScalePx(680));
  EXPECT_EQ(form->MinWidth(), ScalePx(1040));
  EXPECT_EQ(form->MinHeight(), ScalePx(540));
  EXPECT_EQ(form->Caption(), "View snapshot - Before the update");
  EXPECT_EQ(form->NameLabel().Caption(), "Before the update");
  EXPECT_EQ(form->MetaLabel().Caption(), SnapshotMetaLine(meta));
  EXPECT_EQ(form->MetaLabel().Caption().rfind("WORKSTATION-7 - ", 0), 0u) << form->MetaLabel().Caption();
  EXPECT_EQ(form->TreeCard().Width(), ScalePx(270));
  EXPECT_EQ(form->Splitter().MinSize(), ScalePx(180));
  EXPECT_EQ(form->SearchEdit().TextHint(), "Search this category");
  // The Close button keeps its distance to the right edge when the window grows.
  const int closeRight = form->ClientWidth() - (form->CloseButton().Left() + form->CloseButton().Width());
  form->SetClientSize(form->ClientWidth() + 200, form->ClientHeight());
  Pump();
  EXPECT_EQ(form->ClientWidth() - (form->CloseButton().Left() + form->CloseButton().Width()), closeRight);
  EXPECT_NEAR(closeRight, ScalePx(16), 1) << "16 pixels from the header's right edge";
}

TEST_F(ViewSnapshotWindow, StartCategoryTreeAndTheDefaultValue) {
  // Only the registry: the start is Registry values, and Files reads Files (0).
  const TSnapshotMeta meta = Make("registry.hxsnap", {.Registry = true});
  auto form = Show(&meta);
  std::vector<std::string> texts;
  for (gui::TTreeNode* node : form->Tree().Nodes()) texts.push_back(node->Text());
  EXPECT_EQ(texts, (std::vector<std::string>{"Files", "Folders (0)", "Files (0)", "Registry", "Registry keys (3)",
                                             "Registry values (4)", "Applications", "Programs (0)", "Services (0)",
                                             "Drivers (0)", "Diagnostics", "Warnings (0)"}));
  EXPECT_TRUE(form->CategoryNode(vcRegValues)->Selected());
  EXPECT_TRUE(form->Tree().Focused());
  EXPECT_EQ(Pager(*form), "1 - 4 of 4");
  EXPECT_EQ(form->Grid().RowCount(), 5);
  EXPECT_EQ(form->Grid().ColCount(), 4);
  EXPECT_EQ(form->Grid().ColWidth(0), ScalePx(370));
  EXPECT_EQ(form->Grid().Row(), 1);
  // The first record is shown at once: the unnamed value with its four lines.
  EXPECT_EQ(form->DetailMemo().Text(),
            "Key path: HKEY_LOCAL_MACHINE\\SOFTWARE\r\nValue name: (Default)\r\nType: REG_DWORD\r\n"
            "Data: 0x00000010 (16)\r\n");
  ClickRow(*form, 2);
  EXPECT_EQ(form->Grid().Row(), 2);
  EXPECT_EQ(form->DetailMemo().Text(),
            "Key path: HKEY_LOCAL_MACHINE\\SOFTWARE\r\nValue name: Name\r\nType: REG_SZ\r\nData: R&D Tools\r\n");

  // A top node does nothing; a category node shows its category from the first page.
  RECT rect{};
  ASSERT_TRUE(TreeView_GetItemRect(form->Tree().Handle(), form->Tree().TopNodes()[0]->Handle(), &rect, TRUE));
  ClickAt(form->Tree().Handle(), rect.left + 4, (rect.top + rect.bottom) / 2);
  EXPECT_EQ(form->Grid().ColCount(), 4);
  ClickNode(*form, vcRegKeys);
  EXPECT_EQ(Pager(*form), "1 - 3 of 3");
  EXPECT_EQ(form->Grid().ColCount(), 1);
  EXPECT_EQ(form->Grid().ColWidth(0), ScalePx(820));
  ClickNode(*form, vcFiles);
  EXPECT_EQ(Pager(*form), "0 rows");
  EXPECT_EQ(form->Grid().RowCount(), 1);
  EXPECT_EQ(form->DetailMemo().Text(), "No records in this category.");
}

TEST_F(ViewSnapshotWindow, AnEmptySnapshotOpensOnFiles) {
  const TSnapshotMeta meta = Make("empty.hxsnap", {});
  auto form = Show(&meta);
  EXPECT_TRUE(form->CategoryNode(vcFiles)->Selected());
  EXPECT_EQ(Pager(*form), "0 rows");
  EXPECT_EQ(form->DetailMemo().Text(), "No records in this category.");
}

TEST_F(ViewSnapshotWindow, PagingEdgesAndSearch) {
  // 500 files a..., one b...: 501 in all.
  const TSnapshotMeta meta = Make("pages.hxsnap", {.Files = 500, .OtherFiles = 1});
  auto form = Show(&meta);
  ASSERT_TRUE(form->CategoryNode(vcFiles)->Selected());
  EXPECT_EQ(Pager(*form), "1 - 500 of 501 [next]");
  EXPECT_EQ(form->Grid().RowCount(), 501);

  ClickButton(form->NextButton());
  EXPECT_EQ(Pager(*form), "501 - 501 of 501 [prev]");
  EXPECT_EQ(form->Grid().RowCount(), 2);
  EXPECT_EQ(form->DetailMemo().Text().rfind("File path: C:\\Data\\b00000.dat\r\nSize: 4.0 KB\r\n", 0), 0u)
      << form->DetailMemo().Text();
  ClickButton(form->NextButton());
  EXPECT_EQ(Pager(*form), "501 - 501 of 501 [prev]") << "Next is disabled on the last page";
  ClickButton(form->PreviousButton());
  EXPECT_EQ(Pager(*form), "1 - 500 of 501 [next]");
  ClickRow(*form, 3);
  EXPECT_EQ(form->DetailMemo().Text().rfind("File path: C:\\Data\\a00002.dat\r\n", 0), 0u);

  // Exactly 500 matches: one page. Enter searches; the search restarts at page 0.
  ClickButton(form->NextButton());
  Search(*form, "\\a");
  EXPECT_EQ(Pager(*form), "1 - 500 of 500");
  EXPECT_EQ(form->SearchEdit().Text(), "\\a") << "Enter is swallowed, not typed";
  // Blanks alone are no search, by button as by Enter.
  form->SearchEdit().SetText("   ");
  ClickButton(form->SearchButton());
  EXPECT_EQ(Pager(*form), "1 - 500 of 501 [next]");
  Search(*form, "no such file");
  EXPECT_EQ(Pager(*form), "0 rows");
  EXPECT_EQ(form->DetailMemo().Text(), "No records in this category.");
  // The tree keeps the counts without a search.
  EXPECT_EQ(form->CategoryNode(vcFiles)->Text(), "Files (501)");
}

TEST_F(ViewSnapshotWindow, FilesThatCannotBeOpenedLeaveTheWindowUsable) {
  TSnapshotMeta corrupt = Make("corrupt.hxsnap", {.Files = 1});
  test::WriteFileBytes(corrupt.FilePath, std::string(16384, 'x'));
  TSnapshotMeta vanished = Make("vanished.hxsnap", {.Files = 1});
  ASSERT_TRUE(DeleteFileAt(vanished.FilePath));
  const gui::TSystemDialogs saved = gui::Application().Dialogs();
  std::vector<gui::TMessageRequest> boxes;
  gui::Application().Dialogs().Message = [&](const gui::TMessageRequest& request) {
    boxes.push_back(request);
    return gui::mrOk;
  };
  for (const TSnapshotMeta* meta : {&corrupt, &vanished}) {
    SCOPED_TRACE(meta->FilePath);
    boxes.clear();
    auto form = Show(meta);
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& text = boxes[0].Text;
    EXPECT_EQ(boxes[0].Type, gui::mtError);
    EXPECT_EQ(text.rfind("The snapshot could not be opened.\r\n\r\n", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("The snapshot could not be opened.\r\n\r\n").size()) << "with the cause";
    EXPECT_NE(text.find(meta->FilePath), std::string::npos) << "names the file: " << text;
    const std::string memo = form->DetailMemo().Text();
    EXPECT_EQ(form->Tree().Count(), 0);
    EXPECT_EQ(Pager(*form), "0 rows");
    Search(*form, "x");
    ClickButton(form->SearchButton());
    EXPECT_EQ(form->DetailMemo().Text(), memo) << "nothing is loaded afterwards";
    EXPECT_EQ(form->Caption(), "View snapshot - Before the update");
    EXPECT_EQ(boxes.size(), 1u) << "one box, at the first showing only";
  }
  gui::Application().Dialogs() = saved;
  EXPECT_EQ(Show(nullptr)->DetailMemo().Text(), "No snapshot was selected.");
}

// A file whose tables lack columns opens and counts, but cannot page its files nor search its
// programs: the pane says so each time and the window goes on working.
TEST_F(ViewSnapshotWindow, ReadFailuresAreShownInThePane) {
  const TSnapshotMeta meta = Make("columns.hxsnap", {.Files = 3, .Registry = true});
  {
    TSqliteConnection conn(meta.FilePath, TSqliteConnection::omCreate);
    conn.Exec("ALTER TABLE files DROP COLUMN attrs; ALTER TABLE objects DROP COLUMN d4;");
  }
  auto form = Show(&meta);
  ASSERT_TRUE(form->CategoryNode(vcFiles)->Selected());
  EXPECT_EQ(form->DetailMemo().Text().rfind("Could not load records for this page.\r\n\r\n", 0), 0u)
      << form->DetailMemo().Text();
  EXPECT_EQ(Pager(*form), "0 rows");
  EXPECT_EQ(form->Grid().RowCount(), 1);
  EXPECT_EQ(form->Grid().ColCount(), 4) << "the category's columns over an empty grid";

  ClickNode(*form, vcPrograms);
  Search(*form, "x");
  EXPECT_EQ(form->DetailMemo().Text().rfind("Could not read this category.\r\n\r\n", 0), 0u)
      << form->DetailMemo().Text();
  EXPECT_EQ(Pager(*form), "0 rows");

  form->SearchEdit().SetText("");
  ClickNode(*form, vcRegKeys);
  EXPECT_EQ(Pager(*form), "1 - 3 of 3");
  EXPECT_EQ(form->DetailMemo().Text(), "Key path: HKEY_LOCAL_MACHINE\r\n");
}

// Acts on the window from inside its modal loop, once it is shown.
class TWhileModal {
public:
  explicit TWhileModal(std::function<void(TfrmViewSnapshot&)> action) : FAction(std::move(action)) {
    FTimer.SetInterval(20);
    FTimer.OnTimer = [this] {
      for (gui::TForm* form : gui::Application().Forms())
        if (auto* view = dynamic_cast<TfrmViewSnapshot*>(form); view && view->Modal() && view->Visible()) {
          FTimer.SetEnabled(false);
          FAction(*view);
          return;
        }
    };
    FTimer.SetEnabled(true);
  }

private:
  gui::TTimer FTimer;
  std::function<void(TfrmViewSnapshot&)> FAction;
};

TEST_F(ViewSnapshotWindow, EscapeCloses) {
  const TSnapshotMeta meta = Make("escape.hxsnap", {.Files = 2});
  for (bool fromSearch : {false, true}) {
    TfrmViewSnapshot form(nullptr);
    form.SetSnapshot(meta);
    TWhileModal escape([&](TfrmViewSnapshot& shown) {
      EXPECT_EQ(shown.Model().TotalRows(), 2);
      HWND target = fromSearch ? shown.SearchEdit().Handle() : shown.Tree().Handle();
      ::SetFocus(target);
      PressKey(target, VK_ESCAPE);
    });
    EXPECT_EQ(form.ShowModal(), gui::mrCancel);
  }
}

// Snapshot texts are data: "&" stays, a lone surrogate and 32,767 characters reach the memo and
// the clipboard unchanged, and drawing them does not fail.
TEST_F(ViewSnapshotWindow, HardTextsAreShownAsData) {
  TViewContent content;
  for (const test::THardName& name : test::HardNames()) content.HardValues.push_back({name.Text, name.Text});
  content.HardValues.push_back({"Long", std::string(32767, 'v')});
  const TSnapshotMeta meta = Make("hard.hxsnap", content);
  auto form = Show(&meta);
  ClickNode(*form, vcRegValues);
  const int rows = form->Grid().RowCount() - 1;
  ASSERT_EQ(rows, static_cast<int>(content.HardValues.size()) + 2);
  form->Grid().SetFocus();
  for (int row = 1; row <= rows; ++row) {
    if (row > 1) PressKey(form->Grid().Handle(), VK_DOWN);
    ASSERT_EQ(form->Grid().Row(), row);
    ::UpdateWindow(form->Grid().Handle());
    // A window text ends at a NUL: the pane shows one as the symbol for it, so nothing after it is lost.
    std::string expected = form->Model().DetailText(form->Grid().Row() - 1);
    for (std::size_t at; (at = expected.find('\0')) != std::string::npos;) expected.replace(at, 1, "\xE2\x90\x80");
    ASSERT_EQ(form->DetailMemo().Text(), expected) << row;
    ::SendMessageW(form->DetailMemo().Handle(), EM_SETSEL, 0, -1);
    ::SendMessageW(form->DetailMemo().Handle(), WM_COPY, 0, 0);
    EXPECT_EQ(gui::ClipboardText(), expected) << row;
  }
}

// The header's names come from the file: one holding a NUL is shown whole (a window text would
// end there), and however hard the names, viewing, searching and paging change no byte of it.
TEST_F(ViewSnapshotWindow, HardNamesInTheHeaderAreShownWholeAndTheFileIsLeftAlone) {
  TSnapshotMeta meta = Make("names.hxsnap", {.Files = 501, .Registry = true});
  const std::string bytes = test::ReadFileBytes(meta.FilePath);
  for (const test::THardName& name : test::HardNames()) {
    SCOPED_TRACE(name.Label);
    meta.Name = name.Text;
    meta.ComputerName = name.Text;
    auto form = Show(&meta);
    EXPECT_EQ(form->Caption(), "View snapshot - " + ShowNulCharacters(name.Text));
    EXPECT_EQ(form->NameLabel().Caption(), ShowNulCharacters(name.Text));
    EXPECT_EQ(form->MetaLabel().Caption(), ShowNulCharacters(SnapshotMetaLine(meta)));
    ClickButton(form->NextButton());
    EXPECT_EQ(Pager(*form), "501 - 501 of 501 [prev]");
    Search(*form, name.Text);
    form.reset();
    ASSERT_EQ(test::ReadFileBytes(meta.FilePath), bytes);
  }
}

// A value of 100 MB from a file made elsewhere took the record pane a minute to lay out: the
// pane shows the start of a field that long and says how much it left out.
TEST_F(ViewSnapshotWindow, AHugeValueIsShownWithoutHangingTheWindow) {
  TViewContent content;
  content.HardValues.push_back({"Huge", std::string(100 * 1024 * 1024, 'v')});
  const TSnapshotMeta meta = Make("huge.hxsnap", content);
  auto form = Show(&meta);
  ClickNode(*form, vcRegValues);
  for (int row = 1; row < form->Grid().RowCount(); ++row) {
    form->Grid().SetRow(row);
    ::UpdateWindow(form->Grid().Handle());
    if (form->DetailMemo().Text().find("Value name: Huge") != std::string::npos) {
      EXPECT_EQ(form->DetailMemo().Text(), "Key path: HKEY_CURRENT_USER\\Hard\r\nValue name: Huge\r\nType: REG_SZ\r\nData: " +
                                               std::string(kViewDetailFieldLimit, 'v') +
                                               " ... (104792064 more bytes not shown)\r\n");
      // The grid draws and a screen reader hears the start of the value only.
      EXPECT_LT(form->Grid().AccessibleRowText(row).size(), 3000u);
    }
  }
}

}  // namespace
}  // namespace hx
