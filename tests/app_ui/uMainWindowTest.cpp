// The main window in the process, under Wine, on real snapshot files in a snapshot folder of a
// profile of the test's own: the list and its states, the pickers, every command's messages and
// outcomes with the dialogs answered in place of the user, and the Last comparison card.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/uDateNumber.h"
#include "app/uLastComparison.h"
#include "app/uMainWindow.h"
#include "compare/window/uCompare.h"
#include "regfind/window/uRegFind.h"
#include "settings/uSettings.h"
#include "ui/uUiFonts.h"
#include "ui/uUiScale.h"
#include "ui/uWorkWindow.h"
#include "viewer/window/uViewSnapshot.h"
#include "gui/uApplication.h"
#include "gui/uTimer.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "platform/uSystemApi.h"
#include "platform/win32/uWin32Text.h"
#include "tests/gui/uGuiFixtures.h"
#include "tests/support/uHardInputs.h"
#include "uMainFixture.h"

namespace hx {
namespace {

using gui::test::Pump;
using gui::test::PumpUntil;
using test::BuildSnapshot;
using test::TTestProfile;
using test::TWhenShown;

// Builds the expected text with the system's own time separator, so the comparisons hold under
// other regional settings: (8, 30) gives "08:30" where the separator is a colon.
std::string Minutes(int AHour, int AMinute) {
  return Format("%02d", AHour) + System().TimeSeparator() + Format("%02d", AMinute);
}

// Answers every message box, folder and file dialog and shell call in place of the user and
// records them; message boxes take the scripted answers, then OK or No.
class TDialogScript {
public:
  // The handlers in place are copied before they are replaced. Each new handler captures this,
  // which is why the object cannot be copied and has to stay alive as long as its handlers are
  // installed.
  TDialogScript() : FSaved(gui::Application().Dialogs()) {
    auto& dialogs = gui::Application().Dialogs();
    dialogs.Message = [this](const gui::TMessageRequest& ARequest) {
      Messages.push_back(ARequest);
      // Scripted answers are used up from the front, one for each box. Once they run out, a box
      // with only an OK button gets OK and every other box gets No, so a question a test did not
      // expect is declined and not agreed to. The request is recorded in either case.
      if (!Answers.empty()) {
        const gui::TModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
      }
      return ARequest.Buttons == gui::mbOk ? gui::mrOk : gui::mrNo;
    };
    // An unset FolderAnswer plays the user cancelling the dialog. The value stays in place after
    // use, so repeated calls get the same folder until the test changes it.
    dialogs.PickFolder = [this](const gui::TFolderRequest& ARequest) {
      FolderRequests.push_back(ARequest);
      return FolderAnswer;
    };
    // Open and save dialogs record into the same FileRequests, so an empty list proves that
    // neither of them appeared.
    dialogs.OpenFiles = [this](const gui::TFileRequest& ARequest) {
      FileRequests.push_back(ARequest);
      return OpenAnswer;
    };
    dialogs.SaveFile = [this](const gui::TFileRequest& ARequest) {
      FileRequests.push_back(ARequest);
      return SaveAnswer;
    };
    // Only records the request; no program or folder window is started on the machine that runs
    // the tests.
    dialogs.ShellOpen = [this](const gui::TShellRequest& ARequest) { Shell.push_back(ARequest); };
  }
  // Puts the saved handlers back, since the installed ones would otherwise point at a destroyed
  // object.
  ~TDialogScript() { gui::Application().Dialogs() = FSaved; }
  TDialogScript(const TDialogScript&) = delete;
  TDialogScript& operator=(const TDialogScript&) = delete;

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& message : Messages) texts.push_back(message.Text);
    return texts;
  }

  std::deque<gui::TModalResult> Answers;
  std::optional<std::string> FolderAnswer;
  std::vector<std::string> OpenAnswer;
  std::optional<std::string> SaveAnswer;
  std::vector<gui::TMessageRequest> Messages;
  std::vector<gui::TFolderRequest> FolderRequests;
  std::vector<gui::TFileRequest> FileRequests;
  std::vector<gui::TShellRequest> Shell;

private:
  gui::TSystemDialogs FSaved;
};

// The folder typed as a user may type it: with a trailing backslash, in other letter case, with
// forward slashes, and by its short name.
std::vector<std::string> OtherSpellings(const std::string& AFolder) {
  // On success the returned length leaves out the terminating NUL; when the buffer is too small it
  // is the size needed, and on failure it is 0. That is why both ends are checked, and why the
  // length is limited to the buffer again where the text is built, as a failed EXPECT does not
  // stop the function.
  wchar_t shortName[MAX_PATH];
  const DWORD shortLength = ::GetShortPathNameW(Widen(AFolder).c_str(), shortName, MAX_PATH);
  EXPECT_TRUE(shortLength > 0 && shortLength < MAX_PATH);
  std::string slashes = AFolder;
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  // The first two characters, the drive letter and its colon, are left as they are; only the rest
  // is changed to upper case.
  return {AFolder + "\\", AFolder.substr(0, 2) + UpperAscii(AFolder.substr(2)), slashes,
          Narrow(std::wstring_view(shortName, std::min<DWORD>(shortLength, MAX_PATH)))};
}

// GoogleTest makes a new object for each test, so each starts with its own profile, an unanswered
// dialog script and no window. A test writes its snapshot files and any saved comparison first and
// then calls Open, whose window shows what it finds there. Column and Select use FForm without a
// check and need Open to have run.
class MainWindow : public ::testing::Test {
protected:
  MainWindow() : FFolder(FProfile.SnapshotFolder()) {}

