#pragma once
// The Compare window: the result of one comparison as a tree of categories and groups, a list
// of changes coloured by kind, the full values of the selected change, a search box, a kind
// filter, the switch that hides background changes or shows them in grey, and the user's
// ignore list. The main window creates it, hands over the snapshots and the rows, and shows it
// modally; from then on the window owns the rows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compare/uCompareModel.h"
#include "compare/uNoiseFilter.h"
#include "ui/uUiFlatButton.h"
#include "gui/uButtons.h"
#include "gui/uComboBox.h"
#include "gui/uDrawGrid.h"
#include "gui/uEdit.h"
#include "gui/uForm.h"
#include "gui/uLabel.h"
#include "gui/uPanel.h"
#include "gui/uPopupMenu.h"
#include "gui/uSplitter.h"
#include "gui/uTreeView.h"
#include "model/uModels.h"

namespace hx {

// The most rows a comparison hands to the window; the main window compares with this limit.
inline constexpr int32_t kCompareRowLimit = 500000;

class TfrmCompare : public gui::TForm {
public:
  // AIgnoreListPath is where the user's ignore list lives (the settings' IgnoreListPath).
  TfrmCompare(gui::TForm* AOwner, std::string AIgnoreListPath);
  ~TfrmCompare() override;

  // Takes the rows over (sorted by SortDiffRows, classified) and whether the row limit stopped
  // the comparison. Called once, before the window is shown.
  void SetComparison(TDiffRowList&& ARows, bool ATruncated);
  // The same for rows compared straight into the window's store (CompareSnapshotsIntoRows),
  // which spares the process the memory of a list of TDiffRow.
  void SetComparison(TCompareRows&& ARows, bool ATruncated);
  // The older and the newer snapshot; not owned, set before showing.
  void SetSnapshotA(const TSnapshotMeta* AMeta) { FSnapshotA = AMeta; }
  void SetSnapshotB(const TSnapshotMeta* AMeta) { FSnapshotB = AMeta; }
  const TSnapshotMeta* SnapshotA() const { return FSnapshotA; }
  const TSnapshotMeta* SnapshotB() const { return FSnapshotB; }

  // The drives the full tree view lists; the fixed and removable drives of this computer
  // unless a test sets others.
  void SetLocalDrives(std::vector<std::string> ADrives) { FLocalDrives = std::move(ADrives); }

  // What the window shows, for the tests and the gallery.
  bool Loaded() const { return FLoaded; }
  const TCompareRows& Rows() const { return FAllRows; }
  const TCompareView& View() const { return FView; }
  // The row of the data model a grid row shows, or -1.
  int64_t RowOfGridRow(int AGridRow) const;
  gui::TRadioButton& OnlyDiffRadio() const { return *FRadOnlyDiff; }
  gui::TRadioButton& FullTreeRadio() const { return *FRadFullTree; }
  gui::TEdit& SearchEdit() const { return *FSearchEdit; }
  gui::TComboBox& ChangeFilter() const { return *FChangeFilter; }
  gui::TLabel& CountLabel() const { return *FCountLabel; }
  gui::TLabel& HiddenLabel() const { return *FHiddenLabel; }
  gui::TCheckBox& HideCheck() const { return *FChkHide; }
  TFlatButton& IgnoreListButton() const { return *FBtnIgnoreList; }
  TFlatButton& CloseButton() const { return *FBtnClose; }
  gui::TTreeView& Tree() const { return *FTreeView; }
  gui::TDrawGrid& Grid() const { return *FGrid; }
  gui::TMemo& DetailMemo() const { return *FDetailMemo; }
  gui::TPopupMenu& GridMenu() { return FGridMenu; }
  gui::TMenuItem& MenuIgnore() const { return *FMenuIgnore; }
  gui::TMenuItem& MenuCopy() const { return *FMenuCopy; }
  gui::TSplitter& Splitter() const { return *FSplitter; }
  gui::TPanel& TreeCard() const { return *FTreeCard; }

private:
  void BuildTop();
  void BuildBody();
  void LoadComparison();
  void ReadFilterState();
  void BuildTree();
  void FillList();
  void FitValueColumnWidths();
  void ShowDetails(int AGridRow);
  void SelectGridRow(int AGridRow);
  void TreeChange(gui::TTreeNode* ANode);
  void DrawCell(gui::TCanvas& ACanvas, int ACol, int ARow, const RECT& ARect, gui::TGridDrawState AState);
  // A row's text in a column, as it is stored; a grid cell's text as it is shown (for clients).
  std::string_view RowCell(int ACol, std::size_t ARow) const;
  std::string GridCellText(int ACol, int ARow) const;
  void GridMouseDown(gui::TMouseButton AButton, int AX, int AY);
  void MenuPopup();
  void CopyItemPath();
  void IgnoreSelected();
  void OpenIgnoreList();
  void ApplicationActivated();
  void ReloadIgnoreList();
  int64_t SelectedRow() const;

  // The controls.
  gui::TPanel* FTop;
  gui::TPanel* FTopBorder;
  gui::TRadioButton* FRadOnlyDiff;
  gui::TRadioButton* FRadFullTree;
  gui::TEdit* FSearchEdit;
  gui::TComboBox* FChangeFilter;
  gui::TLabel* FCountLabel;
  // The filter state, read at the start of every fill.
  TCompareFilter FFilter;
  TFlatButton* FBtnClose;
  gui::TPanel* FBody;
  gui::TPanel* FTreeCard;
  gui::TTreeView* FTreeView;
  gui::TSplitter* FSplitter;
  gui::TPanel* FRightCard;
  gui::TDrawGrid* FGrid;
  gui::TPanel* FDetailPanel;
  gui::TPanel* FDetailBorder;
  gui::TMemo* FDetailMemo;
  gui::TPanel* FHidePanel;
  gui::TCheckBox* FChkHide;
  gui::TLabel* FHiddenLabel;
  TFlatButton* FBtnIgnoreList;
  gui::TPopupMenu FGridMenu;
  gui::TMenuItem* FMenuIgnore;
  gui::TMenuItem* FMenuCopy;
  int FActivateHandler = 0;

  TNoiseFilter FNoise;
  int64_t FIgnoreListAge = 0;  // FILETIME of the list when last read, 0 when it did not exist
  const TSnapshotMeta* FSnapshotA = nullptr;
  const TSnapshotMeta* FSnapshotB = nullptr;
  bool FLoaded = false;
  bool FTruncated = false;
  bool FBuildingTree = false;
  TCompareRows FAllRows;
  TCompareView FView;
  std::vector<std::unique_ptr<TCompareNodeFilter>> FNodeFilters;
  std::vector<std::string> FLocalDrives;
  std::string FCellText;  // a cell's text with its NULs made visible
  const char* FHeaders[5] = {"Item", "Type", "Change", "Old", "New"};
};

// The FILETIME of the file's last write, 0 when it is missing.
int64_t FileWriteTime(const std::string& APath);

}  // namespace hx
