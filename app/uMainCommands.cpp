// The main window's commands on snapshot files and the small commands of the ribbon.
#include "app/uMainWindow.h"

#include "app/uHelp.h"
#include "app/uSnapshotFiles.h"
#include "app/uSnapshotList.h"
#include "regfind/window/uRegFind.h"
#include "viewer/window/uViewSnapshot.h"
#include "gui/uDialogs.h"
#include "model/uUtil.h"
#include "model/uVersion.h"

#include <algorithm>

namespace hx {

using gui::MessageDlg;

void TfrmMain::TakeSnapshotClick() {
  // The proposed name counts the snapshots now listed, so with four of them it is "Snapshot #5".
  const std::string created = FTakeSnapshotStep(this, Format("Snapshot #%d", static_cast<int>(FSnapshots.size()) + 1));
  // Runs even when nothing was created, and has to come before the lookup below, which needs the
  // new file in FSnapshots.
  RefreshList();
  if (created.empty()) return;
  FSnapshotsList->ClearSelection();
  const int item = FindSnapshotByPath(FSnapshots, created);
  if (item < 0) {
    UpdateCommands();
    return;
  }
  // The new snapshot is paired with the latest one before it, ready for Compare; if there is none,
  // the pickers stay as they are.
  const int earlier = LatestEarlierSnapshot(FSnapshots, item);
  if (earlier >= 0) SetPickers(earlier, item);
  // FFilling is up while code and not the user changes the selection; UpdateCommands then runs
  // once at the end, for the final state.
  FFilling = true;
  FSnapshotsList->SetSelected(item, true);
  FSnapshotsList->SetFocusedItem(item);
  FSnapshotsList->EnsureVisible(item);
  FFilling = false;
  if (FSnapshotsList->Visible()) FSnapshotsList->SetFocus();
  UpdateCommands();
}

void TfrmMain::DeleteSnapshotsClick() {
  const int count = SelectedCount();
  if (count == 0) return;
  if (MessageDlg(Format("Delete %d selected snapshot(s)?", count), gui::mtConfirmation, gui::mbYesNo) != gui::mrYes)
    return;
  std::vector<std::string> paths = SelectedPaths();
  // From the last to the first, as the list shows them.
  std::reverse(paths.begin(), paths.end());
  const TDeleteResult result = DeleteSnapshotFiles(paths);
  // Done after a failure too, so the list shows the files that are really left.
  RefreshList();
  if (result.Failed > 0) MessageDlg(result.FailureText(), gui::mtWarning, gui::mbOk);
}

void TfrmMain::OptionsClick() {
  const std::optional<std::string> folder = gui::PickFolder("Choose the snapshot storage folder", FSnapshotFolder);
  // No value means that no folder was chosen, and the old one stays in use.
  if (!folder) return;
  SetSnapshotFolder(*folder);
  RefreshList();
}

void TfrmMain::ViewSnapshotClick() {
  const TSnapshotMeta* selected = SelectedSnapshot();
  if (!selected) return;
  TfrmViewSnapshot form(this);
  form.SetSnapshot(*selected);
  form.ShowModal();
}

void TfrmMain::PropertiesClick() {
  if (const TSnapshotMeta* selected = SelectedSnapshot())
    // A message box ends its text at a NUL, which would hide every line after a name holding one.
    MessageDlg(ShowNulCharacters(selected->ToSummaryText()), gui::mtInformation, gui::mbOk);
}

void TfrmMain::GroupSnapshotsClick() {
  FGroupSnapshots = !FGroupSnapshots;
  // The caption names what the next click will do, not the present state.
  FBtnGroupSnapshots->SetCaption(FGroupSnapshots ? "Group by Computer" : "Show as One List");
  RefreshList();
}

void TfrmMain::ExportSnapshotsClick() {
  if (SelectedCount() == 0) return;
  const std::optional<std::string> folder = gui::PickFolder("Choose a folder for the exported snapshot(s)");
  if (!folder) return;
  const std::string target = FolderWithBackslash(*folder);
  // Exporting into the snapshot folder would copy the files onto themselves, so this is caught
  // before anything is counted or written.
  if (SameFolder(target, FSnapshotFolder)) {
    MessageDlg("That is the snapshot folder itself. Choose a different folder to export to.", gui::mtInformation,
               gui::mbOk);
    return;
  }
  const std::vector<std::string> paths = SelectedPaths();
  // Stays true when none of the files exist in the target, since the question is then not asked.
  bool replace = true;
  if (const int existing = CountExistingIn(paths, target); existing > 0) {
    const gui::TModalResult answer = MessageDlg(
        Format("%d of the selected snapshot(s) already exist in that folder. Replace them?\r\n\r\n"
               "Yes replaces them, No skips them.",
               existing),
        gui::mtConfirmation, gui::mbYesNoCancel);
    // An answer other than Yes or No, such as Cancel, ends the command before a file is copied.
    if (answer != gui::mrYes && answer != gui::mrNo) return;
    replace = answer == gui::mrYes;
  }
  const TExportResult result = ExportSnapshotFiles(paths, target, replace);
  MessageDlg(result.Text(), result.Failures.empty() ? gui::mtInformation : gui::mtWarning, gui::mbOk);
}

void TfrmMain::ImportSnapshotsClick() {
  gui::TFileRequest request;
  request.Title = "Import snapshots";
  // The filter is made of pairs, a text to show and its patterns, parted by '|'.
  request.Filter = "Halvexa snapshots (*.hxsnap;*.dvsnap)|*.hxsnap;*.dvsnap|All files (*.*)|*.*";
  request.MultiSelect = true;
  request.FileMustExist = true;
  const std::vector<std::string> files = gui::OpenFiles(request);
  if (files.empty()) return;
  const TImportResult result = ImportSnapshotFiles(files, FSnapshots, FSnapshotFolder);
  // Refreshed before the result is reported, so the list behind the message is already up to date.
  RefreshList();
  MessageDlg(result.Text(), gui::mtInformation, gui::mbOk);
}

void TfrmMain::FindRegistryClick() { ShowFindInRegistry(this); }

void TfrmMain::RefreshClick() { RefreshList(); }

void TfrmMain::OpenFolderClick() {
  // The folder is stored as well as opened, so that later commands reading FSnapshotFolder, such
  // as export and import, work with the same one.
  FSnapshotFolder = ListedFolder();
  gui::ShellOpen(FSnapshotFolder, {}, Handle());
}

void TfrmMain::GuideClick() { ShowHelp("index"); }

void TfrmMain::AboutClick() {
  // HALVEXA_VERSION_TEXT has to be a string literal, since the compiler joins it to its
  // neighbours.
  MessageDlg("Halvexa " HALVEXA_VERSION_TEXT "\r\n\r\nSee exactly what changed on your PC between two snapshots.\r\n\r\n"
             "Snapshots, comparisons and Find in Registry only read your PC. The licence is in LICENSE.txt next to "
             "the program.",
             gui::mtInformation, gui::mbOk);
}

}  // namespace hx
