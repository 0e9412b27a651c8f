// The Take snapshot window driven as a user drives it: the opening state, the tree's ticks and
// the scope they make, the saved choice and the removable disks, Start with its input checks,
// Stop and its first second, Finalizing, the close box, the end of a capture in each of its
// three ways, and one real capture through ShowTakeSnapshot.
#include "capture/window/uTakeSnapshot.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/uApplication.h"
#include "gui/uTimer.h"
#include "model/uErrors.h"
#include "platform/uAsciiCase.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "settings/uSettings.h"
#include "snapshot/uSnapshotStore.h"
#include "tests/gui/uGuiFixtures.h"
#include "tests/support/uTempFolder.h"
#include "ui/uUiScale.h"
#include "uTakeFixture.h"
#include "tests/support/uWhenShown.h"

namespace hx {
namespace {

using hx::test::TWhenShown;

using gui::test::ClickAt;
using gui::test::PressKey;
using gui::test::Pump;
using gui::test::PumpUntil;

// The click goes to the middle of the control through its window handle, so it takes the route of
// real mouse input instead of calling the handler.
void Click(gui::TWinControl& AControl) { ClickAt(AControl.Handle(), AControl.Width() / 2, AControl.Height() / 2); }
// A check box or radio button is clicked on its box.
void ClickBox(gui::TWinControl& AControl) { ClickAt(AControl.Handle(), 6, AControl.Height() / 2); }

// One character per node in index order: x ticked, - unticked, ~ partial.
std::string Ticks(const gui::TTreeView& ATree) {
  // A fresh tree of 13 ticked nodes reads "xxxxxxxxxxxxx". Position 0 is My Computer, 1 is
  // Registry, 2 to 6 are its roots, 7 is Files, and the drives and applications follow.
  std::string text;
  for (const gui::TTreeNode* node : ATree.Nodes())
    text += node->CheckState() == gui::csChecked ? 'x' : node->CheckState() == gui::csPartial ? '~' : '-';
  return text;
}

std::vector<std::string> Texts(const gui::TTreeView& ATree) {
  std::vector<std::string> texts;
  for (const gui::TTreeNode* node : ATree.Nodes()) texts.push_back(node->Text());
  return texts;
}

// A missing node is recorded as a failure and returned as null. Callers that use the result
// directly rely on the node being there.
gui::TTreeNode* NodeNamed(const gui::TTreeView& ATree, const std::string& AText) {
  for (gui::TTreeNode* node : ATree.Nodes())
    if (node->Text() == AText) return node;
  ADD_FAILURE() << "no node " << AText;
  return nullptr;
}

// A click on the node's check box, left of its text.
void ClickTick(gui::TTreeView& ATree, const std::string& AText) {
  gui::TTreeNode* node = NodeNamed(ATree, AText);
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_NE(node, nullptr);
  RECT rect{};
  // The last argument asks for the rectangle of the text alone. Its left edge is therefore where
  // the text starts, and a few scaled pixels further left lies the check box.
  ASSERT_TRUE(TreeView_GetItemRect(ATree.Handle(), node->Handle(), &rect, TRUE));
  ClickAt(ATree.Handle(), rect.left - ScalePx(8), (rect.top + rect.bottom) / 2);
}

// Holds the window and what surrounds it. The order of the members matters: FFacts exists before
// FPlatform installs it, and FCapture before the form that uses it, so destruction in reverse
// order takes the users away first.
class TakeSnapshotWindow : public ::testing::Test {
protected:
  TakeSnapshotWindow() {
    FFacts.LocalAppData = FRoot / "Local";
    FFacts.UserProfile = FRoot / "Profile";
    // One drive of each kind the window treats differently: fixed, CD and removable.
    FFacts.Drives = std::map<std::string, uint32_t>{{"C:\\", kDriveFixed}, {"D:\\", kDriveCdRom}, {"E:\\", kDriveRemovable}};
    FFacts.FixedClock = true;
    // Start reads this clock, so a test sets later times relative to 50000: 50500 is half a second
    // after Start.
    FFacts.Ticks = 50000;
  }
  ~TakeSnapshotWindow() override {
    // Abandon comes first, because a capture waiting in "Finalizing" ignores a cancel and would
    // keep the worker busy while the form is destroyed.
    FCapture.Abandon();
    FForm.reset();
  }

