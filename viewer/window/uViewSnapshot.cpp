/*
 * Lays out the snapshot window and copies the model's state into its controls. The constructor
 * only builds controls and wires handlers; the first show opens the file, fills the tree and sets
 * FLoaded, and until then tree changes and searches are ignored. A tree change or a search goes
 * through Refresh, a pager click goes straight to the model, and both end in PageLoaded, which
 * resets the grid, pager and record pane. The grid stores no texts: CellOf looks them up in the
 * model's current page, with grid row 0 as the header.
 */
#include "viewer/window/uViewSnapshot.h"

#include <exception>

#include "ui/uUiBuilders.h"
#include "ui/uUiCellText.h"
#include "ui/uUiFonts.h"
#include "ui/uUiPalette.h"
#include "ui/uUiScale.h"
#include "ui/uUiScaleForm.h"
#include "gui/uDialogs.h"
#include "gui/uApplication.h"
#include "model/uUtil.h"

namespace hx {

namespace {

constexpr TColor clHeaderBorder = RgbHex(0x0B4A50);
constexpr TColor clMetaText = RgbHex(0xD3E9EB);
constexpr TColor clSelectedRow = RgbHex(0xD3E9EB);
constexpr TColor clBarFill = RgbHex(0xFAFCFC);  // the grid's header row and the pager bar

// The size is a height for top and bottom panels and a width for left and right ones; other
// alignments ignore it, which is why alClient callers pass 0.
gui::TPanel* MakePanel(gui::TWinControl* parent, gui::TAlign align, int size, TColor color) {
  auto* panel = parent->Make<gui::TPanel>();
  panel->SetAlign(align);
  if (align == gui::alTop || align == gui::alBottom) panel->SetHeight(size);
  else if (align == gui::alLeft || align == gui::alRight) panel->SetWidth(size);
  panel->SetColor(color);
  return panel;
}

// A one-pixel line along the top of a panel, kept out of the layout so that the panel's other
// children are placed from its true top edge.
gui::TPanel* MakeTopBorder(gui::TWinControl* parent, TColor color) {
  auto* line = parent->Make<gui::TPanel>();
  // The width is the parent's at this moment and the anchors stretch it from there, so the parent
  // needs its real size before this call.
  line->SetBounds(0, 0, parent->Width(), 1);
  line->SetAnchors(gui::akLeft | gui::akTop | gui::akRight);
  line->SetColor(color);
  return line;
}

TFlatButton* MakeButton(gui::TWinControl* parent, const char* caption, int left, int top, int width, int height) {
  auto* button = parent->Make<TFlatButton>();
  button->SetStyle(fbsPlain);
  button->SetCaption(caption);
  button->SetBounds(left, top, width, height);
  return button;
}

// Every grid setting and the memo's text repaint their window (and under some window systems
// its scroll bars, at a round trip each): a new page is put in place unseen and drawn once.
class TRedrawPaused {
public:
  explicit TRedrawPaused(gui::TWinControl& control) : FWindow(control.Handle()) {
    ::SendMessageW(FWindow, WM_SETREDRAW, FALSE, 0);
  }
  // Nothing set during the pause has been painted, so the whole window, its frame and its children
  // are invalidated once drawing is on again.
  ~TRedrawPaused() {
    ::SendMessageW(FWindow, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(FWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  // A copy would turn drawing back on when the first of the two ended, while the other pause was
  // still meant to hold.
  TRedrawPaused(const TRedrawPaused&) = delete;
  TRedrawPaused& operator=(const TRedrawPaused&) = delete;

private:
  // Taken once at construction and used again in the destructor, so the control must keep the same
  // window for the length of the pause.
  HWND FWindow;
};

// Shifted by one so that 0 can mean "not a category": vcRegKeys, whose value is 0, is stored as 1
// and vcWarnings as 8. TreeChange subtracts the one again.
std::intptr_t NodeData(TViewCategory category) { return static_cast<std::intptr_t>(category) + 1; }

}  // namespace

std::string SnapshotMetaLine(const TSnapshotMeta& ASnapshot) {
  const TDateTime& at = ASnapshot.CreatedLocal;
  // Date and time parts are zero-padded, so month 3 is written 03 and the line keeps the same
  // shape for every snapshot.
  return ASnapshot.ComputerName + " - " + ASnapshot.OsDisplay() + " - " +
         Format("%04d-%02d-%02d %02d:%02d", at.Year, at.Month, at.Day, at.Hour, at.Minute) + " - " +
         FormatByteSize(ASnapshot.SizeBytes);
}

TfrmViewSnapshot::TfrmViewSnapshot(gui::TForm* AOwner) : gui::TForm(AOwner) {
  SetHelpKeyword("snapshots");
  SetCaption("View snapshot");
  SetBorderStyle(gui::bsSizeable);
  SetPosition(AOwner ? gui::poOwnerFormCenter : gui::poScreenCenter);
  SetClientSize(1180, 680);
  SetMinSize(1040, 540);
  SetColor(clUiWindow);
  SetFont(Font(), 9, 0, clUiText);

  FHeader = MakePanel(this, gui::alTop, 70, clUiDarkTeal);
  FHeaderBorder = MakePanel(FHeader, gui::alBottom, 1, clHeaderBorder);
  FNameLabel = MakeLabel(FHeader, "", 16, 9, 12, clUiPanel, gui::fsBold);
  FNameLabel->SetAutoSize(false);
  FNameLabel->SetEllipsis(gui::elEnd);
  FNameLabel->SetBounds(16, 9, 820, 25);
  FMetaLabel = MakeLabel(FHeader, "", 16, 37, 9, clMetaText);
  FMetaLabel->SetAutoSize(false);
  FMetaLabel->SetEllipsis(gui::elEnd);
  FMetaLabel->SetBounds(16, 37, 820, 20);
  FBtnClose = MakeButton(FHeader, "Close", FHeader->ClientWidth() - 16 - 82, 20, 82, 28);
  FBtnClose->SetAnchors(gui::akTop | gui::akRight);
  FBtnClose->SetModalResult(gui::mrCancel);
  FBtnClose->SetCancel(true);

  FBody = MakePanel(this, gui::alClient, 0, clUiWindow);
  FBody->SetMargins(gui::TSpacing::All(12));

  FTreeCard = MakePanel(FBody, gui::alLeft, 270, clUiPanel);
  FTreeView = FTreeCard->Make<gui::TTreeView>();
  FTreeView->SetAlign(gui::alClient);
  FTreeView->SetMargins({8, 8, 4, 8});
  FTreeView->SetBorder(false);
  FTreeView->SetColor(clUiPanel);
  // The selection stays visible when the focus moves to the grid or the search box, so the tree
  // still shows which category is on display.
  FTreeView->SetHideSelection(false);
  SetFont(FTreeView->Font(), 9, 0, clUiText);
  FTreeView->SetTabStop(true);

  FSplitter = FBody->Make<gui::TSplitter>();
  FSplitter->SetAlign(gui::alLeft);
  FSplitter->SetWidth(6);
  FSplitter->SetMinSize(180);
  FSplitter->SetColor(clUiWindow);

  FRightCard = MakePanel(FBody, gui::alClient, 0, clUiPanel);
  FSearchBar = MakePanel(FRightCard, gui::alTop, 44, clUiPanel);
  FSearchLabel = MakeLabel(FSearchBar, "Search", 12, 13, 8, clUiDarkTeal, gui::fsBold);
  FSearchEdit = FSearchBar->Make<gui::TEdit>();
  FSearchEdit->SetBounds(62, 9, 300, 25);
  FSearchEdit->SetTextHint("Search this category");
  SetFont(FSearchEdit->Font(), 9, 0, clUiText);
  FSearchEdit->SetTabStop(true);
  FBtnSearch = MakeButton(FSearchBar, "Search", 370, 8, 80, 27);
  FSearchBorder = MakePanel(FSearchBar, gui::alBottom, 1, clUiSeparator);

  FGrid = FRightCard->Make<gui::TDrawGrid>();

  FBottomPanel = MakePanel(FRightCard, gui::alBottom, 174, clUiPanel);
  FPagerBar = MakePanel(FBottomPanel, gui::alBottom, 36, clBarFill);
  FDetailArea = MakePanel(FBottomPanel, gui::alClient, 0, clUiPanel);
  // Sized by hand before MakeTopBorder reads its width. The height is what the pager bar leaves:
  // 174 - 36 = 138 at design size.
  FDetailArea->SetBounds(0, 0, FBottomPanel->ClientWidth(), FBottomPanel->ClientHeight() - 36);
  FDetailBorder = MakeTopBorder(FDetailArea, clUiSeparator);
  FDetailLabel = MakeLabel(FDetailArea, "Selected record", 12, 9, 8, clUiDarkTeal, gui::fsBold);
  FDetailMemo = FDetailArea->Make<gui::TMemo>(gui::ssBoth);
  FDetailMemo->SetAlign(gui::alClient);
  FDetailMemo->SetMargins({12, 28, 12, 8});
  FDetailMemo->SetBorder(false);
  FDetailMemo->SetColor(clUiPanel);
  FDetailMemo->SetReadOnly(true);
  SetFont(FDetailMemo->Font(), 9, 0, clUiText, "Consolas");
  FDetailMemo->SetText(kSelectRecordText);
  FDetailMemo->SetTabStop(true);

  FPagerBorder = MakeTopBorder(FPagerBar, clUiSeparator);
  FBtnPrev = MakeButton(FPagerBar, "Previous", 10, 5, 82, 26);
  FBtnNext = MakeButton(FPagerBar, "Next", 100, 5, 82, 26);
  FBtnPrev->SetEnabled(false);
  FBtnNext->SetEnabled(false);
  FPageLabel = MakeLabel(FPagerBar, "0 rows", 196, 12, 9, clUiTextSecondary);

  FGrid->SetAlign(gui::alClient);
  FGrid->SetColor(clUiPanel);
  FGrid->SetFixedColor(clBarFill);
  FGrid->SetFixedRows(1);
  FGrid->SetRowCount(1);
  FGrid->SetColCount(1);
  FGrid->SetDefaultRowHeight(23);
  FGrid->SetHeaderRowHeight(26);
  FGrid->SetColWidth(0, 700);
  SetFont(FGrid->Font(), 9, 0, clUiText);
  FGrid->SetTabStop(true);
  FGrid->OnDrawCell = [this](gui::TCanvas& canvas, int col, int row, const RECT& rect, gui::TGridDrawState state) {
    DrawCell(canvas, col, row, rect, state);
  };
  FGrid->OnSelectCell = [this](int, int row) { ShowDetail(row); };
  // The buffer lives only for this call, so the text is returned as a string of its own; a cell
  // outside the page gives an empty one.
  FGrid->OnCellText = [this](int col, int row) {
    const std::string* text = CellOf(col, row);
    std::string buffer;
    return text ? std::string(ShownCellText(*text, buffer)) : std::string();
  };

  FTreeView->OnChange = [this](gui::TTreeNode* node) { TreeChange(node); };
  FBtnSearch->OnClick = [this] { SearchClick(); };
  FSearchEdit->OnKeyDown = [this](gui::TKeyEvent& key) {
    if (key.Key != VK_RETURN) return;
    key.Key = 0;
    SearchClick();
  };
  // PageLoaded follows whether the model moved, stayed or failed, because page, buttons and
  // failure text are all read back from the model. The Next button works the same way.
  FBtnPrev->OnClick = [this] {
    gui::TWaitCursor wait;
    FModel.PreviousPage();
    PageLoaded();
  };
  FBtnNext->OnClick = [this] {
    gui::TWaitCursor wait;
    FModel.NextPage();
    PageLoaded();
  };
  OnShow = [this] { FirstShow(); };

  // Comes last so that every control already has its design size. Sizes set later, as in
  // PageLoaded, have to go through ScalePx themselves.
  ScaleForm(*this);
}

void TfrmViewSnapshot::ShowFailure(const std::string& AText) { FDetailMemo->SetText(AText); }

// FLoaded is set only after the file is open and the tree is built, so a show without a snapshot
// or with a failed open is tried again at the next show.
void TfrmViewSnapshot::FirstShow() {
  if (FLoaded) return;
  if (!FSnapshot) {
    ShowFailure("No snapshot was selected.");
    return;
  }
  // A window text ends at a NUL: the names show one as its symbol, as the record pane does.
  SetCaption("View snapshot - " + ShowNulCharacters(FSnapshot->Name));
  FNameLabel->SetCaption(ShowNulCharacters(FSnapshot->Name));
  FMetaLabel->SetCaption(ShowNulCharacters(SnapshotMetaLine(*FSnapshot)));
  try {
    // Declared inside the try block, so unwinding destroys it before the handler puts up its
    // message box.
    gui::TWaitCursor wait;
    FModel.Open(FSnapshot->FilePath);
    // BuildTree selects the node of FCategory, so the start category must be taken over from the
    // model first.
    FCategory = FModel.Category();
    BuildTree();
  } catch (const std::exception& e) {
    FTreeView->Clear();
    // The stored pointers refer to nodes of the tree just cleared and must not outlive them.
    FCategoryNodes.fill(nullptr);
    // Nothing could be shown at all, so this one is a box of its own; later read failures go
    // into the pane, where the window stays usable around them.
    gui::MessageDlg(OpenFailureText(e.what()), gui::mtError);
    return;
  }
  FLoaded = true;
  Refresh();
  // The keyboard starts in the tree, not on Close, where a stray Space would end the window.
  if (FTreeView->CanFocus()) FTreeView->SetFocus();
}

void TfrmViewSnapshot::BuildTree() {
  // Clearing the tree and selecting a node can raise OnChange; while this flag is set TreeChange
  // ignores it, and FirstShow does the one Refresh itself.
  FBuildingTree = true;
  FTreeView->BeginUpdate();
  try {
    FTreeView->Clear();
    for (const TViewTreeGroup& group : ViewTreeGroups()) {
      gui::TTreeNode* top = FTreeView->Add(nullptr, group.Caption);
      for (TViewCategory category : group.Categories)
        FCategoryNodes[category] =
            FTreeView->Add(top, CategoryNodeText(category, FModel.CategoryCount(category)), NodeData(category));
    }
    FTreeView->ExpandAll();
    FTreeView->ScrollToTop();
    FTreeView->SetSelected(FCategoryNodes[FCategory]);
    FCategoryNodes[FCategory]->MakeVisible();
  } catch (...) {
    // Both steps are undone before rethrowing: with the flag left set, TreeChange would ignore
    // every later selection.
    FTreeView->EndUpdate();
    FBuildingTree = false;
    throw;
  }
  FTreeView->EndUpdate();
  FBuildingTree = false;
}

void TfrmViewSnapshot::TreeChange(gui::TTreeNode* ANode) {
  // Selecting a group node such as "Registry", whose data is 0, leaves the shown category as it
  // is. A category node carries its value plus one, so 4 becomes vcFiles.
  if (!FLoaded || FBuildingTree || !ANode || ANode->Data() == 0) return;
  FCategory = static_cast<TViewCategory>(ANode->Data() - 1);
  Refresh();
}

void TfrmViewSnapshot::SearchClick() {
  if (!FLoaded) return;
  Refresh();
}

// The search box is read on every refresh, so changing category also applies text typed there
// without pressing Search.
void TfrmViewSnapshot::Refresh() {
  gui::TWaitCursor wait;
  FModel.Refresh(FCategory, FSearchEdit->Text());
  PageLoaded();
}

void TfrmViewSnapshot::PageLoaded() {
  // Both pauses last to the end of the method, which covers the memo text set by ShowDetail in the
  // last step.
  TRedrawPaused pauseGrid(*FGrid);
  TRedrawPaused pauseMemo(*FDetailMemo);
  const std::vector<int>& widths = FModel.ColumnWidths();
  const int columns = static_cast<int>(FModel.Columns().size());
  // The grid keeps at least one column even when the model has none; CellOf returns null for that
  // placeholder.
  FGrid->SetColCount(columns > 0 ? columns : 1);
  for (int col = 0; col < columns; ++col) FGrid->SetColWidth(col, ScalePx(widths[static_cast<std::size_t>(col)]));
  // One more than the page's rows, for the header: a full page of 500 makes 501 grid rows.
  FGrid->SetRowCount(static_cast<int>(FModel.Rows().size()) + 1);
  FGrid->SetHeaderRowHeight(ScalePx(26));
  FGrid->SetTopRow(1);
  // An empty page selects the header row, which ShowDetail turns into the failure or hint text
  // instead of a record.
  FGrid->SetRow(FModel.Rows().empty() ? 0 : 1);
  FGrid->Invalidate();
  FBtnPrev->SetEnabled(FModel.CanPrevious());
  FBtnNext->SetEnabled(FModel.CanNext());
  FPageLabel->SetCaption(FModel.PageLabel());
  // Called directly, since the new page may select the same row number as the last one and the
  // pane still has to change.
  ShowDetail(FGrid->Row());
}

// Grid row 1 is page row 0. The header gives -1, which DetailText treats as no record selected.
void TfrmViewSnapshot::ShowDetail(int AGridRow) { FDetailMemo->SetText(ShowNulCharacters(FModel.DetailText(AGridRow - 1))); }

// Returns a pointer into the model's own vectors, valid only until the next refresh or page load;
// callers use it at once. Null means a position outside the columns or rows, or a row with fewer
// texts than there are columns.
const std::string* TfrmViewSnapshot::CellOf(int ACol, int ARow) const {
  const std::vector<std::string>& columns = FModel.Columns();
  const TPageRows& rows = FModel.Rows();
  if (ACol < 0 || ACol >= static_cast<int>(columns.size())) return nullptr;
  if (ARow == 0) return &columns[static_cast<std::size_t>(ACol)];
  if (ARow < 1 || ARow - 1 >= static_cast<int>(rows.size())) return nullptr;
  const TPageRow& row = rows[static_cast<std::size_t>(ARow - 1)];
  return static_cast<std::size_t>(ACol) < row.size() ? &row[static_cast<std::size_t>(ACol)] : nullptr;
}

void TfrmViewSnapshot::DrawCell(gui::TCanvas& ACanvas, int ACol, int ARow, const RECT& ARect,
                                gui::TGridDrawState AState) {
  const std::string* text = CellOf(ACol, ARow);
  // False for the placeholder column of a grid without columns, which is then never painted as
  // selected.
  const bool inColumns = ACol >= 0 && ACol < static_cast<int>(FModel.Columns().size());
  TColor fill = clUiPanel;
  gui::TFontStyles style = 0;
  if (ARow == 0) {
    fill = clBarFill;
    style = gui::fsBold;
  } else if (ARow - 1 < static_cast<int>(FModel.Rows().size()) && inColumns && (AState & gui::gdSelected)) {
    fill = clSelectedRow;
  }
  // Filled before the early return, so that empty and missing cells also get their background.
  ACanvas.FillRect(ARect, fill);
  if (!text || text->empty()) return;
  SetCanvasFont(ACanvas, GetUiPpi(), 9, style);
  ACanvas.Font().SetColor(clUiText);
  // Only the text is inset, by 6 scaled pixels on each side; the fill above covers the full cell.
  RECT area = ARect;
  area.left += ScalePx(6);
  area.right -= ScalePx(6);
  std::string buffer;
  ACanvas.TextRect(area, ShownCellText(*text, buffer));
}

}  // namespace hx
