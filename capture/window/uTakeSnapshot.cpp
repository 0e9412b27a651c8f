/*
 * Lets the user pick what to capture, runs the capture on a worker thread and follows it to its
 * end. The rules for the ticks live in FItems, and the tree control only mirrors them: a click is
 * read into FItems, spread there and shown again. A start checks the inputs, saves the choice,
 * picks the target path and creates the thread. From then on a timer polls the work context for
 * the status and, once the thread has finished, collects its result or error on the window's side.
 * FScanning and FScanComplete decide whether the main button starts, stops or closes.
 */
#include "capture/window/uTakeSnapshot.h"

#include <exception>
#include <utility>

#include "capture/uSnapshotEngine.h"
#include "gui/uDialogs.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "settings/uSettings.h"
#include "ui/uUiBuilders.h"
#include "ui/uUiFonts.h"
#include "ui/uUiPalette.h"
#include "ui/uUiScaleForm.h"

namespace hx {
namespace {

// The end of the worker is noticed on a tick too, so a longer interval also delays the final
// result.
constexpr unsigned kPollInterval = 200;

gui::TCheckState ShownCheck(TScopeCheck ACheck) {
  switch (ACheck) {
    case scUnchecked: return gui::csUnchecked;
    case scChecked: return gui::csChecked;
    case scPartial: return gui::csPartial;
  }
  return gui::csUnchecked;
}

TScopeCheck ItemCheck(gui::TCheckState AState) {
  switch (AState) {
    case gui::csUnchecked: return scUnchecked;
    case gui::csChecked: return scChecked;
    case gui::csPartial: return scPartial;
  }
  return scUnchecked;
}

// A card's title, in the card's top left corner.
void CardTitle(gui::TPanel* ACard, std::string_view AText, int ALeft) {
  MakeLabel(ACard, AText, ALeft, 10, 10, clUiDarkTeal, gui::fsBold);
}

// The size is fixed so that a long text, such as the note about a different account, wraps inside
// its box instead of widening the label.
gui::TLabel* FixedLabel(gui::TWinControl* AParent, std::string_view AText, int ALeft, int ATop, int AWidth,
                        int AHeight, double APoints) {
  auto* label = AParent->Make<gui::TLabel>();
  label->SetAutoSize(false);
  label->SetWordWrap(true);
  label->SetTransparent(true);
  SetFont(label->Font(), APoints, 0, clUiTextSecondary);
  label->SetBounds(ALeft, ATop, AWidth, AHeight);
  label->SetCaption(AText);
  return label;
}

// Adapts TakeSnapshot, which takes the scope by pointer, to the signature FCaptureWork calls; the
// constructor installs it there.
std::unique_ptr<TSnapshotMeta> EngineCapture(const std::string& AName, const std::string& ATarget,
                                             const TSnapshotScope& AScope, const TSnapshotProgressProc& AProgress,
                                             const TSnapshotCancelFunc& ACancel) {
  return TakeSnapshot(AName, ATarget, &AScope, AProgress, ACancel);
}

}  // namespace

TfrmTakeSnapshot::TfrmTakeSnapshot(gui::TForm* AOwner) : gui::TForm(AOwner), FCaptureWork(EngineCapture) {
  SetCaption("Take snapshot");
  SetHelpKeyword("snapshots");
  SetBorderStyle(gui::bsDialog);
  SetPosition(AOwner ? gui::poOwnerFormCenter : gui::poScreenCenter);
  SetClientSize(880, 612);
  SetColor(clUiWindow);
  SetFont(Font(), 9, 0, clUiText);

  BuildInputs();
  BuildScanCard();
  BuildItemsCard();
  BuildSnapshotCard();
  BuildFooter();
  ScaleForm(*this);

  OnCloseQuery = [this](bool& canClose) { CloseQueryHandler(canClose); };
  FTimer.SetInterval(kPollInterval);
  FTimer.OnTimer = [this] { Tick(); };

  FOutputEdit->SetText(GetSnapshotFolder());
  FNameEdit->SetText("Snapshot #1");

  // Set before BuildTree, because FillTree enables the tree according to the radio buttons.
  FRadFull->SetChecked(true);
  BuildTree();
  bool fullScan = true;
  LoadScanChoice(fullScan, FSavedUnticked);
  if (!fullScan) {
    // Only a saved choice of selected items is applied here. After a saved full scan the unticked
    // texts wait in FSavedUnticked until ChooseSelected needs them.
    FRadSelected->SetChecked(true);
    FScopeTree->SetEnabled(true);
    ApplyUnticked(FSavedUnticked);
  }

  ShowStats(TakeEmptyStats());
  FStatStatus->SetCaption(TakeReadyStatus(GetProcessUserName(), GetSessionUserName()));
  SetActiveControl(FNameEdit);
}

// The timer goes first so that no tick meets a half-destroyed window. The thread is then released
// while FContext, FScope and FScanMeta, which the worker uses, still exist.
TfrmTakeSnapshot::~TfrmTakeSnapshot() {
  FTimer.SetEnabled(false);
  if (FThread) {
    FContext->RequestCancel();
    FThread.reset();
  }
}

void TfrmTakeSnapshot::BuildInputs() {
  MakeLabel(this, "Output", 16, 19, 9, clUiTextSecondary);
  FOutputEdit = Make<gui::TEdit>();
  FOutputEdit->SetBounds(86, 16, 700, 25);
  FOutputEdit->SetBorder(true);
  SetFont(FOutputEdit->Font(), 9, 0, clUiText);

  FBtnBrowse = Make<TFlatButton>();
  FBtnBrowse->SetStyle(fbsPlain);
  FBtnBrowse->SetCaption("...");
  FBtnBrowse->SetBounds(794, 15, 36, 27);
  FBtnBrowse->OnClick = [this] { Browse(); };

  MakeLabel(this, "Name", 16, 52, 9, clUiTextSecondary);
  FNameEdit = Make<gui::TEdit>();
  FNameEdit->SetBounds(86, 49, 340, 25);
  FNameEdit->SetBorder(true);
  SetFont(FNameEdit->Font(), 9, 0, clUiText);
}

void TfrmTakeSnapshot::BuildScanCard() {
  // The card is given by its edges, so the size is added to the corner: 236 wide and 124 high at
  // 16, 86.
  gui::TPanel* card = MakeCard(this, {16, 86, 16 + 236, 86 + 124});
  CardTitle(card, "Scan", 12);
  // Generic, so that it takes radio buttons and check boxes alike and returns the control's own
  // type for the member.
  auto option = [card](auto* control, std::string_view caption, int top, int width) {
    control->SetBounds(14, top, width, 20);
    control->SetCaption(caption);
    SetFont(control->Font(), 9, 0, clUiText);
    return control;
  };
  FRadFull = option(card->Make<gui::TRadioButton>(), "Full scan", 34, 200);
  FRadFull->OnClick = [this] { ChooseFull(); };
  FRadSelected = option(card->Make<gui::TRadioButton>(), "Only selected items", 58, 200);
  FRadSelected->OnClick = [this] { ChooseSelected(); };
  FChkRemovable = option(card->Make<gui::TCheckBox>(), "Show removable disks", 86, 210);
  FChkRemovable->OnClick = [this] { RemovableClicked(); };
}

void TfrmTakeSnapshot::BuildItemsCard() {
  gui::TPanel* card = MakeCard(this, {16, 224, 16 + 360, 224 + 314});
  card->SetAnchors(gui::akLeft | gui::akTop | gui::akBottom);
  CardTitle(card, "Items", 12);
  FScopeTree = card->Make<gui::TTreeView>();
  FScopeTree->SetBounds(10, 34, 338, 268);
  FScopeTree->SetAnchors(gui::kAnchorsAll);
  FScopeTree->SetCheckBoxes(true);
  FScopeTree->SetShowButtons(true);
  FScopeTree->SetShowLines(true);
  FScopeTree->SetHideSelection(false);
  FScopeTree->SetBorder(false);
  FScopeTree->SetColor(clUiPanel);
  SetFont(FScopeTree->Font(), 9, 0, clUiText);
  // The tree has toggled the one box by mouse or space key; the rules spread it.
  FScopeTree->OnCheckClick = [this](gui::TTreeNode&) { TreeToggled(); };
}

void TfrmTakeSnapshot::BuildSnapshotCard() {
  gui::TPanel* card = MakeCard(this, {392, 86, 392 + 472, 86 + 452});
  card->SetAnchors(gui::akLeft | gui::akTop | gui::akBottom);
  CardTitle(card, "This snapshot", 14);
  FStatRegistry = MakeLabel(card, "Registry: -", 14, 44, 9, clUiText);
  FStatFiles = MakeLabel(card, "Files: -", 14, 72, 9, clUiText);
  FStatApps = MakeLabel(card, "Applications: -", 14, 100, 9, clUiText);
  FStatWarnings = MakeLabel(card, "Warnings: -", 14, 128, 9, clUiTextSecondary);
  FStatElapsed = MakeLabel(card, "Elapsed: -", 14, 156, 9, clUiTextSecondary);
  FStatStatus = FixedLabel(card, "", 14, 202, 440, 90, 9);

  FProgressBar = card->Make<gui::TProgressBar>();
  FProgressBar->SetBounds(14, 398, 440, 16);
  FProgressBar->SetAnchors(gui::akLeft | gui::akBottom);
  FProgressBar->SetMarquee(true);
  FProgressBar->SetVisible(false);
}

void TfrmTakeSnapshot::BuildFooter() {
  FixedLabel(this,
             "Snapshots are read-only. Registry keys and directories are opened for reading only. The snapshot file "
             "is written to the output folder.",
             16, 554, 610, 36, 8)
      ->SetAnchors(gui::akLeft | gui::akBottom);

  FBtnStart = Make<TFlatButton>();
  FBtnStart->SetStyle(fbsHighlight);
  FBtnStart->SetCaption("Start");
  // With the client width of 880 the button spans 764 to 864, which leaves a margin of 16. Cancel
  // then starts at 654 and ends 10 before it.
  FBtnStart->SetBounds(ClientWidth() - 116, 552, 100, 34);
  FBtnStart->SetAnchors(gui::akRight | gui::akBottom);
  FBtnStart->SetDefault(true);
  FBtnStart->OnClick = [this] { StartClick(); };

  FBtnCancel = Make<TFlatButton>();
  FBtnCancel->SetStyle(fbsPlain);
  FBtnCancel->SetCaption("Cancel");
  FBtnCancel->SetBounds(FBtnStart->Left() - 110, 552, 100, 34);
  FBtnCancel->SetAnchors(gui::akRight | gui::akBottom);
  FBtnCancel->SetCancel(true);
  FBtnCancel->SetModalResult(gui::mrCancel);
  // The modal result ends a modal window; one shown in another way has to be closed explicitly.
  FBtnCancel->OnClick = [this] {
    if (!Modal()) Close();
  };
}

// An empty suggestion leaves the name the constructor put in.
void TfrmTakeSnapshot::SetSuggestedName(const std::string& AName) {
  FSuggestedName = AName;
  if (!AName.empty()) FNameEdit->SetText(AName);
}

// ---- The tree --------------------------------------------------------------------------------

void TfrmTakeSnapshot::BuildTree() {
  // A new tree forgets every tick; RemovableClicked uses ChangeDrives instead to keep them.
  FItems = TScopeTree(ListLocalDrives(FChkRemovable->Checked()));
  FillTree();
}

void TfrmTakeSnapshot::FillTree() {
  FScopeTree->BeginUpdate();
  FScopeTree->Clear();
  std::vector<gui::TTreeNode*> added;
  for (const TScopeItem& item : FItems.Items()) {
    // Items and nodes are appended in step, so a parent's index in FItems is also its index in
    // added. This needs parents to come before their children.
    gui::TTreeNode* parent = item.Parent >= 0 ? added[static_cast<std::size_t>(item.Parent)] : nullptr;
    gui::TTreeNode* node = FScopeTree->Add(parent, item.Text, item.Number);
    node->SetCheckState(ShownCheck(item.Check));
    added.push_back(node);
  }
  FScopeTree->ExpandAll();
  FScopeTree->EndUpdate();
  FScopeTree->ScrollToTop();
  FScopeTree->SetEnabled(FRadSelected->Checked());
}

// Nodes and items are paired by position alone, here and in ReadTicks, so the control has to list
// its nodes in the order of FItems. The double bound covers lists of different length.
void TfrmTakeSnapshot::ShowItems() {
  const std::vector<gui::TTreeNode*> nodes = FScopeTree->Nodes();
  for (std::size_t i = 0; i < nodes.size() && i < FItems.Items().size(); ++i)
    nodes[i]->SetCheckState(ShownCheck(FItems.Items()[i].Check));
}

void TfrmTakeSnapshot::ReadTicks() {
  const std::vector<gui::TTreeNode*> nodes = FScopeTree->Nodes();
  for (std::size_t i = 0; i < nodes.size() && i < FItems.Items().size(); ++i)
    FItems.SetCheck(static_cast<int>(i), ItemCheck(nodes[i]->CheckState()));
}

// The order matters: SpreadToggle finds the clicked box by comparing the ticks just read with the
// remembered ones, and only then may the control be overwritten with the result.
void TfrmTakeSnapshot::TreeToggled() {
  ReadTicks();
  FItems.SpreadToggle();
  ShowItems();
}

void TfrmTakeSnapshot::ApplyUnticked(const std::vector<std::string>& ATexts) {
  FItems.ApplyUnticked(ATexts);
  ShowItems();
}

void TfrmTakeSnapshot::ChooseFull() {
  // This also drops the unticked drives that are hidden at the moment. FSavedUnticked is
  // untouched, so ChooseSelected can still bring back the choice loaded when the window opened.
  FItems.CheckAll();
  ShowItems();
  FScopeTree->SetEnabled(false);
}

void TfrmTakeSnapshot::ChooseSelected() {
  FScopeTree->SetEnabled(true);
  // Applied only when everything is ticked, so that ticks the user has already changed are not
  // mixed with the saved ones.
  if (FItems.Unticked().empty()) ApplyUnticked(FSavedUnticked);
}

// Removable drives come and go with the box; whatever was unticked stays so, also a drive that
// is hidden now and shows again later.
void TfrmTakeSnapshot::RemovableClicked() {
  FItems.ChangeDrives(ListLocalDrives(FChkRemovable->Checked()));
  FillTree();
}

void TfrmTakeSnapshot::Browse() {
  if (const std::optional<std::string> folder =
          gui::PickFolder("Choose the snapshot storage folder", TrimControl(FOutputEdit->Text())))
    FOutputEdit->SetText(*folder);
}

// ---- Start, Stop and Close -------------------------------------------------------------------

void TfrmTakeSnapshot::StartClick() {
  if (FScanning) {
    if (TakeStopCounts(FScanStartedAt, System().TickCount())) RequestStop();
    return;
  }
  if (FScanComplete) {
    SetModalResult(gui::mrOk);
    if (!Modal()) Close();
    return;
  }
  StartCapture();
}

// Only asks; the worker ends in its own time. The window stays in the scanning state, with the
// button disabled, until Tick sees the thread finished and Completion sets the controls again.
void TfrmTakeSnapshot::RequestStop() {
  FCancelRequested = true;
  FContext->RequestCancel();
  FBtnStart->SetEnabled(false);
  FBtnStart->SetCaption(kTakeStoppingStatus);
  FStatStatus->SetCaption(kTakeStoppingStatus);
}

// Everything that can be refused is checked before the scanning state is entered, so each early
// return leaves the window ready for another try.
void TfrmTakeSnapshot::StartCapture() {
  const std::string name = EffectiveSnapshotName(FNameEdit->Text());
  const std::string folder = TrimControl(FOutputEdit->Text());
  if (folder.empty()) {
    gui::MessageDlg(kTakeNoFolder, gui::mtInformation);
    return;
  }
  const bool fullScan = FRadFull->Checked();
  // A full scan lists the drives afresh, so one attached after the tree was filled is included.
  // Removable ones still depend on the check box.
  auto scope = std::make_unique<TSnapshotScope>(fullScan ? FullScanScope(ListLocalDrives(FChkRemovable->Checked()))
                                                         : FItems.SelectedScope());
  if (!scope->HasAnything()) {
    gui::MessageDlg(kTakeNothingSelected, gui::mtInformation);
    return;
  }

  // A settings file that cannot be written is not this window's to explain.
  SaveScanChoice(fullScan, FItems.KeptUnticked());
  std::string target;
  try {
    // A folder that cannot be made is named now, not when the capture first writes into it,
    // and is not saved as the place for the next snapshots.
    if (!ForceDirectories(folder)) throw Exception("The folder " + folder + " could not be created.");
    SetSnapshotFolder(folder);
    target = MakeSnapshotPath(folder, name);
  } catch (const Exception& e) {
    gui::MessageDlg(std::string(kTakeFolderFailed) + "\r\n\r\n" + e.Message(), gui::mtError);
    return;
  }

  // Completion takes a missing result as a failure, so none may be left over from an earlier
  // capture.
  FScanMeta.reset();
  FScope = std::move(scope);
  // A new context for each capture, so that a stop requested in the previous one does not end this
  // one.
  FContext = std::make_unique<TWorkContext>();
  FScanning = true;
  FScanComplete = false;
  FCancelRequested = false;
  FCreatedFilePath.clear();
  // Serves both the running time that Tick shows and the guard against an early Stop.
  FScanStartedAt = System().TickCount();

  // Shows the name really used: a blank field now reads "Snapshot".
  FNameEdit->SetText(name);
  FStatStatus->SetCaption(kTakePreparingStatus);
  ShowStats(TakeEmptyStats());
  FProgressBar->SetPosition(0);
  FProgressBar->SetMarquee(true);
  FProgressBar->SetVisible(true);
  SetInputsEnabled(false);
  FBtnStart->SetCaption("Stop");
  FBtnStart->SetEnabled(true);
  FBtnCancel->SetEnabled(false);

  // The worker sees only copies, the scope (alive until the worker has ended) and the context.
  TCaptureWork work = FCaptureWork;
  const TSnapshotScope* runScope = FScope.get();
  // The worker writes its result through this pointer. The window reads FScanMeta only after the
  // thread has finished, so the two never use it at the same time.
  std::unique_ptr<TSnapshotMeta>* result = &FScanMeta;
  FThread = std::make_unique<TWorkerThread>(
      [work, name, target, runScope, result](TWorkContext& context) {
        *result = work(name, target, *runScope, TakeProgressInto(context), TakeCancelFrom(context));
      },
      *FContext);
  FTimer.SetEnabled(true);
}

void TfrmTakeSnapshot::Tick() {
  if (!FThread) {
    FTimer.SetEnabled(false);
    return;
  }
  if (FThread->Finished()) {
    // Stopped before Completion, which may open a message box during which further ticks could
    // arrive.
    FTimer.SetEnabled(false);
    Completion();
    return;
  }
  std::string phase;
  int64_t count = -1;
  FContext->GetStatus(phase, count);
  // This time is the window's own; the finished statistics use the one the engine measured, which
  // can differ a little.
  FStatElapsed->SetCaption(TakeElapsedText(System().TickCount() - FScanStartedAt));
  FStatStatus->SetCaption(TakeRunningStatus(phase, count, FCancelRequested));
  // Stop cannot be pressed while the indexes are built.
  if (!FCancelRequested) FBtnStart->SetEnabled(FContext->CanCancel());
}

// The error is taken before the thread object goes, and the scope is freed only after it, because
// the worker reads the scope through a raw pointer.
void TfrmTakeSnapshot::Completion() {
  std::exception_ptr error = FThread->TakeError();
  FThread.reset();
  FScope.reset();
  // A worker that ended with neither an error nor a result counts as failed, so FScanMeta can be
  // dereferenced below.
  if (!error && !FScanMeta) error = std::make_exception_ptr(Exception("The operation failed."));
  if (error) {
    try {
      // Thrown again only to sort it by type: a cancel is an expected end and shows no message
      // box.
      std::rethrow_exception(error);
    } catch (const EScanCanceled&) {
      ResetControls(kTakeCancelledStatus);
    } catch (const Exception& e) {
      // The controls are reset before the message box, so FScanning is already false while the box
      // is open.
      ResetControls(kTakeFailedStatus);
      gui::MessageDlg(std::string(kTakeCaptureFailed) + "\r\n\r\n" + e.Message(), gui::mtError);
    }
    return;
  }

  ShowStats(TakeStatsOf(*FScanMeta));
  // Copied out before the result is released; ShowTakeSnapshot hands this path to the caller.
  FCreatedFilePath = FScanMeta->FilePath;
  FScanMeta.reset();
  FScanComplete = true;
  // From here on CloseQueryHandler lets the window close.
  FScanning = false;
  FCancelRequested = false;
  FBtnStart->SetCaption("Close");
  FBtnStart->SetEnabled(true);
  FBtnCancel->SetVisible(false);
  FBtnCancel->SetEnabled(false);
  // The moving bar is switched off and shown full, 100 of 100.
  FProgressBar->SetMarquee(false);
  FProgressBar->SetMax(100);
  FProgressBar->SetPosition(100);
  FStatStatus->SetCaption(kTakeCompleteStatus);
}

// Takes back what StartCapture did to the controls, so that another capture can start.
// FCreatedFilePath was emptied at the start and stays so, which tells the caller that there is no
// snapshot.
void TfrmTakeSnapshot::ResetControls(const char* AStatus) {
  FScanning = false;
  FScanComplete = false;
  FCancelRequested = false;
  SetInputsEnabled(true);
  FBtnStart->SetEnabled(true);
  FBtnStart->SetCaption("Start");
  FBtnCancel->SetVisible(true);
  FBtnCancel->SetEnabled(true);
  FProgressBar->SetVisible(false);
  FProgressBar->SetMarquee(false);
  FProgressBar->SetPosition(0);
  ShowStats(TakeEmptyStats());
  FStatStatus->SetCaption(AStatus);
}

// Completion does not call this after a success, so the inputs stay locked once a snapshot exists.
void TfrmTakeSnapshot::SetInputsEnabled(bool AEnabled) {
  FOutputEdit->SetEnabled(AEnabled);
  FBtnBrowse->SetEnabled(AEnabled);
  FNameEdit->SetEnabled(AEnabled);
  FRadFull->SetEnabled(AEnabled);
  FRadSelected->SetEnabled(AEnabled);
  FChkRemovable->SetEnabled(AEnabled);
  // The tree needs the selected mode as well; otherwise a stopped full scan would leave it open
  // for ticking.
  FScopeTree->SetEnabled(AEnabled && FRadSelected->Checked());
}

void TfrmTakeSnapshot::ShowStats(const TTakeStats& AStats) {
  FStatRegistry->SetCaption(AStats.Registry);
  FStatFiles->SetCaption(AStats.Files);
  FStatApps->SetCaption(AStats.Apps);
  FStatWarnings->SetCaption(AStats.Warnings);
  FStatElapsed->SetCaption(AStats.Elapsed);
}

// The window must not go while its capture runs: the file would be finished or removed by a
// worker nobody waits for. Closing is taken as asking to stop, at once.
void TfrmTakeSnapshot::CloseQueryHandler(bool& ACanClose) {
  if (!FScanning) return;
  ACanClose = false;
  // A further attempt to close is refused as well, but the stop is not requested twice.
  if (FCancelRequested) return;
  // Goes past the guard of TakeStopCounts, which concerns only the main button. The window stays
  // open after the stop and has to be closed again.
  RequestStop();
}

std::string ShowTakeSnapshot(gui::TForm* AOwner, const std::string& ASuggestedName) {
  TfrmTakeSnapshot form(AOwner);
  form.SetSuggestedName(ASuggestedName);
  form.ShowModal();
  // A complete snapshot exists however the window was closed: the caller lists it either way.
  return form.CreatedFilePath();
}

}  // namespace hx