  // The window as the main window shows it, but not modal: the test drives it from outside.
  TfrmTakeSnapshot& Open() {
    FForm = std::make_unique<TfrmTakeSnapshot>(nullptr);
    // Set before the window is shown, so that no click can start the real engine.
    FForm->SetCaptureWork(FCapture.Work());
    FForm->Show();
    Pump();
    return *FForm;
  }
  std::string Status() const { return FForm->StatStatus().Caption(); }
  bool WaitStatus(const std::string& AText) {
    // The worker's reports reach the labels while messages are pumped, so waiting must pump and
    // not just sleep. On a timeout the failure shows the text that stood there instead.
    const bool reached = PumpUntil([&] { return Status() == AText; });
    EXPECT_TRUE(reached) << "waited for \"" << AText << "\", shows \"" << Status() << "\"";
    return reached;
  }
  std::string Stats() const {
    return FForm->StatRegistry().Caption() + " | " + FForm->StatFiles().Caption() + " | " +
           FForm->StatApps().Caption() + " | " + FForm->StatWarnings().Caption() + " | " +
           FForm->StatElapsed().Caption();
  }
  // The controls that take the user's choices, enabled or not, in their order on the window.
  std::string InputsEnabled() const {
    // Seven characters, the tree last: "eeeeee." means that the tree alone is disabled, "......."
    // that the window takes no choices.
    std::string text;
    for (const gui::TControl* c : std::initializer_list<const gui::TControl*>{
             &FForm->OutputEdit(), &FForm->BrowseButton(), &FForm->NameEdit(), &FForm->FullRadio(),
             &FForm->SelectedRadio(), &FForm->RemovableCheck(), &FForm->ScopeTree()})
      text += c->Enabled() ? 'e' : '.';
    return text;
  }
  // Starts a capture by a click on Start and waits until the worker has begun.
  void StartByClick() {
    // The count is taken before the click. Started() stays true after a first capture, so it could
    // not tell a second start in the same test.
    const int runs = FCapture.Runs();
    Click(FForm->StartButton());
    ASSERT_TRUE(FForm->Scanning());
    // Once the count has risen, Name, Target and Scope belong to this run.
    ASSERT_TRUE(PumpUntil([&] { return FCapture.Runs() > runs; }));
  }
  // The slash binds tighter than the plus: the folder path is made first and the rest is appended
  // as text.
  std::string SnapshotFolder() const { return FRoot / "Profile" + "\\Documents\\Halvexa\\Snapshots"; }

