/*
 * Builds the comparison window and keeps its tree, list and details in step with the filters. The
 * rows and both snapshots must be set before it is shown, because the first OnShow runs
 * LoadComparison, which sets FLoaded; until then the filter handlers do nothing. Changing the view
 * mode or the hiding rebuilds the tree and refills the list, while search, change kind and tree
 * selection only refill it. FillList lets FView pick rows out of FAllRows, and drawing, details
 * and menu get from a grid row back to the data through RowOfGridRow. When the application is
 * activated again, a changed ignore list is reloaded and the rows are reclassified.
 */
#include "compare/window/uCompare.h"

#include <algorithm>

#include "compare/window/uIgnoreDialog.h"
#include "ui/uUiBuilders.h"
#include "ui/uUiCellText.h"
#include "ui/uUiFonts.h"
#include "ui/uUiPalette.h"
#include "ui/uUiScale.h"
#include "ui/uUiScaleForm.h"
#include "gui/uApplication.h"
#include "gui/uClipboard.h"
#include "gui/uDialogs.h"
#include "model/uUtil.h"
#include "platform/uFileSystemApi.h"
#include "platform/uPlatform.h"

namespace hx {

namespace {

constexpr TColor clSelectedRow = RgbHex(0xD3E9EB);
constexpr TColor clHeaderRow = RgbHex(0xFAFCFC);
// Indexed by TDiffKind, as is kKindText, so both must follow the order of its enumerators, and a
// new kind needs an entry in each.
constexpr TColor kKindBackground[] = {RgbHex(0xE4F3EA), RgbHex(0xFBE7E4), RgbHex(0xFCF0DA)};
constexpr TColor kKindText[] = {RgbHex(0x2E8B57), RgbHex(0xC0392B), RgbHex(0xB9770E)};

gui::TLabel* SectionLabel(gui::TWinControl* parent, std::string_view text, int left, int top) {
  return MakeLabel(parent, text, left, top, 8, clUiDarkTeal, gui::fsBold);
}

// The size is a height for top and bottom panels and a width for left and right ones; for alClient
// it is ignored, so callers pass 0.
gui::TPanel* MakePanel(gui::TWinControl* parent, gui::TAlign align, int size, TColor color) {
  auto* panel = parent->Make<gui::TPanel>();
  panel->SetColor(color);
  if (align == gui::alTop || align == gui::alBottom)
    panel->SetHeight(size);
  else if (align == gui::alLeft || align == gui::alRight)
    panel->SetWidth(size);
  panel->SetAlign(align);
  return panel;
}

std::string ThousandSeparator() { return System().ThousandSeparator(); }

}  // namespace

// Lists the path itself and takes the first entry. A listing that cannot be opened or has no entry
// also gives 0, so callers cannot tell that from a missing file.
int64_t FileWriteTime(const std::string& APath) {
  std::unique_ptr<IDirListing> listing;
  if (FileSystem().OpenListing(APath, listing) != 0 || !listing) return 0;
  TDirEntry entry;
  return listing->Next(entry) == 0 ? entry.LastWriteTime : 0;
}

TfrmCompare::TfrmCompare(gui::TForm* AOwner, std::string AIgnoreListPath)
    : gui::TForm(AOwner), FNoise(std::move(AIgnoreListPath)) {
  // The starting age, against which ApplicationActivated notices later writes.
  FIgnoreListAge = FileWriteTime(FNoise.UserListPath());
  FLocalDrives = ListLocalDrives(true);

  SetCaption("Snapshot comparison");
  SetHelpKeyword("compare");
  SetBorderStyle(gui::bsSizeable);
  SetPosition(AOwner ? gui::poOwnerFormCenter : gui::poScreenCenter);
  SetClientSize(1180, 680);
  SetMinSize(1080, 600);
  SetColor(clUiWindow);
  SetFont(Font(), 9, 0, clUiText);

  BuildTop();
  BuildBody();

  // OnShow can fire more than once; FLoaded keeps a loaded comparison from being built again.
  OnShow = [this] {
    if (!FLoaded) LoadComparison();
  };
  FActivateHandler = gui::Application().AddActivateHandler([this] { ApplicationActivated(); });

  // Comes last, since the bounds above are given in unscaled units and the controls must exist to
  // be scaled.
  ScaleForm(*this);
}

// The handler captures this, so leaving it registered would have the application call into a
// destroyed window.
TfrmCompare::~TfrmCompare() { gui::Application().RemoveActivateHandler(FActivateHandler); }

void TfrmCompare::BuildTop() {
  FTop = MakePanel(this, gui::alTop, 66, clUiPanel);
  FTopBorder = MakePanel(FTop, gui::alBottom, 1, clUiBorder);

  SectionLabel(FTop, "View mode", 16, 7);
  FRadOnlyDiff = FTop->Make<gui::TRadioButton>();
  FRadOnlyDiff->SetBounds(16, 25, 175, 22);
  FRadOnlyDiff->SetCaption("Show only differences");
  FRadOnlyDiff->SetChecked(true);
  FRadFullTree = FTop->Make<gui::TRadioButton>();
  FRadFullTree->SetBounds(197, 25, 130, 22);
  FRadFullTree->SetCaption("Full tree view");
  for (gui::TRadioButton* radio : {FRadOnlyDiff, FRadFullTree}) {
    SetFont(radio->Font(), 9, 0, clUiText);
    // BuildTree drops the selected group, so FillList must follow it to list the changes of all
    // groups again.
    radio->OnClick = [this] {
      if (!FLoaded) return;
      BuildTree();
      FillList();
    };
  }

  auto* separator = FTop->Make<gui::TPanel>();
  separator->SetBounds(342, 12, 1, 42);
  separator->SetColor(clUiSeparator);
  SectionLabel(FTop, "Search", 356, 7);
  FSearchEdit = FTop->Make<gui::TEdit>();
  FSearchEdit->SetBounds(356, 24, 260, 25);
  FSearchEdit->SetBorder(true);
  SetFont(FSearchEdit->Font(), 9, 0, clUiText);
  FSearchEdit->SetTextHint("Search differences");
  FSearchEdit->OnChange = [this] {
    if (FLoaded) FillList();
  };

  separator = FTop->Make<gui::TPanel>();
  separator->SetBounds(632, 12, 1, 42);
  separator->SetColor(clUiSeparator);
  SectionLabel(FTop, "Change", 646, 7);
  FChangeFilter = FTop->Make<gui::TComboBox>();
  FChangeFilter->SetAccessibleName("Change");
  FChangeFilter->SetBounds(646, 24, 130, 25);
  SetFont(FChangeFilter->Font(), 9, 0, clUiText);
  // The index of the chosen item goes straight to SetKindFilterIndex, so the order of these items
  // matters. ShowDetails takes index 0, or no selection, as no kind filter.
  for (const char* item : {"All changes", "Added", "Removed", "Modified"}) FChangeFilter->Add(item);
  FChangeFilter->SetItemIndex(0);
  FChangeFilter->OnChange = [this] {
    if (FLoaded) FillList();
  };

  FBtnClose = FTop->Make<TFlatButton>();
  FBtnClose->SetStyle(fbsPlain);
  FBtnClose->SetCaption("Close");
  FBtnClose->SetBounds(ClientWidth() - 16 - 82, 19, 82, 28);
  FBtnClose->SetAnchors(gui::akTop | gui::akRight);
  FBtnClose->SetCancel(true);
  FBtnClose->SetModalResult(gui::mrCancel);

  FCountLabel = FTop->Make<gui::TLabel>();
  FCountLabel->SetAutoSize(false);
  SetFont(FCountLabel->Font(), 9, gui::fsBold, clUiDarkTeal);
  // The width is what remains left of the Close button, which is why that button is placed first.
  // With a client width of 1180 its left edge is 1180 - 16 - 82 = 1082, leaving 1082 - 12 - 790 =
  // 280 here.
  FCountLabel->SetBounds(790, 23, FBtnClose->Left() - 12 - 790, 20);
  FCountLabel->SetAlignment(gui::taRightJustify);
  FCountLabel->SetEllipsis(gui::elEnd);
  // The hint carries the full count text, set in FillList, for when the ellipsis cuts the caption.
  FCountLabel->SetShowHint(true);
  FCountLabel->SetAnchors(gui::akLeft | gui::akTop | gui::akRight);
  FCountLabel->SetCaption("Loading...");
}

void TfrmCompare::BuildBody() {
  FBody = MakePanel(this, gui::alClient, 0, clUiWindow);
  FBody->SetMargins(gui::TSpacing::All(12));

  FTreeCard = MakePanel(FBody, gui::alLeft, 290, clUiPanel);
  FHidePanel = MakePanel(FTreeCard, gui::alBottom, 62, clUiPanel);
  MakePanel(FHidePanel, gui::alTop, 1, clUiSeparator);
  FChkHide = FHidePanel->Make<gui::TCheckBox>();
  FChkHide->SetBounds(12, 10, 170, 22);
  SetFont(FChkHide->Font(), 9, 0, clUiText);
  FChkHide->SetCaption("Hide background changes");
  FChkHide->SetChecked(true);
  FChkHide->SetHint(
      "Hides changes Windows makes on its own and keys listed twice under another registry path. Nothing is removed "
      "from the snapshots.");
  FChkHide->SetShowHint(true);
  FChkHide->OnClick = [this] {
    if (!FLoaded) return;
    BuildTree();
    FillList();
  };
  FBtnIgnoreList = FHidePanel->Make<TFlatButton>();
  FBtnIgnoreList->SetStyle(fbsPlain);
  FBtnIgnoreList->SetCaption("Ignore list...");
  FBtnIgnoreList->SetBounds(186, 8, 92, 25);
  FBtnIgnoreList->SetHint("Open your own list of things to hide in Notepad.");
  FBtnIgnoreList->SetShowHint(true);
  FBtnIgnoreList->OnClick = [this] { OpenIgnoreList(); };
  FHiddenLabel = MakeLabel(FHidePanel, "", 14, 37, 8, clUiTextSecondary);

  FTreeView = FTreeCard->Make<gui::TTreeView>();
  FTreeView->SetAlign(gui::alClient);
  FTreeView->SetMargins({8, 8, 4, 8});
  FTreeView->SetBorder(false);
  FTreeView->SetColor(clUiPanel);
  FTreeView->SetShowButtons(true);
  FTreeView->SetShowLines(true);
  // The selected node decides what the list shows, so it stays marked while the focus is
  // elsewhere.
  FTreeView->SetHideSelection(false);
  SetFont(FTreeView->Font(), 9, 0, clUiText);
  FTreeView->OnChange = [this](gui::TTreeNode* node) { TreeChange(node); };

  FSplitter = FBody->Make<gui::TSplitter>();
  FSplitter->SetWidth(6);
  FSplitter->SetAlign(gui::alLeft);
  FSplitter->SetMinSize(180);

  FRightCard = MakePanel(FBody, gui::alClient, 0, clUiPanel);
  FDetailPanel = MakePanel(FRightCard, gui::alBottom, 154, clUiPanel);
  FDetailBorder = MakePanel(FDetailPanel, gui::alTop, 1, clUiSeparator);
  SectionLabel(FDetailPanel, "Selected change", 12, 10);
  FDetailMemo = FDetailPanel->Make<gui::TMemo>(gui::ssBoth);
  FDetailMemo->SetAlign(gui::alClient);
  FDetailMemo->SetMargins({12, 32, 12, 10});
  FDetailMemo->SetBorder(false);
  FDetailMemo->SetColor(clUiPanel);
  FDetailMemo->SetReadOnly(true);
  SetFont(FDetailMemo->Font(), 9, 0, clUiText, "Consolas");
  // The limit on what the user may type would also cut what the memo is given to show.
  ::SendMessageW(FDetailMemo->Handle(), EM_SETLIMITTEXT, 0, 0);
  FDetailMemo->SetText(kDetailPrompt);

  FGrid = FRightCard->Make<gui::TDrawGrid>();
  FGrid->SetAlign(gui::alClient);
  FGrid->SetColor(clUiPanel);
  FGrid->SetFixedColor(clHeaderRow);
  FGrid->SetColCount(5);
  FGrid->SetFixedRows(1);
  // Row 0 is the header, so a count of 1 means an empty list.
  FGrid->SetRowCount(1);
  FGrid->SetDefaultRowHeight(23);
  FGrid->SetHeaderRowHeight(26);
  // The last two widths are only a start; FitValueColumnWidths recomputes them after every fill
  // and resize.
  const int widths[] = {290, 78, 70, 200, 200};
  for (int col = 0; col < 5; ++col) FGrid->SetColWidth(col, widths[col]);
  FGrid->SetPopupMenu(&FGridMenu);
  FGrid->OnDrawCell = [this](gui::TCanvas& canvas, int col, int row, const RECT& rect, gui::TGridDrawState state) {
    DrawCell(canvas, col, row, rect, state);
  };
  FGrid->OnSelectCell = [this](int, int row) { ShowDetails(row); };
  FGrid->OnCellText = [this](int col, int row) { return GridCellText(col, row); };
  FGrid->SetAccessibleName("Changes");
  FGrid->OnMouseDown = [this](gui::TMouseButton button, gui::TShiftState, int x, int y) {
    GridMouseDown(button, x, y);
  };
  // The card fills the rest of the body, so dragging the splitter resizes it too and the value
  // columns follow.
  FRightCard->OnResize = [this] { FitValueColumnWidths(); };

  FMenuIgnore = FGridMenu.Add("Ignore this from now on...", [this] { IgnoreSelected(); });
  FMenuCopy = FGridMenu.Add("Copy item path", [this] { CopyItemPath(); });
  FGridMenu.OnPopup = [this] { MenuPopup(); };
}

// Refreshes nothing. After loading, FView would still hold indexes into the rows replaced here,
// which is why this must come before the window is shown.
void TfrmCompare::SetComparison(TDiffRowList&& ARows, bool ATruncated) {
  FAllRows.Assign(std::move(ARows));
  FTruncated = ATruncated;
}

void TfrmCompare::SetComparison(TCompareRows&& ARows, bool ATruncated) {
  FAllRows = std::move(ARows);
  FTruncated = ATruncated;
}

// If a snapshot is missing, FLoaded stays false: the filter controls remain without effect and the
// next OnShow tries again.
void TfrmCompare::LoadComparison() {
  if (!FSnapshotA) {
    FCountLabel->SetCaption("No first snapshot");
    return;
  }
  if (!FSnapshotB) {
    FCountLabel->SetCaption("No second snapshot");
    return;
  }
  FLoaded = true;
  SetCaption("Changes from " + FSnapshotA->Name + " to " + FSnapshotB->Name);
  BuildTree();
  FillList();
  if (FTruncated) gui::MessageDlg(TruncationMessage(kCompareRowLimit, ThousandSeparator()), gui::mtInformation);
}

// Reads only what the controls hold. The selected categories and group in FFilter belong to
// TreeChange and BuildTree and are left alone.
void TfrmCompare::ReadFilterState() {
  FFilter.HideBackground = FChkHide->Checked();
  SetKindFilterIndex(FFilter, FChangeFilter->ItemIndex());
  FFilter.SearchText = TrimControl(FSearchEdit->Text());
}

// The nodes depend on the hiding and the view mode, not on the search text or the change kind, so
// those two need no rebuild.
void TfrmCompare::BuildTree() {
  ReadFilterState();
  const std::vector<TCompareTreeNode> nodes =
      BuildCompareTree(FAllRows, FFilter.HideBackground, FRadFullTree->Checked(), FLocalDrives);
  // Clearing, filling and deselecting the tree can fire OnChange; the flag makes TreeChange ignore
  // it, as it would otherwise look up FNodeFilters while they are being replaced.
  FBuildingTree = true;
  FTreeView->BeginUpdate();
  FTreeView->Clear();
  FNodeFilters.clear();
  gui::TTreeNode* top = nullptr;
  for (const TCompareTreeNode& node : nodes) {
    FNodeFilters.push_back(std::make_unique<TCompareNodeFilter>(node.Filter));
    // A node carries the index of its filter in FNodeFilters: the first node gets 0, the third
    // gets 2. TreeChange reads it back.
    const auto data = static_cast<std::intptr_t>(FNodeFilters.size() - 1);
    // Any node below level 0 goes under the latest level 0 node, so BuildCompareTree must list
    // each category before its groups, and the tree has two levels at most.
    gui::TTreeNode* added = FTreeView->Add(node.Level == 0 ? nullptr : top, node.Caption, data);
    if (node.Level == 0) top = added;
  }
  FTreeView->ExpandAll();
  FTreeView->SetSelected(nullptr);
  FTreeView->EndUpdate();
  FTreeView->ScrollToTop();
  FBuildingTree = false;
  // The tree now has no selection and TreeChange was held off, so the filter is reset here by
  // hand. Otherwise the list would stay narrowed to a group that is no longer marked.
  FFilter.SelectedCategories = {};
  FFilter.SelectedGroupKey.clear();
}

// With no node selected, the filter goes back to the same empty state that BuildTree leaves
// behind.
void TfrmCompare::TreeChange(gui::TTreeNode* ANode) {
  if (FBuildingTree || !FLoaded) return;
  if (ANode) {
    const TCompareNodeFilter& filter = *FNodeFilters[static_cast<std::size_t>(ANode->Data())];
    FFilter.SelectedCategories = filter.Categories;
    FFilter.SelectedGroupKey = filter.GroupKey;
  } else {
    FFilter.SelectedCategories = {};
    FFilter.SelectedGroupKey.clear();
  }
  FillList();
}

// The view is filled first, because the labels, the row count, the column widths and the selection
// are all taken from it.
void TfrmCompare::FillList() {
  ReadFilterState();
  FView.Fill(FAllRows, FFilter);
  const std::string separator = ThousandSeparator();
  FHiddenLabel->SetCaption(HiddenLabelText(FView.BackgroundCount(), FFilter.HideBackground, separator));
  const std::string count =
      CountLabelText(static_cast<int64_t>(FView.VisibleCount()), FView.Total(), FTruncated, separator);
  FCountLabel->SetCaption(count);
  FCountLabel->SetHint(count);
  // One more for the header: three visible changes make four grid rows.
  FGrid->SetRowCount(static_cast<int>(FView.VisibleCount()) + 1);
  FitValueColumnWidths();
  // Moves to the first change, or to the header when there is none, for which ShowDetails shows
  // the text for an empty list.
  SelectGridRow(FView.VisibleCount() > 0 ? 1 : 0);
  FGrid->Invalidate();
}

// Calls ShowDetails itself instead of leaving it to OnSelectCell: after a refill the same grid row
// number can stand for another change.
void TfrmCompare::SelectGridRow(int AGridRow) {
  if (AGridRow > 0) FGrid->SetRow(AGridRow);
  else FGrid->SetRow(0);
  ShowDetails(AGridRow);
}

// Shares out what the first three columns and one grid line per column leave over. Unscaled, with
// 1 pixel lines and a client width of 900, that is 900 - 290 - 78 - 70 - 5 = 457. If
// FitValueColumns returns false, the widths stay as they are.
void TfrmCompare::FitValueColumnWidths() {
  const int space = FGrid->ClientWidth() - FGrid->ColWidth(0) - FGrid->ColWidth(1) - FGrid->ColWidth(2) -
                    5 * FGrid->GridLineWidth();
  int oldWidth = 0, newWidth = 0;
  if (!FitValueColumns(FAllRows, FView.Visible(), space, ScalePx(60), oldWidth, newWidth)) return;
  FGrid->SetColWidth(3, oldWidth);
  FGrid->SetColWidth(4, newWidth);
}

// Turns a grid row into an index into FAllRows, not into the view. With three visible changes,
// grid rows 1 to 3 map to Visible()[0] to [2], while 0 and 4 give -1.
int64_t TfrmCompare::RowOfGridRow(int AGridRow) const {
  if (AGridRow < 1 || static_cast<std::size_t>(AGridRow) > FView.VisibleCount()) return -1;
  return FView.Visible()[static_cast<std::size_t>(AGridRow - 1)];
}

int64_t TfrmCompare::SelectedRow() const { return RowOfGridRow(FGrid->Row()); }

void TfrmCompare::ShowDetails(int AGridRow) {
  const int64_t row = RowOfGridRow(AGridRow);
  if (row >= 0) {
    // Values may contain NUL characters, and a Windows edit control takes text only up to the
    // first one.
    FDetailMemo->SetText(ShowNulCharacters(DetailText(FAllRows, static_cast<std::size_t>(row))));
    return;
  }
  // A search of spaces only searches for nothing: the box counts as empty.
  FDetailMemo->SetText(EmptyDetailText(FAllRows.Count(), FFilter.HideBackground, FFilter.SearchText.empty(),
                                       FChangeFilter->ItemIndex() <= 0));
}

// Returns a view, not a copy, so it must be used before the rows change. Column 4 falls under
// default.
std::string_view TfrmCompare::RowCell(int ACol, std::size_t ARow) const {
  switch (ACol) {
    case 0: return FAllRows.Item(ARow);
    case 1: return FAllRows.DetailType(ARow);
    case 2: return DiffKindName(FAllRows.Kind(ARow));
    case 3: return FAllRows.OldValue(ARow);
    default: return FAllRows.NewValue(ARow);
  }
}

std::string TfrmCompare::GridCellText(int ACol, int ARow) const {
  if (ARow == 0) return FHeaders[ACol];
  const int64_t row = RowOfGridRow(ARow);
  if (row < 0) return {};
  std::string buffer;
  // The result may point into the local buffer, so it is copied into a string before the buffer
  // goes away.
  return std::string(ShownCellText(RowCell(ACol, static_cast<std::size_t>(row)), buffer));
}

void TfrmCompare::DrawCell(gui::TCanvas& ACanvas, int ACol, int ARow, const RECT& ARect, gui::TGridDrawState AState) {
  const int ppi = GetUiPpi();
  const int inset = ScalePx(6);
  const RECT textRect{ARect.left + inset, ARect.top, ARect.right - inset, ARect.bottom};
  if (ARow == 0) {
    ACanvas.FillRect(ARect, clHeaderRow);
    SetCanvasFont(ACanvas, ppi, 9, gui::fsBold);
    ACanvas.Font().SetColor(clUiText);
    ACanvas.TextRect(textRect, FHeaders[ACol]);
    return;
  }
  const int64_t row = RowOfGridRow(ARow);
  // The grid can have more rows than the view for a moment, as FillList refills the view before it
  // sets the row count. Such rows are painted blank instead of being looked up.
  if (row < 0) {
    ACanvas.FillRect(ARect, clUiPanel);
    return;
  }
  const auto i = static_cast<std::size_t>(row);
  const TDiffKind kind = FAllRows.Kind(i);
  const bool selected = (AState & gui::gdSelected) != 0;
  ACanvas.FillRect(ARect, selected ? clSelectedRow : kKindBackground[kind]);
  SetCanvasFont(ACanvas, ppi, 9, 0);
  TColor color = ACol == 2 ? kKindText[kind] : clUiText;
  // The faint colour of a background change wins over the kind's colour, but a selected row keeps
  // its normal text colours.
  if (!selected && FAllRows.Hidden(i) != hrNone) color = clUiTextFaint;
  ACanvas.Font().SetColor(color);
  // FCellText is a member so that one buffer is reused from cell to cell while painting.
  ACanvas.TextRect(textRect, ShownCellText(RowCell(ACol, i), FCellText));
}

// A right click selects the row under the pointer, because the menu's commands work on
// SelectedRow. Clicks on the header or outside the changes leave the selection as it is.
void TfrmCompare::GridMouseDown(gui::TMouseButton AButton, int AX, int AY) {
  if (AButton != gui::mbtRight) return;
  int col = 0, row = 0;
  if (!FGrid->MouseToCell(AX, AY, col, row) || row < 1 || RowOfGridRow(row) < 0) return;
  if (row != FGrid->Row()) FGrid->SetRow(row);
  ShowDetails(row);
}

// Decided anew at each opening. Ignoring is offered for files and registry changes only; copying
// needs just a selected change.
void TfrmCompare::MenuPopup() {
  const int64_t row = SelectedRow();
  FMenuCopy->SetEnabled(row >= 0);
  const bool ignorable = row >= 0 && (FAllRows.Category(static_cast<std::size_t>(row)) == dcFiles ||
                                      FAllRows.Category(static_cast<std::size_t>(row)) == dcRegistry);
  FMenuIgnore->SetEnabled(ignorable);
}

void TfrmCompare::CopyItemPath() {
  const int64_t row = SelectedRow();
  if (row >= 0) gui::SetClipboardText(FAllRows.Item(static_cast<std::size_t>(row)));
}

// The dialog starts from a suggested pattern and edits it in place. Cancelling, or a pattern of
// nothing but blanks, ends here without touching the list; if saving fails, the rows keep their
// classification.
void TfrmCompare::IgnoreSelected() {
  const int64_t row = SelectedRow();
  if (row < 0) return;
  std::string pattern = SuggestIgnorePattern(FAllRows.Row(static_cast<std::size_t>(row)));
  if (!AskIgnorePattern(this, pattern)) return;
  pattern = TrimControl(pattern);
  if (pattern.empty()) return;
  try {
    TNoiseFilter::AddUserPattern(FNoise.UserListPath(), pattern);
  } catch (const std::exception& error) {
    gui::MessageDlg(std::string("The ignore list could not be saved.\r\n\r\n") + error.what(), gui::mtError);
    return;
  }
  // Also records the new file time, so the next activation does not take this window's own write
  // for an outside change.
  ReloadIgnoreList();
}

void TfrmCompare::OpenIgnoreList() {
  // Taken from the recorded age, not from the disk. If the list was known before, its age is left
  // alone further down, so a write not yet read still causes a reload.
  const bool existed = FIgnoreListAge != 0;
  try {
    TNoiseFilter::EnsureUserList(FNoise.UserListPath());
  } catch (const std::exception& error) {
    gui::MessageDlg(std::string("The ignore list could not be created.\r\n\r\n") + error.what(), gui::mtError);
    return;
  }
  // A list created just now holds only comments: coming back from the editor without saving
  // must not count as a change.
  if (!existed) FIgnoreListAge = FileWriteTime(FNoise.UserListPath());
  // The quotes keep a path with spaces together as one argument. Edits are picked up by
  // ApplicationActivated when the user returns.
  gui::ShellOpen("notepad.exe", "\"" + FNoise.UserListPath() + "\"", Handle());
}

// Tests for a different time, not a later one, so a deleted list, whose time is 0, or an older
// copy put back is noticed as well.
void TfrmCompare::ApplicationActivated() {
  if (FileWriteTime(FNoise.UserListPath()) != FIgnoreListAge) ReloadIgnoreList();
}

void TfrmCompare::ReloadIgnoreList() {
  // This is an index into FAllRows, which survives the refill; a grid row number would not, since
  // hiding or showing rows shifts it.
  const int64_t remembered = SelectedRow();
  // Taken before the reading: a write that lands between the two then shows up as a new time at
  // the next activation instead of being missed.
  FIgnoreListAge = FileWriteTime(FNoise.UserListPath());
  FNoise.Reload();
  FAllRows.Reclassify(FNoise);
  // Before loading there is nothing to redraw; the reclassified rows are used once LoadComparison
  // builds the tree and the list.
  if (!FLoaded) return;
  BuildTree();
  FillList();
  if (remembered < 0) return;
  const int index = FView.IndexOfRow(static_cast<uint32_t>(remembered));
  // View index 4 is grid row 5, because of the header. If the new list hides the remembered
  // change, the index is negative and the first row, chosen by FillList, stays selected.
  if (index >= 0) SelectGridRow(index + 1);
}

}  // namespace hx