  // The reference stays valid until FForm is replaced or destroyed; a second call would replace
  // the window and leave earlier references dangling.
  TfrmMain& Open() {
    FForm = std::make_unique<TfrmMain>();
    FForm->Show();
    Pump();
    return *FForm;
  }
  std::string In(const std::string& AName) const { return FFolder + "\\" + AName; }
  std::vector<std::string> Column(int ASubItem) const {
    std::vector<std::string> texts;
    for (int item = 0; item < FForm->SnapshotsList().ItemCount(); ++item)
      texts.push_back(FForm->SnapshotsList().ItemText(item, ASubItem));
    return texts;
  }
  // The list's items with exactly these selected.
  void Select(std::vector<int> AItems) {
    // Items are selected one after another in the order given, which lets a test check that the
    // order makes no difference. Messages are pumped before returning, so the checks that follow
    // see any reaction the window has posted to itself.
    FForm->SnapshotsList().ClearSelection();
    for (int item : AItems) FForm->SnapshotsList().SetSelected(item, true);
    Pump();
  }

  // The order of these members matters. The profile comes first because the folder is asked for
  // after the environment variables have been redirected. The window comes last so that it is
  // destroyed first, while the scripted dialogs and the profile are still in place.
  TTestProfile FProfile;
  std::string FFolder;
  TDialogScript FDialogs;
  std::unique_ptr<TfrmMain> FForm;
};

// With nothing to list, the panel takes the place of the list, and Import stays enabled as a way
// to get a first snapshot in.
TEST_F(MainWindow, AnEmptyFolderShowsTheEmptyPanelAndDisablesWhatNeedsASnapshot) {
  TfrmMain& form = Open();
  EXPECT_TRUE(form.EmptyPanel().Visible());
  EXPECT_FALSE(form.SnapshotsList().Visible());
  EXPECT_EQ(form.StatusLabel().Caption(), "0 snapshots, 0 B in " + FFolder);
  EXPECT_EQ(form.StatusLabel().Hint(), form.StatusLabel().Caption());
  EXPECT_EQ(form.ListCount().Caption(), "0 snapshots");
  EXPECT_EQ(form.Header().ActiveStep(), 0);
  for (TCommandButton* button : {&form.DeleteSnapshotsButton(), &form.ViewSnapshotButton(), &form.PropertiesButton(),
                                 &form.ExportSnapshotsButton(), &form.CompareTopButton(),
                                 &form.ExportDifferencesButton()})
    EXPECT_FALSE(button->Enabled()) << button->Caption();
  EXPECT_FALSE(form.CompareBottomButton().Enabled());
  EXPECT_TRUE(form.ImportSnapshotsButton().Enabled());
  EXPECT_FALSE(form.ComparePicker().Enabled());
  EXPECT_EQ(form.ComparePicker().ItemIndex(), -1);
  EXPECT_TRUE(form.LastEmpty().Visible());
  EXPECT_FALSE(form.LastBoxShown());
  EXPECT_EQ(form.SelectedSnapshot(), nullptr);

  // The empty panel's parts are centred and stacked with their gaps.
  const gui::TPanel& panel = form.EmptyPanel();
  // The title is 500 units wide, or the panel less 60 when that is narrower. Before scaling, a
  // panel 800 wide gives min(500, 740) = 500 and a left edge of 150; a panel 400 wide gives 340
  // and a left edge of 30.
  EXPECT_EQ(form.EmptyTitle().Width(), std::min(ScalePx(500), panel.ClientWidth() - ScalePx(60)));
  EXPECT_EQ(form.EmptyTitle().Left(), (panel.ClientWidth() - form.EmptyTitle().Width()) / 2);
  EXPECT_EQ(form.EmptyText().Top(), form.EmptyTitle().Top() + form.EmptyTitle().Height() + ScalePx(8));
  EXPECT_EQ(form.EmptyButton().Top(), form.EmptyText().Top() + form.EmptyText().Height() + ScalePx(18));

  // The handlers are called directly, past the disabled buttons, to show that they check the pair
  // themselves. Each gives its own message, and no save dialog follows.
  form.CompareClick();
  form.ExportDifferencesClick();
  EXPECT_EQ(FDialogs.Texts(), (std::vector<std::string>{"Choose two different snapshots to compare.",
                                                        "Choose two different snapshots to compare."}));
  EXPECT_TRUE(FDialogs.FileRequests.empty());
}

TEST_F(MainWindow, OneSnapshotIsSelectedAndLeavesTheWithPickerEmpty) {
  BuildSnapshot(FFolder, {"a.hxsnap", "Only", "PC", {2026, 3, 1, 8, 30}, test::SampleContent()});
  TfrmMain& form = Open();
  EXPECT_TRUE(form.SnapshotsList().Visible());
  EXPECT_EQ(form.Header().ActiveStep(), 2);
  EXPECT_EQ(form.ListCount().Caption(), "1 snapshot");
  // Nobody selected anything: opening the window selects the first item, which fills the Compare
  // picker. Delete and View need just that one item, while comparing needs a second snapshot and
  // stays disabled.
  EXPECT_EQ(form.SnapshotsList().FirstSelected(), 0);
  EXPECT_EQ(form.ComparePicker().ItemIndex(), 0);
  EXPECT_EQ(form.WithPicker().ItemIndex(), -1);
  EXPECT_FALSE(form.WithPicker().Enabled());
  EXPECT_FALSE(form.CompareTopButton().Enabled());
  EXPECT_FALSE(form.CompareBottomButton().Enabled());
  EXPECT_TRUE(form.DeleteSnapshotsButton().Enabled());
  EXPECT_TRUE(form.ViewSnapshotButton().Enabled());
  EXPECT_EQ(Column(1), (std::vector<std::string>{"2026-03-01 " + Minutes(8, 30)}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"Registry, Files, Programs"}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"Windows 11 Pro 10.0 x64"}));

  form.PropertiesClick();
  ASSERT_EQ(FDialogs.Messages.size(), 1u);
  EXPECT_EQ(FDialogs.Messages[0].Text, form.Snapshots()[0]->ToSummaryText());
}

