#pragma once
// The read-only browser for one snapshot file: the categories with their counts on the left,
// one page of 500 records of the chosen category on the right with a search box and a pager,
// and every field of the selected record below. The owner creates it, hands over the snapshot,
// shows it modally and frees it; the file is opened at the first showing and read on this
// thread under the wait cursor. Failures are shown in the record pane and leave the window
// usable.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ui/uUiFlatButton.h"
#include "viewer/uViewSnapshotModel.h"
#include "gui/uDrawGrid.h"
#include "gui/uEdit.h"
#include "gui/uForm.h"
#include "gui/uLabel.h"
#include "gui/uPanel.h"
#include "gui/uSplitter.h"
#include "gui/uTreeView.h"
#include "model/uModels.h"

namespace hx {

class TfrmViewSnapshot : public gui::TForm {
public:
  explicit TfrmViewSnapshot(gui::TForm* AOwner);

  // The snapshot to show; set before the window is shown.
  void SetSnapshot(const TSnapshotMeta& ASnapshot) { FSnapshot = ASnapshot; }
  const std::optional<TSnapshotMeta>& Snapshot() const { return FSnapshot; }

  // The first showing's work (runs once; OnShow calls it).
  void FirstShow();

  const TViewSnapshotModel& Model() const { return FModel; }
  gui::TLabel& NameLabel() const { return *FNameLabel; }
  gui::TLabel& MetaLabel() const { return *FMetaLabel; }
  TFlatButton& CloseButton() const { return *FBtnClose; }
  gui::TTreeView& Tree() const { return *FTreeView; }
  gui::TTreeNode* CategoryNode(TViewCategory ACategory) const { return FCategoryNodes[ACategory]; }
  gui::TSplitter& Splitter() const { return *FSplitter; }
  gui::TPanel& TreeCard() const { return *FTreeCard; }
  gui::TEdit& SearchEdit() const { return *FSearchEdit; }
  TFlatButton& SearchButton() const { return *FBtnSearch; }
  gui::TDrawGrid& Grid() const { return *FGrid; }
  gui::TMemo& DetailMemo() const { return *FDetailMemo; }
  TFlatButton& PreviousButton() const { return *FBtnPrev; }
  TFlatButton& NextButton() const { return *FBtnNext; }
  gui::TLabel& PageLabel() const { return *FPageLabel; }

private:
  void BuildTree();
  void TreeChange(gui::TTreeNode* ANode);
  void SearchClick();
  void Refresh();
  void PageLoaded();
  void ShowDetail(int AGridRow);
  void DrawCell(gui::TCanvas& ACanvas, int ACol, int ARow, const RECT& ARect, gui::TGridDrawState AState);
  // The text of a grid cell (row 0: the column headings), or null where the page has none.
  const std::string* CellOf(int ACol, int ARow) const;
  void ShowFailure(const std::string& AText);

  gui::TPanel* FHeader;
  gui::TPanel* FHeaderBorder;
  gui::TLabel* FNameLabel;
  gui::TLabel* FMetaLabel;
  TFlatButton* FBtnClose;
  gui::TPanel* FBody;
  gui::TPanel* FTreeCard;
  gui::TTreeView* FTreeView;
  gui::TSplitter* FSplitter;
  gui::TPanel* FRightCard;
  gui::TPanel* FSearchBar;
  gui::TLabel* FSearchLabel;
  gui::TEdit* FSearchEdit;
  TFlatButton* FBtnSearch;
  gui::TPanel* FSearchBorder;
  gui::TDrawGrid* FGrid;
  gui::TPanel* FBottomPanel;
  gui::TPanel* FDetailArea;
  gui::TPanel* FDetailBorder;
  gui::TLabel* FDetailLabel;
  gui::TMemo* FDetailMemo;
  gui::TPanel* FPagerBar;
  gui::TPanel* FPagerBorder;
  TFlatButton* FBtnPrev;
  TFlatButton* FBtnNext;
  gui::TLabel* FPageLabel;

  std::optional<TSnapshotMeta> FSnapshot;
  TViewSnapshotModel FModel;
  bool FLoaded = false;
  bool FBuildingTree = false;
  TViewCategory FCategory = vcFiles;
  std::array<gui::TTreeNode*, kViewCategoryCount> FCategoryNodes{};
};

// "computer - OS - yyyy-mm-dd hh:nn - size", the header's second line.
std::string SnapshotMetaLine(const TSnapshotMeta& ASnapshot);

}  // namespace hx
