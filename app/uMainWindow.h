#pragma once
// The program's main window: the step header, the three-tab ribbon with every command, the
// snapshots of the snapshot folder grouped by computer (or the empty panel when there are
// none), the footer with the two pickers of the pair to compare, and the Last comparison card.
// It is the only window that is not modal; every other window is opened modally from here.
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "settings/uSettings.h"
#include "snapshot/uSnapshotListCache.h"
#include "ui/uUiCardFrame.h"
#include "ui/uUiCommandButton.h"
#include "ui/uUiFlatButton.h"
#include "ui/uUiHeaderBar.h"
#include "gui/uColorBox.h"
#include "gui/uComboBox.h"
#include "gui/uForm.h"
#include "gui/uLabel.h"
#include "gui/uListView.h"
#include "gui/uPanel.h"
#include "gui/uPopupMenu.h"
#include "model/uModels.h"
#include "work/uWorker.h"

namespace hx {

class TfrmMain : public gui::TForm {
public:
  TfrmMain();
  ~TfrmMain() override;

  // Re-reads the folder and rebuilds list, pickers, status and header.
  void RefreshList();
  void FillPickers();
  void UpdateCommands();
  // 0 while the list is hidden.
  int SelectedCount() const;
  // The first selected snapshot; null when none is selected or the list is hidden.
  const TSnapshotMeta* SelectedSnapshot() const;
  // The older of snapshots AI and AJ into the Compare picker, the newer into With.
  void SetPickers(int AI, int AJ);
  void SelectTab(int ATab);
  // Shows FLast on the card.
  void UpdateLastPanel();

  // The commands.
  void TakeSnapshotClick();
  void DeleteSnapshotsClick();
  void OptionsClick();
  void CompareClick();
  void ViewSnapshotClick();
  void PropertiesClick();
  void GroupSnapshotsClick();
  void ExportDifferencesClick();
  void ExportSnapshotsClick();
  void ImportSnapshotsClick();
  void FindRegistryClick();
  void RefreshClick();
  void OpenFolderClick();
  void GuideClick();
  void AboutClick();
  void OpenAgainClick();
  void FindLeftoversClick();

  // The older and the newer of the picked pair, after the question about different items;
  // nothing when there is no pair or the user declined.
  std::optional<std::pair<TSnapshotMeta, TSnapshotMeta>> ChooseComparePair();
  // Compares AOlder with ANewer behind the progress window, records the result as the last
  // comparison and shows it in the Compare window.
  void RunCompare(const TSnapshotMeta& AOlder, const TSnapshotMeta& ANewer);
  // The work RunCompare runs by default.
  static void CompareAndSort(const std::string& APathA, const std::string& APathB, TDiffRowList& ARows,
                             bool& ATruncated, TWorkContext& AContext);

  // The Take snapshot window's part of Take Snapshot: shows it with the suggested name and
  // returns the created file's path or empty. ShowTakeSnapshot unless a test replaces it.
  using TTakeSnapshotStep = std::function<std::string(gui::TForm* AOwner, const std::string& ASuggestedName)>;
  void SetTakeSnapshotStep(TTakeSnapshotStep AStep) { FTakeSnapshotStep = std::move(AStep); }

  // The comparison's work on the worker thread: CompareSnapshots with the row limit, the noise
  // filter and the sort, unless a test replaces it.
  using TCompareWork = std::function<void(const std::string& APathA, const std::string& APathB, TDiffRowList& ARows,
                                          bool& ATruncated, TWorkContext& AContext)>;
  void SetCompareWork(TCompareWork AWork) { FCompareWork = std::move(AWork); }