TEST_F(MainWindow, TwoComputersAndAnUnknownOneAreGroupsInOrder) {
  const test::TTwoComputers built = test::BuildTwoComputers(FFolder);
  BuildSnapshot(FFolder, {"n.hxsnap", "Nameless", "", {2026, 1, 5, 12, 0}, test::SampleContent()});
  TfrmMain& form = Open();
  gui::TListView& list = form.SnapshotsList();
  EXPECT_EQ(form.Header().ActiveStep(), 3);
  // Computers and dates rise together in this data, from January for the nameless one to 2 March
  // for PC-B, so the rows keep the numbers 0 to 3 when grouping is switched off further down.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Nameless", "Laptop baseline", "Before install", "After install"}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"UNKNOWN", "PC-A", "PC-B", "PC-B"}));
  // Wine's list view has no group view; where there is one, each computer is a group.
  const bool groups = list.GroupView();
  // The group checks run only where the list view supports groups. Row 3, After install, then
  // belongs to group 2, the third one, because both PC-B snapshots share it.
  if (groups) {
    ASSERT_EQ(list.GroupCount(), 3);
    EXPECT_EQ(list.GroupHeader(0), "UNKNOWN");
    EXPECT_EQ(list.GroupHeader(2), "PC-B");
    EXPECT_EQ(list.ItemGroup(3), 2);
  }
  // The picker text leaves an empty computer name empty, hence the two spaces between the hyphens,
  // while the list's column shows UNKNOWN for the same snapshot.
  EXPECT_EQ(form.ComparePicker().Item(0), "Nameless -  - (2026-01-05 " + Minutes(12, 0) + ")");
  EXPECT_EQ(form.ComparePicker().ItemIndex(), 0);
  EXPECT_EQ(form.WithPicker().ItemIndex(), 1);
  EXPECT_TRUE(form.CompareBottomButton().Enabled());

  // Selecting two items in either order puts the older into Compare and the newer into With.
  for (std::vector<int> items : {std::vector<int>{3, 2}, std::vector<int>{2, 3}}) {
    Select(items);
    EXPECT_EQ(form.ComparePicker().ItemIndex(), 2);
    EXPECT_EQ(form.WithPicker().ItemIndex(), 3);
  }
  // A third selected item leaves the pickers alone.
  list.SetSelected(1, true);
  EXPECT_EQ(form.ComparePicker().ItemIndex(), 2);
  EXPECT_EQ(form.WithPicker().ItemIndex(), 3);

  form.GroupSnapshotsClick();
  EXPECT_EQ(form.GroupSnapshotsButton().Caption(), "Show as One List");
  EXPECT_FALSE(list.GroupView());
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Nameless", "Laptop baseline", "Before install", "After install"}));
  form.GroupSnapshotsClick();
  EXPECT_EQ(form.GroupSnapshotsButton().Caption(), "Group by Computer");
  // Compared with the state found at the start and not with true, because the list may have no
  // group view to return to.
  EXPECT_EQ(list.GroupView(), groups);

  // The pickers keep their positions, not their snapshots, when the folder changes.
  form.ComparePicker().SetItemIndex(3);
  form.WithPicker().SetItemIndex(1);
  // Removing Laptop baseline, item 1 of four, leaves Nameless, Before install and After install.
  // Position 3 no longer exists, so Compare goes to 0; position 1 still does, so With stays there
  // although it now names Before install.
  ASSERT_TRUE(DeleteFileAt(built.Other.FilePath));
  form.RefreshClick();
  EXPECT_EQ(form.ComparePicker().ItemIndex(), 0);
  EXPECT_EQ(form.WithPicker().ItemIndex(), 1);
}

TEST_F(MainWindow, CompareRunsOlderToNewerFillsTheCardAndAsksAboutDifferentItems) {
  const test::TTwoComputers built = test::BuildTwoComputers(FFolder);
  TfrmMain& form = Open();
  // Newer first in the pickers: Before install is item 1, After install item 2.
  form.ComparePicker().SetItemIndex(2);
  form.WithPicker().SetItemIndex(1);
  std::string shownA, shownB;
  int64_t rows = 0;
  // Registered before the click, because the Compare window has to be met and closed by the time
  // CompareClick returns. The callback copies the names and the row count out, as the window is
  // not to be used after it has closed.
  TWhenShown<TfrmCompare> close([&](TfrmCompare& ACompare) {
    shownA = ACompare.SnapshotA()->Name;
    shownB = ACompare.SnapshotB()->Name;
    rows = ACompare.Rows().Count();
    ACompare.Close();
  });
  form.CompareClick();
  ASSERT_TRUE(close.Ran());
  // The pickers held After install in Compare and Before install in With, so the window must have
  // swapped them by date before comparing.
  EXPECT_EQ(shownA, "Before install");
  EXPECT_EQ(shownB, "After install");
  EXPECT_TRUE(FDialogs.Messages.empty());

  const TLastComparison saved = TLastComparison::Load();
  EXPECT_TRUE(saved.Valid);
  EXPECT_EQ(saved.PathA, built.Before.FilePath);
  EXPECT_EQ(saved.PathB, built.After.FilePath);
  // Every row of the result is counted once, as added, removed, changed or hidden, so the four
  // numbers have to add up to the row count of the Compare window.
  EXPECT_EQ(saved.Added + saved.Removed + saved.Changed + saved.Hidden, rows);
  EXPECT_EQ(saved.ProgramName, "Beta Viewer 3.0 (x64)");
  EXPECT_TRUE(form.LastBoxShown());
  EXPECT_FALSE(form.LastEmpty().Visible());
  EXPECT_EQ(form.StatAdded().Caption(), CountText(saved.Added));
  EXPECT_EQ(form.LastRow(0).Caption(), "Before install (" + Minutes(9, 15) + ")");
  EXPECT_EQ(form.LastRow(1).Caption(), "After install (" + Minutes(9, 42) + ")");
  EXPECT_EQ(form.LastRow(3).Caption(), TookText(saved.Seconds));
  // The caption depends on the record naming a program. The record in the stopped compare below is
  // saved without one, and its button reads "Find in Registry".
  EXPECT_EQ(form.LastFindButton().Caption(), "Find leftovers");

  // Find leftovers offers the program's name without its version and does not search.
  std::string word;
  TWhenShown<TfrmRegFind> find([&](TfrmRegFind& AFind) {
    word = AFind.Edit().Text();
    EXPECT_TRUE(AFind.Hits().empty());
    AFind.Close();
  });
  // The word arrives filled in as "Beta Viewer", cut from "Beta Viewer 3.0 (x64)", and the empty
  // hit list shows that the search waits for the user.
  form.FindLeftoversClick();
  ASSERT_TRUE(find.Ran());
  EXPECT_EQ(word, "Beta Viewer");

  // A pair that recorded different items is questioned, older first; No compares nothing.
  const TSnapshotMeta wider = BuildSnapshot(FFolder, {"w.hxsnap", "Wide", "PC-B", {2026, 3, 3, 8, 0},
                                                      test::SampleContent(), "Registry;HKLM;Files;C:\\"});
  // Wide, dated 3 March, becomes item 3 behind Laptop baseline, Before install and After install.
  // The pickers are then set newer first again, so the question must put After install before Wide
  // by itself.
  form.RefreshList();
  form.ComparePicker().SetItemIndex(3);
  form.WithPicker().SetItemIndex(2);
  FDialogs.Answers = {gui::mrNo};
  form.CompareClick();
  ASSERT_EQ(FDialogs.Messages.size(), 1u);
  EXPECT_EQ(FDialogs.Messages[0].Type, gui::mtWarning);
  EXPECT_EQ(FDialogs.Messages[0].Buttons, gui::mbYesNo);
  // A search with rfind from position 0 can match only at the start, so this checks how the
  // message begins and leaves its remaining text open.
  EXPECT_EQ(FDialogs.Messages[0].Text.rfind("These snapshots recorded different items:\r\n\r\nAfter install: "
                                            "Registry;HKLM\r\nWide: Registry;HKLM;Files;C:\\\r\n",
                                            0),
            0u);
  // The newer snapshot is stored as the second path. Had the comparison run, PathB would be Wide's
  // file; it still names the one from the first comparison.
  EXPECT_EQ(TLastComparison::Load().PathB, built.After.FilePath);
}