  test::TTempFolder FRoot;
  test::TTakeSystemFacts FFacts;
  TPlatformOverride FPlatform{nullptr, nullptr, &FFacts};
  test::TScriptedCapture FCapture;
  std::unique_ptr<TfrmTakeSnapshot> FForm;
};

const std::string kReadyStatus = "Ready. Click Start to record this PC.";
const std::string kEmptyStats = "Registry: - | Files: - | Applications: - | Warnings: - | Elapsed: -";

TEST_F(TakeSnapshotWindow, OpensReadyWithTheDefaultFolderAFullScanAndTheNoteAboutAnotherAccount) {
  // The accounts are set before the window opens, since the opening status already depends on
  // them. The two spellings differ in case and so count as one account.
  FFacts.ProcessUser = "Anna";
  FFacts.SessionUser = "ANNA";
  TfrmTakeSnapshot& form = Open();
  EXPECT_EQ(form.Caption(), "Take snapshot");
  EXPECT_EQ(form.HelpKeyword(), "snapshots");
  EXPECT_EQ(form.ClientWidth(), ScalePx(880));
  EXPECT_EQ(form.ClientHeight(), ScalePx(612));
  EXPECT_EQ(form.OutputEdit().Text(), SnapshotFolder());
  EXPECT_TRUE(DirectoryExists(SnapshotFolder())) << "made when the window opens";
  EXPECT_EQ(form.NameEdit().Text(), "Snapshot #1");
  EXPECT_TRUE(form.NameEdit().Focused());
  EXPECT_TRUE(form.FullRadio().Checked());
  EXPECT_FALSE(form.RemovableCheck().Checked());
  EXPECT_EQ(InputsEnabled(), "eeeeee.") << "the tree waits for Only selected items";
  // The fixed drive only; removable ones wait for their box, CD drives are never offered.
  EXPECT_EQ(Texts(form.ScopeTree()),
            (std::vector<std::string>{"My Computer", "Registry", "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                      "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_CURRENT_CONFIG", "Files", "C:\\",
                                      "Applications", "Programs", "Services", "Drivers"}));
  EXPECT_EQ(Ticks(form.ScopeTree()), "xxxxxxxxxxxxx");
  EXPECT_EQ(NodeNamed(form.ScopeTree(), "HKEY_USERS")->Data(), 103);
  EXPECT_TRUE(NodeNamed(form.ScopeTree(), "Files")->Expanded());
  EXPECT_EQ(Stats(), kEmptyStats);
  EXPECT_EQ(Status(), kReadyStatus) << "the same account, however it is spelt";
  EXPECT_FALSE(form.ProgressBar().Visible());
  EXPECT_EQ(form.StartButton().Caption(), "Start");
  EXPECT_TRUE(form.StartButton().Default());
  EXPECT_TRUE(form.CancelButton().Cancel());
  // Positions are compared in scaled pixels, so the checks hold at other display scales too.
  EXPECT_EQ(form.StartButton().Left() + form.StartButton().Width(), form.ClientWidth() - ScalePx(16));
  EXPECT_EQ(form.CancelButton().Left(), form.StartButton().Left() - ScalePx(110));
  // An empty suggestion leaves the numbered default name in place, while a non-empty one replaces
  // it.
  form.SetSuggestedName("");
  EXPECT_EQ(form.NameEdit().Text(), "Snapshot #1");
  form.SetSuggestedName("Before install");
  EXPECT_EQ(form.NameEdit().Text(), "Before install");

  // The first window goes before the accounts change; the next one opens with two different names
  // and shows the note.
  FForm.reset();
  FFacts.ProcessUser = "Administrator";
  FFacts.SessionUser = "anna";
  Open();
  EXPECT_EQ(Status(),
            "Ready. Note: Halvexa is running as Administrator, not as the signed-in user anna, because a different "
            "account approved the administrator prompt. HKEY_CURRENT_USER and the default snapshot folder belong to "
            "Administrator.");
}

TEST_F(TakeSnapshotWindow, ClicksAndTheSpaceKeySpreadTicksAndTheTicksMakeTheScope) {
  TfrmTakeSnapshot& form = Open();
  gui::TTreeView& tree = form.ScopeTree();
  // Disabled with a full scan: the system gives it no input.
  EXPECT_FALSE(::IsWindowEnabled(tree.Handle()));

  ClickBox(form.SelectedRadio());
  EXPECT_TRUE(form.SelectedRadio().Checked());
  EXPECT_TRUE(tree.Enabled());
  // From full ticks, one click clears the root and makes both parents partial; the second click
  // restores the full state.
  ClickTick(tree, "HKEY_CLASSES_ROOT");
  EXPECT_EQ(Ticks(tree), "~~-xxxxxxxxxx") << "Registry and My Computer partial";
  ClickTick(tree, "HKEY_CLASSES_ROOT");
  EXPECT_EQ(Ticks(tree), "xxxxxxxxxxxxx");
  ClickTick(tree, "Registry");
  EXPECT_EQ(Ticks(tree), "~------xxxxxx") << "all five roots go with it";
  // The space key acts on the selected node of the focused tree, so both are set before the key is
  // pressed.
  tree.SetFocus();
  tree.SetSelected(NodeNamed(tree, "Services"));
  PressKey(tree.Handle(), VK_SPACE);
  EXPECT_EQ(Ticks(tree), "~------xx~x-x");

  // The scope: no registry roots, the fixed drive, Programs and Drivers.
  StartByClick();
  const TSnapshotScope scope = FCapture.Scope();
  EXPECT_TRUE(scope.RegistryRoots.Empty());
  EXPECT_EQ(scope.Drives, (std::vector<std::string>{"C:\\"}));
  EXPECT_EQ(scope.AppCategories, (TAppCategories{acPrograms, acDrivers}));
  EXPECT_FALSE(scope.FullScan);
  // The choice is saved at Start.
  bool fullScan = true;
  std::vector<std::string> unticked;
  LoadScanChoice(fullScan, unticked);
  EXPECT_FALSE(fullScan);
  // Registry is unticked too but is not in the list: what is saved are the end nodes, not the
  // group above them.
  EXPECT_EQ(unticked, (std::vector<std::string>{"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                                "HKEY_USERS", "HKEY_CURRENT_CONFIG", "Services"}));
  // Ends the first capture, so that the window takes input again for the second half of the test.
  FCapture.Fail("disk full");
  {
    // Takes the error box that comes with the failure, which would otherwise wait for an answer.
    gui::test::TMessageCapture messages;
    WaitStatus("Scan failed.");
  }

  // Full scan ticks everything and takes the drives as they are at Start, removable ones with
  // the box.
  ClickBox(form.FullRadio());
  EXPECT_EQ(Ticks(tree), "xxxxxxxxxxxxx");
  EXPECT_FALSE(tree.Enabled());
  ClickBox(form.RemovableCheck());
  FFacts.Drives->emplace("F:\\", kDriveFixed);
  StartByClick();
  const TSnapshotScope full = FCapture.Scope();
  EXPECT_EQ(full.RegistryRoots, kFullRegRoots);
  EXPECT_EQ(full.Drives, (std::vector<std::string>{"C:\\", "E:\\", "F:\\"}));
  EXPECT_EQ(full.AppCategories, kFullAppCategories);
  EXPECT_TRUE(full.FullScan);
  LoadScanChoice(fullScan, unticked);
  EXPECT_TRUE(fullScan);
  // The six are the five registry roots and Services from the first Start.
  EXPECT_EQ(unticked.size(), 6u) << "a full scan leaves the last selection for the next one";
}

TEST_F(TakeSnapshotWindow, TheSavedSelectionAndTheRemovableDisksKeepWhatWasUnticked) {
  SaveScanChoice(false, {"HKEY_USERS", "E:\\"});
  TfrmTakeSnapshot& form = Open();
  gui::TTreeView& tree = form.ScopeTree();
  EXPECT_TRUE(form.SelectedRadio().Checked());
  EXPECT_TRUE(tree.Enabled());
  EXPECT_EQ(Ticks(tree), "~~xxx-xxxxxxx");

  // The removable drive shows unticked, as saved, and stays so through hiding and showing.
  ClickBox(form.RemovableCheck());
  EXPECT_EQ(Texts(tree)[9], "E:\\");
  EXPECT_EQ(Ticks(tree), "~~xxx-x~x-xxxx");
  ClickTick(tree, "C:\\");
  ClickBox(form.RemovableCheck());
  EXPECT_EQ(Texts(tree).size(), 13u);
  EXPECT_EQ(Ticks(tree), "~~xxx-x--xxxx");
  ClickBox(form.RemovableCheck());
  EXPECT_EQ(Ticks(tree), "~~xxx-x---xxxx") << "C:\\ and E:\\ both unticked";
  EXPECT_EQ(Texts(tree)[9], "E:\\");
  EXPECT_EQ(tree.Nodes()[9]->CheckState(), gui::csUnchecked);

  // Full scan and back: nothing is unticked then, so the saved selection returns.
  ClickBox(form.FullRadio());
  EXPECT_EQ(Ticks(tree), "xxxxxxxxxxxxxx");
  ClickBox(form.SelectedRadio());
  EXPECT_EQ(Ticks(tree), "~~xxx-x~x-xxxx");
}

TEST_F(TakeSnapshotWindow, StartChecksItsInputsAndAnEmptyNameBecomesSnapshot) {
  // Collects the message boxes that the refused starts bring up, in their order, for the checks
  // below.
  gui::test::TMessageCapture messages;
  TfrmTakeSnapshot& form = Open();
  std::vector<std::string> picked;
  // Stands in for the folder dialog. It records the title and start folder it was asked for and
  // answers with a fixed folder.
  gui::Application().Dialogs().PickFolder = [&](const gui::TFolderRequest& request) -> std::optional<std::string> {
    picked.push_back(request.Title + " | " + request.StartFolder);
    return FRoot / "Picked";
  };
  // The blanks around the path must be gone by the time it reaches the dialog as the start folder.
  form.OutputEdit().SetText("  " + SnapshotFolder() + " ");
  Click(form.BrowseButton());
  EXPECT_EQ(picked, (std::vector<std::string>{"Choose the snapshot storage folder | " + SnapshotFolder()}));
  EXPECT_EQ(form.OutputEdit().Text(), FRoot / "Picked");

  // First refusal: a folder of blanks counts as no folder.
  form.OutputEdit().SetText("   ");
  Click(form.StartButton());
  ClickBox(form.SelectedRadio());
  // Second refusal: one click on the root clears the whole tree. Only selected items has to be
  // chosen first, since the tree is disabled during a full scan.
  ClickTick(form.ScopeTree(), "My Computer");
  form.OutputEdit().SetText(FRoot / "Picked");
  Click(form.StartButton());
  // Ticks everything again, so the third refusal can come from the folder alone.
  ClickTick(form.ScopeTree(), "My Computer");
  // A folder that cannot be made: a file stands where a parent folder should be.
  test::WriteFileBytes(FRoot / "file", "x");
  form.OutputEdit().SetText(FRoot / "file" + "\\Snapshots");
  Click(form.StartButton());
  ASSERT_EQ(messages.Requests().size(), 3u);
  EXPECT_EQ(messages.Requests()[0].Text, "Choose an output folder for the snapshot.");
  EXPECT_EQ(messages.Requests()[0].Type, gui::mtInformation);
  EXPECT_EQ(messages.Requests()[1].Text, "Select at least one registry root, drive or application category.");
  EXPECT_EQ(messages.Requests()[1].Type, gui::mtInformation);
  EXPECT_EQ(messages.Requests()[2].Text, "The snapshot folder could not be prepared.\r\n\r\nThe folder " + FRoot / "file" +
                                             "\\Snapshots could not be created.");
  EXPECT_EQ(messages.Requests()[2].Type, gui::mtError);
  EXPECT_FALSE(form.Scanning());
  // None of the three refusals got as far as the worker.
  EXPECT_FALSE(FCapture.Started());
  EXPECT_EQ(Status(), kReadyStatus);
  EXPECT_EQ(GetSnapshotFolder(), SnapshotFolder()) << "a folder that cannot be made is not saved";

  // The folder is taken trimmed and saved; the name edit shows the name recorded.
  form.OutputEdit().SetText(" " + (FRoot / "Picked") + "\t");
  // Blanks alone become "Snapshot", both in the edit and in the name handed to the capture.
  form.NameEdit().SetText("   ");
  StartByClick();
  EXPECT_EQ(form.NameEdit().Text(), "Snapshot");
  EXPECT_EQ(FCapture.Name(), "Snapshot");
  const std::string target = FCapture.Target();
  // The folder and the ending are checked; what the file name holds before " - Snapshot.hxsnap" is
  // left open.
  EXPECT_EQ(ExtractFileDir(target), FRoot / "Picked");
  EXPECT_TRUE(EndsTextAscii(target, " - Snapshot.hxsnap")) << target;
  EXPECT_EQ(GetSnapshotFolder(), FRoot / "Picked");
}

TEST_F(TakeSnapshotWindow, StopInTheFirstSecondIsIgnoredAfterItStopsTheCapture) {
  TfrmTakeSnapshot& form = Open();
  StartByClick();
  EXPECT_EQ(Status(), "Preparing snapshot...");
  EXPECT_EQ(form.StartButton().Caption(), "Stop");
  EXPECT_TRUE(form.StartButton().Enabled());
  EXPECT_FALSE(form.CancelButton().Enabled());
  EXPECT_TRUE(form.ProgressBar().Visible());
  EXPECT_TRUE(form.ProgressBar().Marquee());
  EXPECT_EQ(InputsEnabled(), ".......");
  EXPECT_EQ(Stats(), kEmptyStats);

  // A report between Start and the early click shows that the capture is really under way.
  FCapture.Report("Registry", 1234);
  WaitStatus("Scanning Registry: 1234 keys...");
  FFacts.Ticks = 50500;
  // Waits until the window has shown the new time, so the click falls at 50500 - 50000 = 500 ms,
  // under the one-second limit.
  ASSERT_TRUE(PumpUntil([&] { return form.StatElapsed().Caption() == TakeElapsedText(500); }));
  Click(form.StartButton());
  // A new report after the click proves that the capture still runs: had the click counted, the
  // status would read "Stopping..." instead.
  FCapture.Report("Files", 77);
  WaitStatus("Scanning files: 77 items...");
  EXPECT_EQ(form.StartButton().Caption(), "Stop") << "half a second after Start counts as a second click on Start";
  EXPECT_TRUE(form.Scanning());

  // Two seconds after Start, so this click counts.
  FFacts.Ticks = 52000;
  // Without the hold the capture could end within about 10 ms, before the stopping state is
  // checked.
  FCapture.HoldCancel(true);
  Click(form.StartButton());
  EXPECT_EQ(form.StartButton().Caption(), "Stopping...");
  EXPECT_FALSE(form.StartButton().Enabled());
  EXPECT_EQ(Status(), "Stopping...");
  // The capture now sees the request and throws EScanCanceled, which the window shows as cancelled
  // and not as failed.
  FCapture.HoldCancel(false);
  WaitStatus("Scan cancelled.");
  EXPECT_FALSE(form.Scanning());
  EXPECT_EQ(form.StartButton().Caption(), "Start");
  EXPECT_TRUE(form.StartButton().Enabled());
  EXPECT_TRUE(form.CancelButton().Visible());
  EXPECT_TRUE(form.CancelButton().Enabled());
  EXPECT_FALSE(form.ProgressBar().Visible());
  EXPECT_EQ(InputsEnabled(), "eeeeee.");
  EXPECT_EQ(Stats(), kEmptyStats);
  EXPECT_TRUE(form.CreatedFilePath().empty());
}

TEST_F(TakeSnapshotWindow, FinalizingBarsStopAndTheCloseBoxStopsButWaitsForTheFile) {
  TfrmTakeSnapshot& form = Open();
  StartByClick();
  // Ten seconds after Start, so a refused Stop cannot be put down to the first-second rule.
  FFacts.Ticks = 60000;
  FCapture.Report("Finalizing", 4321);
  WaitStatus("Finalizing snapshot (building indexes)...");
  EXPECT_FALSE(form.StartButton().Enabled()) << "the indexes are being built";
  EXPECT_EQ(form.StartButton().Caption(), "Stop");

  // The close box: refused, taken as Stop at once.
  ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(form.Visible());
  // SendMessageW returns after the window has handled the close, so this text can be checked
  // without pumping. The longer text for the finalizing phase follows once messages run.
  EXPECT_EQ(Status(), "Stopping...");
  EXPECT_EQ(form.StartButton().Caption(), "Stopping...");
  WaitStatus("Stopping after the snapshot file is finished...");
  ::PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
  // A second close, posted this time and handled by the pump, is refused as well.
  Pump();
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(form.StartButton().Enabled());

  // The capture had gone past the point of stopping: it completes.
  TSnapshotMeta meta;
  // The counts differ from one another, so two swapped fields would show in the text.
  meta.RegKeyCount = 12;
  meta.RegValueCount = 34;
  meta.FolderCount = 5;
  meta.FileCount = 6;
  meta.ProgramCount = 7;
  meta.ServiceCount = 8;
  meta.DriverCount = 9;
  meta.WarningCount = 1;
  meta.ElapsedMs = 2345;
  FCapture.Finish(meta);
  WaitStatus("Snapshot complete. Click Close to return to the snapshot list.");
  EXPECT_TRUE(form.ScanComplete());
  EXPECT_FALSE(form.Scanning());
  // The elapsed part goes through TakeElapsedText, because its decimal separator depends on the
  // machine that runs the test.
  EXPECT_EQ(Stats(), "Registry: 12 keys, 34 values | Files: 5 folders, 6 files | Applications: 7 programs, 8 "
                     "services, 9 drivers | Warnings: 1 | " + TakeElapsedText(2345));
  // The meta had no FilePath, so the scripted capture filled in the target it was given.
  EXPECT_EQ(form.CreatedFilePath(), FCapture.Target());
  EXPECT_EQ(form.StartButton().Caption(), "Close");
  EXPECT_TRUE(form.StartButton().Enabled());
  EXPECT_FALSE(form.CancelButton().Visible());
  // Cancel is disabled as well as hidden, so Close is the one button left to use.
  EXPECT_FALSE(form.CancelButton().Enabled());
  EXPECT_TRUE(form.ProgressBar().Visible());
  EXPECT_FALSE(form.ProgressBar().Marquee());
  // The marquee gives way to a full bar, which stays visible as a sign of success; a cancelled
  // capture hides it.
  EXPECT_EQ(form.ProgressBar().Position(), 100);
  EXPECT_EQ(InputsEnabled(), ".......");

  // Enter presses Close.
  PressKey(form.StartButton().Handle(), VK_RETURN);
  // This result marks a window closed after a finished snapshot.
  EXPECT_EQ(form.ModalResult(), gui::mrOk);
  EXPECT_FALSE(form.Visible());
}

TEST_F(TakeSnapshotWindow, AFailedCaptureIsShownAndTheWindowCanStartAgain) {
  gui::test::TMessageCapture messages;
  TfrmTakeSnapshot& form = Open();
  StartByClick();
  FCapture.Report("Applications", 3);
  WaitStatus("Scanning applications: 3 items...");
  // Throws a plain Exception on the worker. Its text has to reach the message box on the window's
  // thread.
  FCapture.Fail("The disk is full.");
  WaitStatus("Scan failed.");
  ASSERT_EQ(messages.Requests().size(), 1u);
  // The exception's text follows a fixed first sentence and a blank line.
  EXPECT_EQ(messages.Requests()[0].Text, "The snapshot could not be completed.\r\n\r\nThe disk is full.");
  EXPECT_EQ(messages.Requests()[0].Type, gui::mtError);
  EXPECT_EQ(form.StartButton().Caption(), "Start");
  EXPECT_EQ(InputsEnabled(), "eeeeee.");
  EXPECT_EQ(Stats(), kEmptyStats);
  // Nothing is running now: the close box closes the window.
  ::PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
  // The same close message that is refused during a capture is accepted here.
  Pump();
  EXPECT_FALSE(form.Visible());
}

TEST_F(TakeSnapshotWindow, ARealCaptureOfTheProgramsGivesTheFileItsPathSays) {
  // This capture is not scripted, so the real clock runs again.
  FFacts.FixedClock = false;
  std::string nameShown;
  // Set up before ShowTakeSnapshot, because that call does not return until the window closes. The
  // steps run from inside it.
  TWhenShown<TfrmTakeSnapshot> user([&](TfrmTakeSnapshot& form) {
    EXPECT_EQ(form.NameEdit().Text(), "Before install");
    ClickBox(form.SelectedRadio());
    // Clearing these four leaves Programs as the whole scope, which keeps a real capture short.
    for (const char* off : {"Registry", "Files", "Services", "Drivers"}) ClickTick(form.ScopeTree(), off);
    form.NameEdit().SetText("");
    Click(form.StartButton());
    // The second condition ends the wait as soon as a capture fails or is cancelled, not after the
    // full minute. The status check below then tells the outcomes apart.
    EXPECT_TRUE(PumpUntil([&] { return form.ScanComplete() || !form.Scanning(); }, std::chrono::seconds(60)));
    nameShown = form.NameEdit().Text();
    EXPECT_EQ(form.StatStatus().Caption(), "Snapshot complete. Click Close to return to the snapshot list.");
    // The button reads Close by now; this click lets ShowTakeSnapshot return the path.
    Click(form.StartButton());
  });
  const std::string path = ShowTakeSnapshot(nullptr, "Before install");
  ASSERT_TRUE(user.Ran());
  EXPECT_EQ(nameShown, "Snapshot");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(ExtractFileDir(path), SnapshotFolder());
  EXPECT_TRUE(FileExists(path)) << path;
  // A finished capture leaves no temporary file beside the snapshot.
  EXPECT_FALSE(FileExists(path + ".tmp"));
  const std::unique_ptr<TSnapshotMeta> meta = ReadSnapshotMeta(path);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->Name, "Snapshot");
  EXPECT_EQ(meta->ScopeDescription, "Applications;Programs");
  // Nothing outside the chosen category was counted.
  EXPECT_EQ(meta->RegKeyCount + meta->FileCount + meta->ServiceCount + meta->DriverCount, 0);

  // Cancel closes it without a file.
  TWhenShown<TfrmTakeSnapshot> cancel([&](TfrmTakeSnapshot& form) { Click(form.CancelButton()); });
  // An empty path tells the caller that no snapshot was made.
  EXPECT_EQ(ShowTakeSnapshot(nullptr, ""), "");
  EXPECT_TRUE(cancel.Ran());
}

}  // namespace
}  // namespace hx