  // What the window shows, for the tests and the gallery.
  const TSnapshotMetaList& Snapshots() const { return FSnapshots; }
  const std::string& SnapshotFolder() const { return FSnapshotFolder; }
  bool GroupSnapshots() const { return FGroupSnapshots; }
  int ActiveTab() const { return FActiveTab; }
  const TLastComparison& Last() const { return FLast; }
  THeaderBar& Header() const { return *FHeader; }
  gui::TListView& SnapshotsList() const { return *FSnapshotsList; }
  // The empty panel and its parts exist once the folder was found empty.
  gui::TPanel& EmptyPanel() const { return *FEmptyPanel; }
  gui::TLabel& EmptyTitle() const { return *FEmptyTitle; }
  gui::TLabel& EmptyText() const { return *FEmptyText; }
  TFlatButton& EmptyButton() const { return *FEmptyButton; }
  gui::TLabel& ListCount() const { return *FListCount; }
  gui::TLabel& StatusLabel() const { return *FStatusLabel; }
  gui::TLabel& CompareLabel() const { return *FLblCompare; }
  gui::TComboBox& ComparePicker() const { return *FCbCompare; }
  gui::TComboBox& WithPicker() const { return *FCbWith; }
  TFlatButton& CompareBottomButton() const { return *FBtnCompareBottom; }
  gui::TLabel& TabLabel(int ATab) const { return *FTabLabels[static_cast<size_t>(ATab)]; }
  // Whether the parts of a tab's page are the ones shown on the ribbon.
  bool PageShown(int ATab) const { return FPageControls[static_cast<size_t>(ATab)].front()->Visible(); }
  gui::TColorBox& TabIndicator() const { return *FTabIndicator; }
  TCommandButton& TakeSnapshotButton() const { return *FBtnTakeSnapshot; }
  TCommandButton& DeleteSnapshotsButton() const { return *FBtnDeleteSnapshots; }
  TCommandButton& OptionsButton() const { return *FBtnOptions; }
  TCommandButton& CompareTopButton() const { return *FBtnCompareTop; }
  TCommandButton& ViewSnapshotButton() const { return *FBtnViewSnapshot; }
  TCommandButton& PropertiesButton() const { return *FBtnProperties; }
  TCommandButton& GroupSnapshotsButton() const { return *FBtnGroupSnapshots; }
  TCommandButton& ExportDifferencesButton() const { return *FBtnExportDifferences; }
  TCommandButton& ExportSnapshotsButton() const { return *FBtnExportSnapshots; }
  TCommandButton& ImportSnapshotsButton() const { return *FBtnImportSnapshots; }
  TCommandButton& FindRegistryButton() const { return *FBtnFindRegistry; }
  TCardFrame& LastCard() const { return *FLastCard; }
  gui::TLabel& LastEmpty() const { return *FLastEmpty; }
  // The box of numbers, rows and buttons, made when the first comparison is shown.
  gui::TPanel& LastBox() const { return *FLastBox; }
  bool LastBoxShown() const { return FLastBox && FLastBox->Visible(); }
  gui::TLabel& StatAdded() const { return *FStatAdded; }
  gui::TLabel& StatRemoved() const { return *FStatRemoved; }
  gui::TLabel& StatChanged() const { return *FStatChanged; }
  gui::TLabel& LastRow(int ARow) const { return *FLastRows[static_cast<size_t>(ARow)]; }
  gui::TLabel& LastRowName(int ARow) const { return *FLastRowNames[static_cast<size_t>(ARow)]; }
  gui::TColorBox& LastRowLine(int ARow) const { return *FLastRowLines[static_cast<size_t>(ARow)]; }
  TFlatButton& OpenAgainButton() const { return *FBtnOpenAgain; }
  TFlatButton& LastFindButton() const { return *FBtnLastFind; }
  gui::TPopupMenu& ListMenu() { return FListMenu; }

private:
  // The snapshot folder of the settings, ending in a separator.
  static std::string ListedFolder();
  void StartFirstListing();
  TSnapshotMetaList ListFolder(const std::string& AFolder);
  void BuildRibbon();
  void BuildFooter();
  void BuildBody();
  void BuildListMenu();
  void BuildLastCard(gui::TWinControl* ABody);
  void BuildLastBox();
  void BuildListCard(gui::TWinControl* ABody);
  void BuildEmptyPanel();
  // Place what lies on the cards after a card was resized.
  void PlaceListCard();
  void PlaceLastCard();
  TCommandButton* AddCommand(int ATab, std::string_view ACaption, std::string_view AIcon, int ALeft, bool AProminent,
                             void (TfrmMain::*ACommand)());
  void AddGroupCaption(int ATab, std::string_view ACaption, int ALeft, int AWidth);
  void AddSeparator(int ATab, int ALeft);
  void FillList();
  void ListSelectionChanged();
  void ListKeyDown(gui::TKeyEvent& AKey);
  void DrawListCell(gui::TListDrawItem& ADraw);
  void StepClicked(int AStep);
  void LayOutEmptyPanel();
  void LayOutFooter();
  void PlaceLastButtons();
  // The selected items' file paths, in list order.
  std::vector<std::string> SelectedPaths() const;