TEST_F(MainWindow, AStoppedOrFailedCompareChangesNothing) {
  test::BuildTwoComputers(FFolder);
  TLastComparison earlier;
  earlier.PathA = "C:\\gone\\a.hxsnap";
  earlier.PathB = "C:\\gone\\b.hxsnap";
  earlier.NameA = "Gone before";
  earlier.NameB = "Gone after";
  earlier.Added = 12345;
  // 125 seconds are two full minutes and 5 seconds, which gives the "2 min 5 s" expected on the
  // card.
  earlier.Seconds = 125;
  // Saved before the window opens, so that the card is filled from it at the start and any later
  // change to the record would show.
  earlier.Save();
  TfrmMain& form = Open();
  EXPECT_EQ(form.StatAdded().Caption(), CountText(12345));
  EXPECT_EQ(form.LastRow(0).Caption(), "Gone before");
  EXPECT_EQ(form.LastRow(3).Caption(), "2 min 5 s");
  EXPECT_EQ(form.LastFindButton().Caption(), "Find in Registry");

  // The work waits for the stop, as a long comparison would.
  form.SetCompareWork([](const std::string&, const std::string&, TDiffRowList&, bool&, TWorkContext& AContext) {
    while (!AContext.Cancelled()) ::Sleep(5);
    // The type of the exception decides what the user sees. EScanCanceled means the user stopped
    // the work and ends the command silently; the plain Exception thrown further down brings up an
    // error box.
    throw EScanCanceled("stopped");
  });
  // Clicking Cancel in the progress window is what makes Cancelled() true and lets the work's loop
  // end. Without this callback the loop would go on with nobody to stop it.
  TWhenShown<TfrmWork> stop([](TfrmWork& AWork) { AWork.CancelButton().Click(); });
  // Expected not to run. If a Compare window did open, the callback would close it, so the test
  // would fail at the check below and not wait for a user.
  TWhenShown<TfrmCompare> never([](TfrmCompare& ACompare) { ACompare.Close(); });
  form.CompareClick();
  EXPECT_TRUE(stop.Ran());
  EXPECT_FALSE(never.Ran());
  EXPECT_TRUE(FDialogs.Messages.empty());
  EXPECT_EQ(TLastComparison::Load().PathA, "C:\\gone\\a.hxsnap");
  // The record on disk and the one the window holds are checked separately, since either could be
  // changed without the other.
  EXPECT_EQ(form.Last().Added, 12345);

  form.SetCompareWork([](const std::string&, const std::string&, TDiffRowList&, bool&, TWorkContext&) {
    throw Exception("The file is damaged.");
  });
  form.CompareClick();
  // Just one message so far: the stopped run above added none, and the failed one shows the
  // exception's text below a fixed first sentence.
  ASSERT_EQ(FDialogs.Messages.size(), 1u);
  EXPECT_EQ(FDialogs.Messages[0].Text, "The snapshots could not be compared.\r\n\r\nThe file is damaged.");
  EXPECT_EQ(FDialogs.Messages[0].Type, gui::mtError);
  EXPECT_EQ(TLastComparison::Load().PathA, "C:\\gone\\a.hxsnap");

  // Open again on a record whose files are gone says so and keeps the numbers.
  form.OpenAgainClick();
  ASSERT_EQ(FDialogs.Messages.size(), 2u);
  EXPECT_EQ(FDialogs.Messages[1].Text, "One of the two snapshots is no longer in the snapshot folder.");
  // The card still shows the earlier count: missing files prevent opening the pair again but do
  // not clear what was recorded about it.
  EXPECT_EQ(form.StatAdded().Caption(), CountText(12345));
}

