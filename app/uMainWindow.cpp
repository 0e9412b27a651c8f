// The main window's list, pickers, commands' enabled states and tabs.
#include "app/uMainWindow.h"

#include "app/uSnapshotList.h"
#include "settings/uSettings.h"
#include "snapshot/uSnapshotListCache.h"
#include "snapshot/uSnapshotStore.h"
#include "ui/uUiBuilders.h"
#include "ui/uUiPalette.h"
#include "model/uUtil.h"

namespace hx {

// Keeps the snapshot list, the two pickers and the commands' enabled states in step with the
// snapshot folder. RefreshList drives it: it takes the listing, sorts FSnapshots, fills the list
// and the pickers from it and ends with UpdateCommands, which reads both. List items carry their
// index in FSnapshots and picker entries stand in its order, so a change to FSnapshots means
// refilling both. FFilling silences the selection handler while code changes the list. Folder
// names get a closing backslash before they are compared, so one folder is not taken for two.
std::string TfrmMain::ListedFolder() {
  std::string folder = GetSnapshotFolder();
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// The thread works on its own copies of the folder and cache path and touches no member, so the
// window can be built without locking. std::launch::async matters: without it the work could be
// put off until get() and save no time. An exception thrown in the thread comes out of that get()
// in RefreshList.
void TfrmMain::StartFirstListing() {
  // Reading the cache and the folder and making the windows all mostly wait, each for its own
  // answers; the first RefreshList takes the outcome.
  FFirstListing = std::async(std::launch::async, [folder = FSnapshotFolder, path = SnapshotListCachePath()] {
    TFirstListing first;
    first.Cache = std::make_unique<TSnapshotListCache>(path, folder);
    first.Snapshots = ListSnapshots(folder, nullptr, first.Cache.get());
    return first;
  });
}

TSnapshotMetaList TfrmMain::ListFolder(const std::string& AFolder) {
  // A cache belongs to one folder. It is kept between listings, so a refresh of the same folder
  // can reuse it, and replaced when the folder changes.
  if (!FListCache || FListCache->Folder() != AFolder)
    FListCache = std::make_unique<TSnapshotListCache>(SnapshotListCachePath(), AFolder);
  return ListSnapshots(AFolder, nullptr, FListCache.get());
}

void TfrmMain::RefreshList() {
  const std::string folder = ListedFolder();
  // True only on the first call, since get() leaves the future invalid. If the folder setting has
  // changed since the thread started, its snapshots are dropped and ListFolder reads the new
  // folder.
  if (FFirstListing.valid()) {
    TFirstListing first = FFirstListing.get();
    FListCache = std::move(first.Cache);
    FSnapshots = folder == FSnapshotFolder ? std::move(first.Snapshots) : ListFolder(folder);
  } else {
    FSnapshots = ListFolder(folder);
  }
  FSnapshotFolder = folder;
  // Must come before FillList, which stores each snapshot's position in its list item.
  SortSnapshotList(FSnapshots);
  FillList();

  const bool any = !FSnapshots.empty();
  if (!any) BuildEmptyPanel();
  FSnapshotsList->SetVisible(any);
  if (FEmptyPanel) FEmptyPanel->SetVisible(!any);
  if (any) {
    FSnapshotsList->SetGroupView(FGroupSnapshots);
    FSnapshotsList->Invalidate();
  } else {
    LayOutEmptyPanel();
  }

  FListCount->SetCaption(SnapshotCountText(FSnapshots.size()));
  const std::string status = FolderStatusText(FSnapshots, FSnapshotFolder);
  FStatusLabel->SetCaption(status);
  FStatusLabel->SetHint(status);
  FHeader->SetActiveStep(HeaderStepFor(FSnapshots.size()));

  // FillList cleared the selection, so the first snapshot is selected to give the commands
  // something to act on. The handler is silenced because UpdateCommands runs below anyway.
  if (any && FSnapshotsList->SelectedCount() == 0) {
    FFilling = true;
    FSnapshotsList->SetSelected(0, true);
    FSnapshotsList->SetFocusedItem(0);
    FFilling = false;
  }
  FillPickers();
  UpdateCommands();
}

void TfrmMain::FillList() {
  FFilling = true;
  FSnapshotsList->BeginUpdate();
  FSnapshotsList->Clear();
  FSnapshotsList->ClearGroups();
  std::vector<std::string> groups;
  for (std::size_t i = 0; i < FSnapshots.size(); ++i) {
    const TSnapshotMeta& meta = *FSnapshots[i];
    const std::string computer = ComputerGroupName(meta);
    // Groups are numbered as their computers first appear: snapshots from A, B and A get groups 0,
    // 1 and 0. Without grouping each item keeps -1.
    int group = -1;
    if (FGroupSnapshots) {
      auto found = std::find(groups.begin(), groups.end(), computer);
      if (found == groups.end()) {
        FSnapshotsList->AddGroup(static_cast<int>(groups.size()), computer);
        groups.push_back(computer);
        // push_back may have moved the vector's contents, so the old iterator can no longer be
        // used.
        found = groups.end() - 1;
      }
      group = static_cast<int>(found - groups.begin());
    }
    FSnapshotsList->AddItem(meta.Name,
                            {ListTimeText(meta.CreatedLocal), FormatByteSize(meta.SizeBytes),
                             SnapshotContentsText(meta), computer, meta.OsDisplay()},
                            static_cast<std::intptr_t>(i), group);
  }
  FSnapshotsList->EndUpdate();
  FFilling = false;
}

void TfrmMain::FillPickers() {
  // Read before Clear discards them. These are positions, not snapshots: when the list has
  // changed, the same position can mean another snapshot.
  const int oldCompare = FCbCompare->ItemIndex();
  const int oldWith = FCbWith->ItemIndex();
  FCbCompare->BeginUpdate();
  FCbWith->BeginUpdate();
  FCbCompare->Clear();
  FCbWith->Clear();
  for (const auto& meta : FSnapshots) {
    const std::string entry = PickerEntryText(*meta);
    FCbCompare->Add(entry);
    FCbWith->Add(entry);
  }
  FCbCompare->EndUpdate();
  FCbWith->EndUpdate();
  const int count = static_cast<int>(FSnapshots.size());
  const TPickerIndexes indexes = PickerIndexesAfterFill(count, oldCompare, oldWith);
  FCbCompare->SetItemIndex(indexes.Compare);
  FCbWith->SetItemIndex(indexes.With);
  FCbCompare->SetEnabled(count >= 1);
  FCbWith->SetEnabled(count >= 2);
}

void TfrmMain::UpdateCommands() {
  const bool selected = SelectedCount() > 0;
  FBtnDeleteSnapshots->SetEnabled(selected);
  FBtnViewSnapshot->SetEnabled(selected);
  FBtnProperties->SetEnabled(selected);
  FBtnExportSnapshots->SetEnabled(selected);
  FBtnImportSnapshots->SetEnabled(true);
  // A pair needs two different entries: 0 and 1 enable comparing, while 1 and 1, or -1 for an
  // empty picker, do not.
  const int a = FCbCompare->ItemIndex(), b = FCbWith->ItemIndex();
  const bool pair = a >= 0 && b >= 0 && a != b;
  FBtnCompareTop->SetEnabled(pair);
  FBtnCompareBottom->SetEnabled(pair);
  FBtnExportDifferences->SetEnabled(pair);
}

int TfrmMain::SelectedCount() const { return FSnapshotsList->Visible() ? FSnapshotsList->SelectedCount() : 0; }

const TSnapshotMeta* TfrmMain::SelectedSnapshot() const {
  if (!FSnapshotsList->Visible()) return nullptr;
  const int item = FSnapshotsList->FirstSelected();
  if (item < 0) return nullptr;
  // ItemData leads from the row to the snapshot. The pointer belongs to FSnapshots, so it must not
  // be kept across a RefreshList.
  return FSnapshots[static_cast<std::size_t>(FSnapshotsList->ItemData(item))].get();
}

std::vector<std::string> TfrmMain::SelectedPaths() const {
  std::vector<std::string> paths;
  if (!FSnapshotsList->Visible()) return paths;
  for (int item : FSnapshotsList->SelectedItems())
    paths.push_back(FSnapshots[static_cast<std::size_t>(FSnapshotsList->ItemData(item))]->FilePath);
  return paths;
}

// AI and AJ are positions in FSnapshots, not rows of the list. Callers update the commands
// afterwards.
void TfrmMain::SetPickers(int AI, int AJ) {
  const TPickerIndexes ordered = OlderFirst(FSnapshots, AI, AJ);
  FCbCompare->SetItemIndex(ordered.Compare);
  FCbWith->SetItemIndex(ordered.With);
}

void TfrmMain::SelectTab(int ATab) {
  // An unknown tab number falls back to the first tab, which keeps the array accesses below in
  // range.
  if (ATab < 0 || ATab > 2) ATab = 0;
  FActiveTab = ATab;
  for (int tab = 0; tab < 3; ++tab) {
    for (gui::TControl* part : FPageControls[static_cast<std::size_t>(tab)]) part->SetVisible(tab == ATab);
    SetTabLabelStyle(*FTabLabels[static_cast<std::size_t>(tab)], tab == ATab);
  }
  // Measured after the loop, because the active style may change the label's width.
  const gui::TLabel& active = *FTabLabels[static_cast<std::size_t>(ATab)];
  FTabIndicator->SetBounds(active.Left(), FTabIndicator->Top(), active.Width(), FTabIndicator->Height());
}

void TfrmMain::ListSelectionChanged() {
  if (FFilling) return;
  const std::vector<int> selected = FSnapshotsList->SelectedItems();
  // Exactly two selected snapshots become the pair to compare; with any other number the pickers
  // keep their choice.
  if (selected.size() == 2)
    SetPickers(static_cast<int>(FSnapshotsList->ItemData(selected.front())),
               static_cast<int>(FSnapshotsList->ItemData(selected.back())));
  UpdateCommands();
}

// The list's keys as in the system's file lists: Enter opens the selected snapshot as a double
// click does, Delete deletes the selection (asking first) and Ctrl+A selects every snapshot.
void TfrmMain::ListKeyDown(gui::TKeyEvent& AKey) {
  const gui::TShiftState modifiers = AKey.Shift & gui::kModifierKeys;
  if (AKey.Key == VK_RETURN && modifiers == 0) {
    if (SelectedCount() > 0) ViewSnapshotClick();
  } else if (AKey.Key == VK_DELETE && modifiers == 0) {
    if (FBtnDeleteSnapshots->Enabled()) DeleteSnapshotsClick();
  } else if (AKey.Key == 'A' && modifiers == gui::sfCtrl) {
    // One selection change at the end: a pair selected on the way must not set the pickers.
    FFilling = true;
    // With five rows the selection passes through two on its way to five, which would otherwise
    // overwrite the pickers.
    for (int item = 0; item < FSnapshotsList->ItemCount(); ++item) FSnapshotsList->SetSelected(item, true);
    FFilling = false;
    ListSelectionChanged();
  } else {
    return;
  }
  // Reached for Enter, Delete and Ctrl+A even when there was nothing to act on; other keys have
  // returned with Key intact.
  AKey.Key = 0;
}

void TfrmMain::DrawListCell(gui::TListDrawItem& ADraw) {
  // Each case sets a colour, the default too, so no cell depends on what the one before it used.
  switch (ADraw.SubItem) {
    case 3: ADraw.TextColor = clUiDarkTeal; break;
    case 4:
    case 5: ADraw.TextColor = clUiTextSecondary; break;
    default: ADraw.TextColor = clUiText; break;
  }
}

void TfrmMain::StepClicked(int AStep) {
  // Steps 0 and 2 both take a snapshot, step 3 compares only while a valid pair is picked, and
  // step 1 does nothing.
  if (AStep == 0 || AStep == 2)
    TakeSnapshotClick();
  else if (AStep == 3 && FBtnCompareBottom->Enabled())
    CompareClick();
}

}  // namespace hx
