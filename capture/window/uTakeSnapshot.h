#pragma once
// The Take snapshot window: where the file goes, its name and what to record; the capture runs
// on a worker thread behind Start, which turns into Stop while it runs and into Close once the
// snapshot is complete. The window only polls the capture's work context on a timer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/uScopeTree.h"
#include "capture/uTakeSnapshotView.h"
#include "gui/uButtons.h"
#include "gui/uEdit.h"
#include "gui/uForm.h"
#include "gui/uLabel.h"
#include "gui/uPanel.h"
#include "gui/uProgressBar.h"
#include "gui/uTimer.h"
#include "gui/uTreeView.h"
#include "model/uModels.h"
#include "ui/uUiFlatButton.h"
#include "work/uWorker.h"

namespace hx {

class TfrmTakeSnapshot : public gui::TForm {
public:
  explicit TfrmTakeSnapshot(gui::TForm* AOwner);
  ~TfrmTakeSnapshot() override;

  // A non-empty name replaces the one in the name edit.
  void SetSuggestedName(const std::string& AName);
  const std::string& SuggestedName() const { return FSuggestedName; }
  // The snapshot made; empty until one is complete.
  const std::string& CreatedFilePath() const { return FCreatedFilePath; }

  // The capture behind Start, on the worker thread: TakeSnapshot unless a test puts its own
  // in place (before Start).
  using TCaptureWork = std::function<std::unique_ptr<TSnapshotMeta>(
      const std::string& AName, const std::string& ATarget, const TSnapshotScope& AScope,
      const TSnapshotProgressProc& AProgress, const TSnapshotCancelFunc& ACancel)>;
  void SetCaptureWork(TCaptureWork AWork) { FCaptureWork = std::move(AWork); }

  // One poll of the capture: what the timer does every 200 ms while one runs.
  void Tick();

  bool Scanning() const { return FScanning; }
  bool ScanComplete() const { return FScanComplete; }

  // The window's parts, for the tests and the gallery.
  gui::TEdit& OutputEdit() const { return *FOutputEdit; }
  TFlatButton& BrowseButton() const { return *FBtnBrowse; }
  gui::TEdit& NameEdit() const { return *FNameEdit; }
  gui::TRadioButton& FullRadio() const { return *FRadFull; }
  gui::TRadioButton& SelectedRadio() const { return *FRadSelected; }
  gui::TCheckBox& RemovableCheck() const { return *FChkRemovable; }
  gui::TTreeView& ScopeTree() const { return *FScopeTree; }
  gui::TLabel& StatRegistry() const { return *FStatRegistry; }
  gui::TLabel& StatFiles() const { return *FStatFiles; }
  gui::TLabel& StatApps() const { return *FStatApps; }
  gui::TLabel& StatWarnings() const { return *FStatWarnings; }
  gui::TLabel& StatElapsed() const { return *FStatElapsed; }
  gui::TLabel& StatStatus() const { return *FStatStatus; }
  gui::TProgressBar& ProgressBar() const { return *FProgressBar; }
  TFlatButton& StartButton() const { return *FBtnStart; }
  TFlatButton& CancelButton() const { return *FBtnCancel; }

private:
  void BuildInputs();
  void BuildScanCard();
  void BuildItemsCard();
  void BuildSnapshotCard();
  void BuildFooter();

  void BuildTree();
  void FillTree();
  void ShowItems();
  void ReadTicks();
  void TreeToggled();
  void ApplyUnticked(const std::vector<std::string>& ATexts);
  void ChooseFull();
  void ChooseSelected();
  void RemovableClicked();
  void Browse();

  void StartClick();
  void RequestStop();
  void StartCapture();
  void Completion();
  void ResetControls(const char* AStatus);
  void SetInputsEnabled(bool AEnabled);
  void ShowStats(const TTakeStats& AStats);
  void CloseQueryHandler(bool& ACanClose);

  gui::TEdit* FOutputEdit;
  TFlatButton* FBtnBrowse;
  gui::TEdit* FNameEdit;
  gui::TRadioButton* FRadFull;
  gui::TRadioButton* FRadSelected;
  gui::TCheckBox* FChkRemovable;
  gui::TTreeView* FScopeTree;
  gui::TLabel* FStatRegistry;
  gui::TLabel* FStatFiles;
  gui::TLabel* FStatApps;
  gui::TLabel* FStatWarnings;
  gui::TLabel* FStatElapsed;
  gui::TLabel* FStatStatus;
  gui::TProgressBar* FProgressBar;
  TFlatButton* FBtnStart;
  TFlatButton* FBtnCancel;
  bool FScanning = false;
  bool FScanComplete = false;
  bool FCancelRequested = false;
  uint64_t FScanStartedAt = 0;
  std::string FSuggestedName;
  std::string FCreatedFilePath;
  // The ticks as the rules keep them, item for item with the tree's nodes in index order.
  TScopeTree FItems;
  std::vector<std::string> FSavedUnticked;
  TCaptureWork FCaptureWork;
  gui::TTimer FTimer;
  // The thread is declared after the context it uses, so that it is gone before the context.
  std::unique_ptr<TWorkContext> FContext;
  std::unique_ptr<TSnapshotScope> FScope;
  std::unique_ptr<TSnapshotMeta> FScanMeta;
  std::unique_ptr<TWorkerThread> FThread;
};

// Opens the window modally over AOwner (may be null) with ASuggestedName in the name box, and
// frees it when it closes. Returns the path of the snapshot file it created, or empty when it
// created none.
std::string ShowTakeSnapshot(gui::TForm* AOwner, const std::string& ASuggestedName);

}  // namespace hx