TEST_F(MainWindow, AShortWindowHidesTheRowsThatWouldReachTheButtons) {
  TLastComparison last;
  last.PathA = "a";
  last.PathB = "b";
  last.Save();
  TfrmMain& form = Open();
  gui::TPanel& box = form.LastBox();
  // The box is made after the window was scaled (test_app_ui_144 runs this at 144 PPI): its
  // measures and fonts must come out as those of a box made with the window.
  EXPECT_EQ(form.StatAdded().Width(), ScalePx(82));
  // A negative font height is the Windows way to ask for a character height and not a cell height.
  // The size is turned into pixels at the base resolution and then scaled, in that order, because
  // converting it at the current resolution could round differently.
  EXPECT_EQ(form.StatAdded().Font().Height(), -ScalePx(FontPixels(14, UiBasePpi)));
  EXPECT_EQ(form.LastRow(0).Font().Height(), -ScalePx(FontPixels(9, UiBasePpi)));
  EXPECT_EQ(form.LastRowName(0).Font().Height(), -ScalePx(FontPixels(9, UiBasePpi)));
  EXPECT_EQ(form.OpenAgainButton().Height(), ScalePx(30));
  EXPECT_EQ(form.OpenAgainButton().Top(), ScalePx(214));
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(form.LastRow(row).Visible()) << row;
  for (int height : {ScalePx(200), ScalePx(160), ScalePx(60)}) {
    // Alignment is switched off first; otherwise the parent's layout would go on deciding the size
    // of the box, and the heights set here would not last.
    box.SetAlign(gui::alNone);
    box.SetBounds(box.Left(), box.Top(), box.Width(), height);
    // The buttons sit 44 above the bottom edge, held between 80 and 214. Before scaling, a height
    // of 200 gives 156 and 160 gives 116, while 60 would give 16 and is raised to 80.
    const int c = std::clamp(height - ScalePx(44), ScalePx(80), ScalePx(214));
    EXPECT_EQ(form.OpenAgainButton().Top(), c) << height;
    EXPECT_EQ(form.LastFindButton().Top(), c) << height;
    for (int row = 0; row < 4; ++row) {
      const gui::TLabel& value = form.LastRow(row);
      // A row shows only if it ends at least 6 units above the buttons: with the buttons at 116
      // its lower edge may be at 110 at most. Name and value must appear and vanish together.
      EXPECT_EQ(value.Visible(), value.Top() + value.Height() + ScalePx(6) <= c) << height << " " << row;
      EXPECT_EQ(form.LastRowName(row).Visible(), value.Visible()) << height << " " << row;
    }
  }
  // The box still has the last and smallest height here, with the buttons at 80, where even the
  // first row and its line no longer fit.
  EXPECT_FALSE(form.LastRow(0).Visible());
  EXPECT_FALSE(form.LastRowLine(0).Visible());
}

TEST_F(MainWindow, DeleteCountsOnlyFailuresAndDropsFilesAlreadyGone) {
  const test::TTwoComputers built = test::BuildTwoComputers(FFolder);
  TfrmMain& form = Open();
  // Items 0 and 2 are Laptop baseline and After install. No answer is scripted for the first
  // question, so it gets No and all three snapshots stay.
  Select({0, 2});
  form.DeleteSnapshotsClick();
  ASSERT_EQ(FDialogs.Messages.size(), 1u);
  EXPECT_EQ(FDialogs.Messages[0].Text, "Delete 2 selected snapshot(s)?");
  EXPECT_EQ(FDialogs.Messages[0].Buttons, gui::mbYesNo);
  EXPECT_EQ(form.Snapshots().size(), 3u);

  // The file disappears while the window still lists and selects it. After Yes, the count of two
  // messages, one for each question, shows that the missing file was not reported as a failure,
  // and its entry leaves the list all the same.
  ASSERT_TRUE(DeleteFileAt(built.Other.FilePath));
  FDialogs.Answers = {gui::mrYes};
  form.DeleteSnapshotsClick();
  EXPECT_EQ(FDialogs.Messages.size(), 2u);
  EXPECT_FALSE(FileExists(built.After.FilePath));
  EXPECT_TRUE(FileExists(built.Before.FilePath));
  ASSERT_EQ(form.Snapshots().size(), 1u);
  EXPECT_EQ(form.Snapshots()[0]->Name, "Before install");
}

TEST_F(MainWindow, ExportRefusesTheSnapshotFolderAndAsksAboutNamesakes) {
  const test::TTwoComputers built = test::BuildTwoComputers(FFolder);
  TfrmMain& form = Open();
  Select({0, 1});
  // Every spelling names the folder in use, so the refusal has to come from recognising the folder
  // and not from comparing the typed text.
  for (const std::string& typed : OtherSpellings(FFolder)) {
    FDialogs.FolderAnswer = typed;
    form.ExportSnapshotsClick();
    ASSERT_FALSE(FDialogs.Messages.empty());
    EXPECT_EQ(FDialogs.Messages.back().Text, "That is the snapshot folder itself. Choose a different folder to export to.")
        << typed;
  }
  EXPECT_EQ(FDialogs.FolderRequests.back().Title, "Choose a folder for the exported snapshot(s)");

  const std::string outside = FProfile.Outside();
  // The content is deliberately not a snapshot, so replacing the file would be noticed when its
  // bytes are read back.
  test::WriteFileBytes(outside + "\\Laptop baseline.hxsnap", "older export");
  FDialogs.FolderAnswer = outside;
  FDialogs.Messages.clear();
  // With three buttons, No means skip the namesakes and go on, not give up. Of the two selected,
  // Before install is exported and Laptop baseline keeps its older bytes.
  FDialogs.Answers = {gui::mrNo};
  form.ExportSnapshotsClick();
  ASSERT_EQ(FDialogs.Messages.size(), 2u);
  EXPECT_EQ(FDialogs.Messages[0].Text, "1 of the selected snapshot(s) already exist in that folder. Replace them?\r\n\r\n"
                                       "Yes replaces them, No skips them.");
  EXPECT_EQ(FDialogs.Messages[0].Buttons, gui::mbYesNoCancel);
  EXPECT_EQ(FDialogs.Messages[1].Text, "Exported 1 snapshot(s). Skipped 1 that already existed.");
  EXPECT_EQ(test::ReadFileBytes(outside + "\\Laptop baseline.hxsnap"), "older export");
  EXPECT_TRUE(FileExists(outside + "\\Before install.hxsnap"));
  (void)built;
}