  THeaderBar* FHeader = nullptr;
  gui::TColorBox* FRibbon = nullptr;
  gui::TColorBox* FTabBorder = nullptr;
  gui::TColorBox* FTabIndicator = nullptr;
  std::array<std::vector<gui::TControl*>, 3> FPageControls;
  std::array<gui::TLabel*, 3> FTabLabels{};
  int FActiveTab = 0;
  TCardFrame* FListCard = nullptr;
  gui::TLabel* FListTitle = nullptr;
  gui::TLabel* FListCount = nullptr;
  TCardFrame* FLastCard = nullptr;
  gui::TLabel* FLastTitle = nullptr;
  // Set while the window is scaled: the cards' contents scale themselves and are placed after.
  bool FScaling = false;
  gui::TLabel* FLastEmpty = nullptr;
  gui::TPanel* FLastBox = nullptr;
  gui::TLabel* FStatAdded = nullptr;
  gui::TLabel* FStatRemoved = nullptr;
  gui::TLabel* FStatChanged = nullptr;
  std::array<gui::TLabel*, 4> FLastRows{};
  std::array<gui::TLabel*, 4> FLastRowNames{};
  std::array<gui::TColorBox*, 3> FLastRowLines{};
  TFlatButton* FBtnOpenAgain = nullptr;
  TFlatButton* FBtnLastFind = nullptr;
  TLastComparison FLast;
  gui::TPanel* FListHost = nullptr;
  gui::TListView* FSnapshotsList = nullptr;
  gui::TPanel* FEmptyPanel = nullptr;
  gui::TLabel* FEmptyTitle = nullptr;
  gui::TLabel* FEmptyText = nullptr;
  TFlatButton* FEmptyButton = nullptr;
  gui::TColorBox* FFooter = nullptr;
  gui::TColorBox* FFooterBorder = nullptr;
  gui::TLabel* FStatusLabel = nullptr;
  gui::TLabel* FLblCompare = nullptr;
  gui::TComboBox* FCbCompare = nullptr;
  gui::TLabel* FLblWith = nullptr;
  gui::TComboBox* FCbWith = nullptr;
  TFlatButton* FBtnCompareBottom = nullptr;
  TCommandButton* FBtnTakeSnapshot = nullptr;
  TCommandButton* FBtnDeleteSnapshots = nullptr;
  TCommandButton* FBtnOptions = nullptr;
  TCommandButton* FBtnCompareTop = nullptr;
  TCommandButton* FBtnViewSnapshot = nullptr;
  TCommandButton* FBtnProperties = nullptr;
  TCommandButton* FBtnGroupSnapshots = nullptr;
  TCommandButton* FBtnExportDifferences = nullptr;
  TCommandButton* FBtnExportSnapshots = nullptr;
  TCommandButton* FBtnImportSnapshots = nullptr;
  TCommandButton* FBtnFindRegistry = nullptr;
  TCommandButton* FBtnRefresh = nullptr;
  TCommandButton* FBtnOpenFolder = nullptr;
  TCommandButton* FBtnGuide = nullptr;
  TCommandButton* FBtnAbout = nullptr;
  // The list's context menu: the ribbon's commands for the selection, each item with its button.
  gui::TPopupMenu FListMenu;
  std::vector<std::pair<gui::TMenuItem*, TCommandButton*>> FListMenuItems;
  TSnapshotMetaList FSnapshots;
  std::string FSnapshotFolder;
  // What the listings of the snapshot folder read from its files; used by one listing at a time.
  std::unique_ptr<TSnapshotListCache> FListCache;
  // The first listing of the folder, read on another thread while the window is built: the
  // snapshots and the cache it read.
  struct TFirstListing {
    TSnapshotMetaList Snapshots;
    std::unique_ptr<TSnapshotListCache> Cache;
  };
  std::future<TFirstListing> FFirstListing;
  bool FGroupSnapshots = true;
  // Set while the list is rebuilt, so that its selection events wait for the end.
  bool FFilling = false;
  TTakeSnapshotStep FTakeSnapshotStep;
  TCompareWork FCompareWork;
};

}  // namespace hx