// Options given the folder in use spelled another way, then a folder inside it: the list shows
// the chosen folder's snapshots each time, and no snapshot file moves.
TEST_F(MainWindow, OptionsListsTheChosenFolderAndMovesNothing) {
  const test::TTwoComputers built = test::BuildTwoComputers(FFolder);
  // The name holds spaces and a letter outside ASCII, so the path also has to survive the
  // conversions on its way through the settings and the file calls.
  const std::string inside = In("Older ones ünd so");
  const TSnapshotMeta aside = BuildSnapshot(inside, {"aside.hxsnap", "Kept aside", "PC", {2025, 2, 1, 9, 0},
                                                     test::SampleContent()});
  TfrmMain& form = Open();
  // Three and not four: the snapshot in the inner folder is not listed, as the listing does not go
  // down into subfolders.
  ASSERT_EQ(form.Snapshots().size(), 3u);
  form.OptionsClick();  // cancelled
  ASSERT_EQ(FDialogs.FolderRequests.size(), 1u);
  EXPECT_EQ(FDialogs.FolderRequests[0].Title, "Choose the snapshot storage folder");
  // The dialog is given the folder with a trailing backslash, while GetSnapshotFolder returns it
  // without one.
  EXPECT_EQ(FDialogs.FolderRequests[0].StartFolder, FFolder + "\\");
  EXPECT_EQ(GetSnapshotFolder(), FFolder);

  for (const std::string& typed : OtherSpellings(FFolder)) {
    FDialogs.FolderAnswer = typed;
    form.OptionsClick();
    ASSERT_EQ(form.Snapshots().size(), 3u) << typed;
    // The count alone would not show whether the listed paths work. Each is built on the folder as
    // it was typed, and it must still lead to the file.
    EXPECT_TRUE(FileExists(form.Snapshots()[0]->FilePath)) << typed;
  }

  FDialogs.FolderAnswer = inside;
  form.OptionsClick();
  EXPECT_EQ(GetSnapshotFolder(), inside);
  ASSERT_EQ(form.Snapshots().size(), 1u);
  EXPECT_EQ(form.Snapshots()[0]->Name, "Kept aside");
  // Choosing a folder changes only where the program looks; all four files must still be at the
  // paths they were written to.
  for (const std::string& path : {built.Before.FilePath, built.After.FilePath, built.Other.FilePath, aside.FilePath})
    EXPECT_TRUE(FileExists(path)) << path;
  EXPECT_TRUE(FDialogs.Messages.empty());
}

TEST_F(MainWindow, ImportingTheSameFileTwiceListsItAsAlreadyThere) {
  const std::string outside = FProfile.Outside();
  const TSnapshotMeta source = BuildSnapshot(outside, {"x.dvsnap", "From before", "PC", {2025, 8, 1, 7, 45},
                                                       test::SampleContent()});
  TfrmMain& form = Open();
  FDialogs.OpenAnswer = {source.FilePath};
  form.ImportSnapshotsClick();
  ASSERT_EQ(FDialogs.FileRequests.size(), 1u);
  EXPECT_EQ(FDialogs.FileRequests[0].Title, "Import snapshots");
  EXPECT_TRUE(FDialogs.FileRequests[0].MultiSelect);
  EXPECT_EQ(FDialogs.Texts(), (std::vector<std::string>{"Imported 1 snapshot(s)."}));
  ASSERT_EQ(form.Snapshots().size(), 1u);
  // The import stores the file under the same base name with the program's own extension, so
  // x.dvsnap becomes x.hxsnap in the snapshot folder.
  EXPECT_TRUE(SameTextAscii(form.Snapshots()[0]->FilePath, In("x.hxsnap")));

  // The scripted dialog returns the same file again. The duplicate is left out, named with its
  // date in the message, and the list does not grow.
  form.ImportSnapshotsClick();
  EXPECT_EQ(FDialogs.Messages.back().Text, "Imported 0 snapshot(s).\r\n\r\nAlready in your snapshot list, so not "
                                           "imported again:\r\n  From before (2025-08-01 " + Minutes(7, 45) + ")");
  EXPECT_EQ(form.Snapshots().size(), 1u);
}

TEST_F(MainWindow, TakeSnapshotSelectsTheNewOnePairedWithTheLatestEarlierOne) {
  TfrmMain& form = Open();
  std::vector<std::string> suggested;
  int taken = 0;
  // Stands in for the window that takes a snapshot. It writes a real file and returns its path,
  // from which the main window finds the new entry. The day is 1 + taken, so the first is dated 2
  // March and the second 3 March.
  form.SetTakeSnapshotStep([&](gui::TForm* AOwner, const std::string& AName) {
    EXPECT_EQ(AOwner, FForm.get());
    suggested.push_back(AName);
    ++taken;
    return BuildSnapshot(FFolder, {Format("s%d.hxsnap", taken), AName, "PC", {2026, 3, 1 + taken, 9, 0},
                                   test::SampleContent()})
        .FilePath;
  });
  form.TakeSnapshotClick();
  EXPECT_EQ(form.SnapshotsList().SelectedItems(), (std::vector<int>{0}));
  EXPECT_EQ(form.ComparePicker().ItemIndex(), 0);
  EXPECT_EQ(form.WithPicker().ItemIndex(), -1);

  // An older snapshot of the same computer arrives by hand; the next one pairs with the latest.
  BuildSnapshot(FFolder, {"old.hxsnap", "Older", "PC", {2026, 2, 1, 9, 0}, test::SampleContent()});
  form.TakeSnapshotClick();
  EXPECT_EQ(suggested, (std::vector<std::string>{"Snapshot #1", "Snapshot #2"}));
  ASSERT_EQ(form.Snapshots().size(), 3u);
  // By date the list is now Older (1 February), Snapshot #1 (2 March) and Snapshot #2 (3 March).
  // The new one is item 2, and its partner is item 1, the latest before it, not the file that was
  // added to the folder last.
  EXPECT_EQ(form.SnapshotsList().SelectedItems(), (std::vector<int>{2}));
  EXPECT_EQ(form.ComparePicker().ItemIndex(), 1);
  EXPECT_EQ(form.WithPicker().ItemIndex(), 2);
  EXPECT_TRUE(form.CompareTopButton().Enabled());

  // A window closed without a snapshot only refreshes, which selects the first item again.
  form.SetTakeSnapshotStep([](gui::TForm*, const std::string&) { return std::string(); });
  // An empty path is the sign that no snapshot was taken. The list is read again as usual, and the
  // earlier selection of item 2 is not kept.
  form.TakeSnapshotClick();
  EXPECT_EQ(form.SnapshotsList().SelectedItems(), (std::vector<int>{0}));
  EXPECT_EQ(suggested.size(), 2u);
}

TEST_F(MainWindow, AnErrorInACommandIsShownAndTheWindowGoesOn) {
  TfrmMain& form = Open();
  form.SetTakeSnapshotStep([](gui::TForm*, const std::string&) -> std::string {
    throw Exception("The settings file cannot be written.");
  });
  // BoundsRect is relative to the parent while the click needs the button's own coordinates, so
  // only the width and height are used to find its centre.
  const RECT bounds = form.EmptyButton().BoundsRect();
  // A mouse click is sent, and the handler is not called directly, so that the exception leaves it
  // on the way a user's click takes and ends in the program's error box instead of in the test.
  gui::test::ClickAt(form.EmptyButton().Handle(), (bounds.right - bounds.left) / 2, (bounds.bottom - bounds.top) / 2);
  ASSERT_TRUE(PumpUntil([&] { return !FDialogs.Messages.empty(); }));
  EXPECT_EQ(FDialogs.Messages[0].Text, "The settings file cannot be written.");
  EXPECT_EQ(FDialogs.Messages[0].Type, gui::mtError);
  EXPECT_TRUE(form.Visible());

  form.AboutClick();
  EXPECT_EQ(FDialogs.Messages.back().Text,
            "Halvexa 1.1.0\r\n\r\nSee exactly what changed on your PC between two snapshots.\r\n\r\nSnapshots, "
            "comparisons and Find in Registry only read your PC. The licence is in LICENSE.txt next to the program.");
  form.OpenFolderClick();
  ASSERT_EQ(FDialogs.Shell.size(), 1u);
  // Only the recorded request is examined; the folder is passed with a trailing backslash.
  EXPECT_EQ(FDialogs.Shell[0].File, FFolder + "\\");
}

TEST_F(MainWindow, TabsShowOnePageAndTheIndicatorFollows) {
  TfrmMain& form = Open();
  for (int tab : {1, 2, 7}) {
    form.SelectTab(tab);
    // There are three tabs, 0 to 2. The value 7 lies outside that range and must lead to tab 0,
    // with its page shown like any other.
    const int active = tab > 2 ? 0 : tab;
    EXPECT_EQ(form.ActiveTab(), active);
    for (int page = 0; page < 3; ++page) EXPECT_EQ(form.PageShown(page), page == active) << tab;
    EXPECT_EQ(form.TabIndicator().Left(), form.TabLabel(active).Left());
    // Checked along with the left edge because the active caption is bold, which can change its
    // width, and the indicator has to match the label as it is now.
    EXPECT_EQ(form.TabIndicator().Width(), form.TabLabel(active).Width());
    EXPECT_TRUE(form.TabLabel(active).Font().Style() & gui::fsBold);
  }
}

// The keys of the system's file lists: Ctrl+A selects every snapshot, Delete asks before it
// deletes, Enter opens the selected one; F5 lists the folder again wherever the focus is.
TEST_F(MainWindow, TheListsKeysAndF5DoWhatTheyDoInAFileList) {
  test::BuildTwoComputers(FFolder);
  TfrmMain& form = Open();
  const HWND list = form.SnapshotsList().Handle();
  form.SnapshotsList().SetFocus();
  {
    // Ctrl counts as held only inside this block, so that the Delete key below arrives without it.
    gui::test::THeldKeys control({VK_CONTROL});
    gui::test::PressKey(list, 'A');
  }
  EXPECT_EQ(form.SelectedCount(), 3);
  gui::test::PressKey(list, VK_DELETE);
  ASSERT_EQ(FDialogs.Messages.size(), 1u);
  EXPECT_EQ(FDialogs.Messages[0].Text, "Delete 3 selected snapshot(s)?");
  // The question was answered with the script's default No, so the key alone has removed nothing.
  EXPECT_EQ(form.Snapshots().size(), 3u);

  Select({1});
  // Has to be waiting before Enter is pressed, as the viewer opens in answer to the key and is
  // closed by the callback.
  TWhenShown<TfrmViewSnapshot> view([](TfrmViewSnapshot& AView) { AView.Close(); });
  gui::test::PressKey(list, VK_RETURN);
  EXPECT_TRUE(view.Ran());

  BuildSnapshot(FFolder, {"later.hxsnap", "Later", "PC-A", {2026, 4, 1, 9, 0}, test::SampleContent()});
  // The focus is moved away from the list to show that F5 is not tied to it. The file was added
  // behind the window's back, so only a fresh listing can give four entries.
  form.ComparePicker().SetFocus();
  gui::test::PressKey(form.ComparePicker().Handle(), VK_F5);
  EXPECT_EQ(form.Snapshots().size(), 4u);
}

// The list's context menu has the ribbon's commands for the selection, enabled as their buttons
// are, and opens from the menu key.
TEST_F(MainWindow, TheListsMenuOffersTheRibbonsCommandsForTheSelection) {
  test::BuildTwoComputers(FFolder);
  TfrmMain& form = Open();
  gui::TPopupMenu& menu = form.ListMenu();
  std::vector<std::string> captions;
  for (const auto& item : menu.Items()) captions.push_back(item->Caption());
  // The two empty captions are the separators. They count as items, so View is number 0, Compare
  // is 3 and Delete is 7 in the checks below.
  EXPECT_EQ(captions, (std::vector<std::string>{"View Snapshot", "Snapshot Properties", "", "Compare Snapshots",
                                                 "Export Report", "", "Export Snapshot(s)", "Delete Snapshot(s)"}));
  Select({});
  // The event is called by hand to bring the items up to date without opening the menu, which
  // would wait for the user.
  menu.OnPopup();
  EXPECT_FALSE(menu.Items()[0]->Enabled());
  EXPECT_FALSE(menu.Items()[7]->Enabled());
  // Compared with the button and not with a fixed value, since comparing depends on the pickers
  // and not directly on the selection.
  EXPECT_EQ(menu.Items()[3]->Enabled(), form.CompareTopButton().Enabled());
  Select({2});
  menu.OnPopup();
  EXPECT_TRUE(menu.Items()[0]->Enabled());
  menu.Items()[7]->Click();
  ASSERT_EQ(FDialogs.Messages.size(), 1u);
  EXPECT_EQ(FDialogs.Messages[0].Text, "Delete 1 selected snapshot(s)?");

  // The menu key (the system sends the list a context menu request without a point) opens it.
  bool opened = false;
  // An open popup menu runs a message loop of its own and does not return until it closes. The
  // timer still fires inside that loop, so it can notice the menu, record it and end it.
  gui::TTimer close;
  close.SetInterval(20);
  close.OnTimer = [&] {
    // The first ticks may come before the menu is up; they do nothing, and the timer goes on until
    // there is a menu to close.
    if (!menu.OpenMenu()) return;
    opened = true;
    close.SetEnabled(false);
    ::EndMenu();
  };
  close.SetEnabled(true);
  // The message names the list itself and carries -1 for both coordinates, as Windows does when
  // the request comes from the keyboard. It is posted, so it is handled during the pumping below,
  // where the timer can run as well.
  const HWND list = form.SnapshotsList().Handle();
  ::PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
  EXPECT_TRUE(PumpUntil([&] { return opened; }));
}

// A screen reader finds the ribbon's window-less buttons and tabs among the window's parts and can
// press them; a hidden page's buttons are not there.
TEST_F(MainWindow, AScreenReaderFindsAndPressesTheRibbon) {
  test::BuildTwoComputers(FFolder);
  TfrmMain& form = Open();
  int taken = 0;
  // Counts the presses and returns an empty path, so no snapshot is made and the list stays as it
  // was.
  form.SetTakeSnapshotStep([&](gui::TForm*, const std::string&) {
    ++taken;
    return std::string();
  });
  IAccessible* object = gui::test::ClientObjectOf(form.Handle());
  ASSERT_NE(object, nullptr);
  // Each part by its name: its child id and role.
  const auto find = [&](const std::wstring& AName) {
    long count = 0;
    object->get_accChildCount(&count);
    // Child ids start at 1, because 0 stands for the object itself. The ids are looked up anew on
    // every call, since switching the tab changes which parts there are.
    for (LONG child = 1; child <= count; ++child) {
      const VARIANT v = gui::test::AccChild(child);
      VARIANT role{};
      if (gui::test::AccText(*object, &IAccessible::get_accName, child) == AName && object->get_accRole(v, &role) == S_OK)
        return std::pair<VARIANT, long>(v, role.lVal);
    }
    // Role 0 means that no part has this name, which is how the checks below tell that a button is
    // absent.
    return std::pair<VARIANT, long>(VARIANT{}, 0L);
  };
  const auto [take, takeRole] = find(L"Take Snapshot");
  EXPECT_EQ(takeRole, ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(find(L"Refresh List").second, 0L) << "a button of a hidden page";
  // The call reports success for the request; its effect is waited for by pumping messages, as the
  // press need not be finished when the call returns.
  EXPECT_EQ(object->accDoDefaultAction(take), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return taken == 1; }));

  const auto [view, viewRole] = find(L"View");
  EXPECT_EQ(viewRole, ROLE_SYSTEM_PAGETAB);
  EXPECT_EQ(object->accDoDefaultAction(view), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return form.ActiveTab() == 1; }));
  // The same search found nothing while the first page was showing; the button counts as a part of
  // the window only once its page is visible.
  EXPECT_EQ(find(L"Refresh List").second, ROLE_SYSTEM_PUSHBUTTON);
  // The reference obtained above belongs to the test and has to be given back; the lambda uses the
  // object too, so this comes last.
  object->Release();
}

// Snapshot Properties of snapshots named with hard texts: the box is handed every line (a
// message box ends its text at a NUL), and the names are shown as they are otherwise.
TEST_F(MainWindow, PropertiesShowEveryLineWhateverTheNames) {
  const std::vector<test::THardName>& names = test::HardNames();
  for (int index = 0; index < static_cast<int>(names.size()); ++index) {
    const std::string& text = names[static_cast<std::size_t>(index)].Text;
    // The text serves as both the snapshot's name and its computer, while the file gets a numbered
    // name, since such a text may not be allowed in a path. The index is also the minute, which
    // gives every snapshot its own time.
    BuildSnapshot(FFolder, {Format("h%02d.hxsnap", index), text, text, {2026, 3, 1, 8, index}, test::SampleContent()});
  }
  TfrmMain& form = Open();
  ASSERT_EQ(form.SnapshotsList().ItemCount(), static_cast<int>(names.size()));
  for (int item = 0; item < form.SnapshotsList().ItemCount(); ++item) {
    Select({item});
    // The list has its own order, so the expected text is taken from the selected snapshot and not
    // from the position in the array of names.
    const TSnapshotMeta& selected = *form.SelectedSnapshot();
    SCOPED_TRACE(selected.FilePath);
    FDialogs.Messages.clear();
    form.PropertiesClick();
    ASSERT_EQ(FDialogs.Messages.size(), 1u);
    EXPECT_EQ(FDialogs.Messages[0].Text, ShowNulCharacters(selected.ToSummaryText()));
    // Checked apart from the comparison above, which would also pass if both sides still held a
    // NUL and the message box cut the text there.
    EXPECT_EQ(FDialogs.Messages[0].Text.find('\0'), std::string::npos);
  }
}

}  // namespace
}  // namespace hx
