/*
 * Builds the registry search window and carries a search from the input fields to the rated list
 * and on to the .reg files. Find reads the controls into options, runs the search behind a
 * progress window, sorts the hits and hands them to SetResults, which replaces FHits. The list
 * holds no rows of its own: text, ticks and colours are fetched from FHits by row number, so the
 * row count must be reset whenever FHits is replaced. Ticks are stored in the hits, and the
 * summary, the buttons and the .reg files are worked out from them.
 */
#include "regfind/window/uRegFind.h"

#include <string>

#include "gui/uApplication.h"
#include "gui/uDialogs.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uFileOps.h"
#include "platform/uPlatform.h"
#include "regfind/uRegFileWriter.h"
#include "regfind/uRegFindView.h"
#include "settings/uSettings.h"
#include "ui/uUiBuilders.h"
#include "ui/uUiCanvas.h"
#include "ui/uUiDraw.h"
#include "ui/uUiFonts.h"
#include "ui/uUiPalette.h"
#include "ui/uUiScale.h"
#include "ui/uUiScaleForm.h"
#include "ui/uWorkWindow.h"

namespace hx {
namespace {

TColor RatingText(TRegRating ARating) { return RgbHex(RatingColours(ARating).Text); }
TColor RatingFill(TRegRating ARating) { return RgbHex(RatingColours(ARating).Fill); }
constexpr TColor clDetailBox = RgbHex(0xF7FAFA);

// Find compares this with the text RegSearchInputProblem returns to decide whether the edit gets
// the focus, so both texts must stay the same to the letter.
constexpr const char* kTooShort = "Type at least 3 characters to search for.";

// ASize is a height and counts for top and bottom alignment; with another alignment it is ignored.
gui::TPanel* MakePanel(gui::TWinControl* AParent, gui::TAlign AAlign, int ASize, TColor AColor) {
  auto* panel = AParent->Make<gui::TPanel>();
  panel->SetColor(AColor);
  if (AAlign == gui::alTop || AAlign == gui::alBottom) panel->SetHeight(ASize);
  panel->SetAlign(AAlign);
  return panel;
}

// Positions here and in the Build methods are unscaled; the constructor scales the whole form once
// everything stands.
gui::TCheckBox* MakeCheck(gui::TWinControl* AParent, std::string_view ACaption, int ALeft, int ATop, int AWidth,
                          bool AChecked) {
  auto* box = AParent->Make<gui::TCheckBox>();
  box->SetBounds(ALeft, ATop, AWidth, 20);
  box->SetCaption(ACaption);
  SetFont(box->Font(), 9, 0, clUiText);
  box->SetChecked(AChecked);
  return box;
}

}  // namespace

// Without an owner the window centres on the screen. FSearchWork starts as the real search, and
// SetSearchWork can replace it before Find runs.
TfrmRegFind::TfrmRegFind(gui::TForm* AOwner) : gui::TForm(AOwner), FSearchWork(SearchAndRateHits) {
  SetHelpKeyword("registry");
  SetCaption("Find in Registry");
  SetBorderStyle(gui::bsSizeable);
  SetPosition(AOwner ? gui::poOwnerFormCenter : gui::poScreenCenter);
  SetClientSize(1180, 680);
  SetMinSize(980, 520);
  SetColor(clUiWindow);
  SetFont(Font(), 9, 0, clUiText);

  // Bottom-aligned parts stack upwards in creation order: the button panel stays the lowest.
  BuildTop();
  BuildBottom();
  BuildDetail();
  BuildList();

  // Has to come after the Build methods, since a control made later would keep its unscaled bounds
  // and font.
  ScaleForm(*this);
  // With no hits yet, this gives the tick, Regedit and .reg buttons their first states.
  UpdateSummary();
  SetActiveControl(FEdit);
}

void TfrmRegFind::BuildTop() {
  FTop = MakePanel(this, gui::alTop, 112, clUiPanel);
  // A one-pixel panel serves as the line between the input area and the list.
  MakePanel(FTop, gui::alBottom, 1, clUiBorder);

  MakeLabel(FTop, "Find what", 16, 15, 9, clUiDarkTeal, gui::fsBold);
  FEdit = FTop->Make<gui::TEdit>();
  FEdit->SetBounds(110, 12, 340, 24);
  FEdit->SetBorder(true);
  SetFont(FEdit->Font(), 9, 0, clUiText);
  FBtnFind = FTop->Make<TFlatButton>();
  FBtnFind->SetStyle(fbsHighlight);
  FBtnFind->SetCaption("Find");
  FBtnFind->SetBounds(462, 9, 96, 30);
  // As the default button it also answers Enter, so a word can be typed and searched for without
  // the mouse.
  FBtnFind->SetDefault(true);
  FBtnFind->OnClick = [this] { Find(); };

  MakeLabel(FTop, "Search in", 16, 47, 9, clUiTextSecondary);
  FChkKeys = MakeCheck(FTop, "Key names", 110, 45, 100, true);
  FChkNames = MakeCheck(FTop, "Value names", 215, 45, 110, true);
  FChkData = MakeCheck(FTop, "Data", 330, 45, 70, true);
  FChkCase = MakeCheck(FTop, "Match case", 462, 45, 110, false);
  FChkWhole = MakeCheck(FTop, "Whole words only", 577, 45, 150, false);

  MakeLabel(FTop, "Look in", 16, 79, 9, clUiTextSecondary);
  FChkHKLM = MakeCheck(FTop, "HKEY_LOCAL_MACHINE", 110, 77, 165, true);
  FChkHKCU = MakeCheck(FTop, "Your user (HKEY_CURRENT_USER)", 280, 77, 225, true);
  FChkOthers = MakeCheck(FTop, "Other users", 510, 77, 100, false);
  FChkSince = MakeCheck(FTop, "Changed since", 640, 77, 115, false);
  FDate = FTop->Make<gui::TDateTimePicker>();
  FDate->SetBounds(758, 74, 120, 24);
  SetFont(FDate->Font(), 9, 0, clUiText);
  FDate->SetDate(gui::Today());
  // Matches the unticked box above; from here on the click handler keeps the two in step.
  FDate->SetEnabled(false);
  FChkSince->OnClick = [this] { FDate->SetEnabled(FChkSince->Checked()); };
}

// The creation order puts Close at the far right and "Tick likely leftovers" furthest left. The
// summary label is client-aligned and takes the width the buttons leave.
void TfrmRegFind::BuildBottom() {
  FBottom = MakePanel(this, gui::alBottom, 50, clUiPanel);
  FBottom->SetPadding({12, 10, 12, 10});
  // Right-aligned buttons line up from the right edge in creation order.
  auto button = [this](std::string_view caption, TFlatButtonStyle style, int width) {
    auto* b = FBottom->Make<TFlatButton>();
    b->SetStyle(style);
    b->SetCaption(caption);
    b->SetWidth(width);
    b->SetHeight(30);
    b->SetMargins({6, 0, 0, 0});
    b->SetAlign(gui::alRight);
    return b;
  };
  FBtnClose = button("Close", fbsPlain, 90);
  FBtnClose->SetCancel(true);
  FBtnClose->SetModalResult(gui::mrCancel);
  // In a modal run the button's mrCancel result already ends the window, so Close is called just
  // for a window shown non-modally.
  FBtnClose->OnClick = [this] {
    if (!Modal()) Close();
  };
  FBtnCreate = button("Create .reg files...", fbsAccent, 150);
  FBtnCreate->OnClick = [this] { CreateRegFiles(); };
  FBtnRegedit = button("Open in Regedit", fbsPlain, 120);
  FBtnRegedit->OnClick = [this] { OpenInRegedit(); };
  FBtnUntick = button("Untick all", fbsPlain, 90);
  FBtnUntick->OnClick = [this] { SetTicks(UntickAllHits); };
  FBtnTickAll = button("Tick all", fbsPlain, 80);
  FBtnTickAll->OnClick = [this] { SetTicks(TickAllHits); };
  FBtnTick = button("Tick likely leftovers", fbsPlain, 150);
  FBtnTick->OnClick = [this] { SetTicks(TickLikelyLeftovers); };

  FSummary = FBottom->Make<gui::TLabel>();
  FSummary->SetAutoSize(false);
  FSummary->SetWordWrap(true);
  FSummary->SetLayout(gui::tlCenter);
  SetFont(FSummary->Font(), 9, 0, clUiTextSecondary);
  FSummary->SetAlign(gui::alClient);
  FSummary->SetCaption("Type a word, such as a program or company name, and click Find.");
}

// Has to run after BuildBottom, so that the pane lands above the button panel. The narrow strip at
// its left takes the selected hit's rating colour in ShowSelected.
void TfrmRegFind::BuildDetail() {
  FDetailBox = MakePanel(this, gui::alBottom, 104, clDetailBox);
  FDetailEdge = FDetailBox->Make<gui::TPanel>();
  FDetailEdge->SetColor(clUiBorder);
  FDetailEdge->SetWidth(4);
  FDetailEdge->SetAlign(gui::alLeft);
  FDetail = FDetailBox->Make<gui::TMemo>(gui::ssVertical);
  FDetail->SetAlign(gui::alClient);
  FDetail->SetMargins({10, 6, 4, 4});
  FDetail->SetBorder(false);
  FDetail->SetColor(clDetailBox);
  FDetail->SetReadOnly(true);
  SetFont(FDetail->Font(), 9, 0, clUiText);
  // The limit on what the user may type would also cut what the pane is given to show.
  ::SendMessageW(FDetail->Handle(), EM_SETLIMITTEXT, 0, 0);
  FDetail->SetText(kRegFindDetailPrompt);

  // Created after the pane, so it stacks directly above it and dragging it resizes the pane.
  FSplitter = Make<gui::TSplitter>();
  // Aligned first: a splitter starts aligned left, where its height follows the window's.
  FSplitter->SetAlign(gui::alBottom);
  FSplitter->SetHeight(5);
  FSplitter->SetMinSize(60);
  FSplitter->SetColor(clUiBorder);
}

void TfrmRegFind::BuildList() {
  // Owner data: the hits are the rows, so nothing is copied into the list and filling or
  // ticking 20,000 of them costs what the rows on screen cost.
  FList = Make<gui::TListView>(true);
  FList->SetAlign(gui::alClient);
  FList->SetCheckBoxes(true);
  FList->SetMultiSelect(false);
  FList->SetHideSelection(false);
  FList->SetBorder(false);
  FList->SetColor(clUiPanel);
  SetFont(FList->Font(), 9, 0, clUiText);
  // CellText and DrawCell go by these column numbers, 0 for Rating to 4 for Changed: a column
  // added or moved here needs the same change there.
  FList->AddColumn("Rating", 150);
  FList->AddColumn("Key", 450);
  FList->AddColumn("Value", 170);
  FList->AddColumn("Data", 260);
  FList->AddColumn("Changed", 120);
  FList->SetRowHeight(24);
  FList->OnData = [this](int row, int column) { return CellText(row, column); };
  // The list keeps no ticks of its own. It reads and writes the hit's Checked field, the same one
  // that the tick buttons and the .reg writer work from.
  FList->OnGetChecked = [this](int row) { return HitOfRow(row).Checked; };
  FList->OnSetChecked = [this](int row, bool on) { HitOfRow(row).Checked = on; };
  // The counts and the button states depend on the ticks, so a single changed tick renews them
  // too.
  FList->OnItemChecked = [this](int) { UpdateSummary(); };
  FList->OnSelectionChange = [this] { ShowSelected(); };
  FList->OnDrawItem = [this](gui::TListDrawItem& draw) { DrawRow(draw); };
  FList->OnDrawSubItem = [this](gui::TListDrawItem& draw) { DrawCell(draw); };
  FList->OnAfterDrawItem = [this](gui::TCanvas& canvas, int row) { DrawBadgeOver(canvas, row); };
}

// An empty word leaves the edit as it is.
void TfrmRegFind::SetWord(std::string_view AWord) {
  if (!AWord.empty()) FEdit->SetText(AWord);
}

// The list shows the hits in their order (it never sorts), so a row's number is its hit's index.
TRegHit& TfrmRegFind::HitOfRow(int ARow) const { return *FHits.at(static_cast<std::size_t>(ARow)); }

// Called while the list draws, so the text is made on demand. A row outside FHits raises an
// exception in HitOfRow instead of reading past the end.
std::string TfrmRegFind::CellText(int ARow, int AColumn) const {
  const TRegHit& hit = HitOfRow(ARow);
  switch (AColumn) {
    case 0: return RatingCaption(hit.Rating);
    case 1: return hit.KeyPath;
    case 2: return HitValueColumn(hit);
    case 3: return HitDataColumn(hit);
    case 4: return HitChangedColumn(hit);
    default: return {};
  }
}

TRegSearchOptions TfrmRegFind::ReadOptions() const {
  TRegSearchOptions options;
  options.Text = RegSearchWord(FEdit->Text());
  options.InKeys = FChkKeys->Checked();
  options.InValueNames = FChkNames->Checked();
  options.InData = FChkData->Checked();
  options.MatchCase = FChkCase->Checked();
  options.WholeWord = FChkWhole->Checked();
  if (FChkHKLM->Checked()) options.Roots.Include(rsLocalMachine);
  if (FChkHKCU->Checked()) options.Roots.Include(rsCurrentUser);
  if (FChkOthers->Checked()) options.Roots.Include(rsOtherUsers);
  options.UseSince = FChkSince->Checked();
  // The time of day is cut off so that the whole chosen day counts: 15:30 on the 14th becomes
  // 00:00 on the 14th. Since is filled even when the box is unticked; UseSince tells whether it
  // applies.
  TDateTime day = FDate->Date();
  day.Hour = day.Minute = day.Second = day.Millisecond = 0;
  options.Since = day;
  return options;
}

// Bad input is reported and leaves the results on screen untouched. Otherwise the search fills a
// local list, which replaces the shown one once RunWork has returned.
void TfrmRegFind::Find() {
  const TRegSearchOptions options = ReadOptions();
  if (const std::string problem = RegSearchInputProblem(options); !problem.empty()) {
    gui::MessageDlg(problem, gui::mtInformation);
    if (problem == kTooShort) FEdit->SetFocus();
    return;
  }
  // An error other than a stop leaves here: the new hits go with this list, the shown ones stay.
  TRegHitList hits;
  bool truncated = false;
  // A copy, so replacing FSearchWork cannot alter a search that is under way. The lambda below
  // refers to this and the other locals, so RunWork must not return before the work has ended.
  const TSearchWork work = FSearchWork;
  const bool completed = RunWork(this, "Searching the registry", [&options, &hits, &truncated, &work](TWorkContext& context) {
    work(options, hits, context, truncated);
  });
  // A stopped search comes through here as well: what it found until then is sorted and shown.
  SortRegHits(hits);
  // Stopping takes precedence: a search that was both stopped and truncated is reported as
  // stopped.
  SetResults(std::move(hits), options.Text, !completed ? rseStopped : truncated ? rseTruncated : rseCompleted);
}

// The assignment frees the old hits while the list still counts their rows, so FillList has to
// follow before a row is asked for. References from HitOfRow do not outlive this call.
void TfrmRegFind::SetResults(TRegHitList&& AHits, std::string ASearchText, TRegSearchEnd AEnd) {
  FHits = std::move(AHits);
  FSearchText = std::move(ASearchText);
  FSearchEnd = AEnd;
  FillList();
}

void TfrmRegFind::FillList() {
  // Keeps ShowSelected from acting on selection changes that arise while the rows are being
  // replaced.
  FFilling = true;
  // Emptied first, so the new rows start unselected and at the top.
  FList->Clear();
  FList->SetItemCount(static_cast<int>(FHits.size()));
  FFilling = false;
  // No row is selected now, so the pane must stop showing a hit that may have been freed.
  FDetail->SetText(kRegFindDetailPrompt);
  FDetailEdge->SetColor(clUiBorder);
  UpdateSummary();
}

// Recomputes everything from FHits, so it must run after each change to the hits or their ticks.
// The selection plays no part, which is why OpenInRegedit checks for a selected row itself.
void TfrmRegFind::UpdateSummary() {
  FSummary->SetCaption(RegFindSummary(FHits, FSearchText, FSearchEnd));
  const TRegFindButtons buttons = RegFindButtonStates(FHits);
  FBtnCreate->SetEnabled(buttons.CreateRegFiles);
  FBtnRegedit->SetEnabled(buttons.OpenInRegedit);
  FBtnTick->SetEnabled(buttons.TickLeftovers);
  FBtnUntick->SetEnabled(buttons.UntickAll);
  FBtnTickAll->SetEnabled(buttons.TickAll);
}

void TfrmRegFind::ShowSelected() {
  const int row = FList->FirstSelected();
  // When the selection is merely lost, the pane keeps the last hit's text; FillList is what puts
  // the prompt back.
  if (row < 0 || FFilling) return;
  const TRegHit& hit = HitOfRow(row);
  FDetail->SetText(HitDetailText(hit));
  FDetailEdge->SetColor(RatingText(hit.Rating));
}

// ARule changes the hits directly, past the list's tick events, so the summary is renewed here,
// once for the whole batch.
void TfrmRegFind::SetTicks(void (*ARule)(TRegHitList&)) {
  // The list shows the hits' own ticks: the rows on screen are drawn again with the new ones.
  ARule(FHits);
  FList->Invalidate();
  UpdateSummary();
}

void TfrmRegFind::OpenInRegedit() {
  const int row = FList->FirstSelected();
  if (row < 0) {
    gui::MessageDlg("Select a row first.", gui::mtInformation);
    return;
  }
  // Registry Editor opens at the key it finds there; without the value it still opens.
  (void)WriteRegeditLastKey(HitOfRow(row));
  // With -m a further Registry Editor starts. Without it, one that is already running would just
  // come to the front and not go to the key written above.
  gui::ShellOpen("regedit.exe", "-m", Handle());
}

// Asks for one name, derives the pair from it, settles any replacing in a single question, writes,
// and clears away an outdated removal file last. Leaving the dialog or answering No ends it before
// a .reg file is touched.
void TfrmRegFind::CreateRegFiles() {
  const TRegTickCount ticks = CountTicks(FHits);
  if (ticks.Ticked == 0) return;
  const std::string folder = DocumentsFolder() + kRegBackupsSubfolder;
  // Created before the dialog opens, because the dialog starts in this folder.
  EnsureFolder(folder);

  gui::TFileRequest request;
  request.Title = "Create .reg files";
  request.Filter = "Registry files (*.reg)|*.reg";
  request.DefaultExt = "reg";
  request.StartFolder = folder;
  request.PathMustExist = true;
  request.FileName = ProposedRegFileName(FSearchText, System().LocalNow());
  request.Owner = Handle();
  const std::optional<std::string> chosen = gui::SaveFile(request);
  if (!chosen) return;

  // The removal name stays empty when none of the ticked hits can be removed; the steps below take
  // an empty name as "no such file".
  const TRegFileNames names = RegFilePair(*chosen, ticks.Removable > 0);
  // Without a removal file of its own, the new backup would stand beside the removal file of
  // an earlier pair of the same name as if they belonged together: the question covers it too.
  std::string stale;
  if (names.Removal.empty()) {
    // Asking for the pair again with a removal file gives the name an earlier export would have
    // used. It is kept only if that file is really there.
    stale = RegFilePair(*chosen, true).Removal;
    if (!FileExists(stale)) stale.clear();
  }
  // The dialog returned a single name, while the files at stake carry names derived from it, so
  // their existence is checked here.
  if (FileExists(names.Backup) || (!names.Removal.empty() && FileExists(names.Removal)) || !stale.empty()) {
    if (gui::MessageDlg("Files with this name already exist. Replace them?", gui::mtConfirmation, gui::mbYesNo) !=
        gui::mrYes)
      return;
  }

  TRegFileResult result;
  try {
    result = WriteRegFiles(FHits, FSearchText, names.Backup, names.Removal);
  } catch (const Exception& e) {
    // A failed write ends here, before the old removal file is deleted.
    gui::MessageDlg("The .reg files could not be written.\r\n\r\n" + e.Message(), gui::mtError);
    return;
  }
  TStaleRemoval staleState = srNone;
  // Deleted only now that the new backup is written. A failed deletion does not undo the export;
  // the closing message receives the state and the path.
  if (!stale.empty()) staleState = DeleteFileAt(stale) ? srDeleted : srNotDeleted;

  // Yes opens Explorer with the backup selected; the quotes keep a path with spaces in one piece.
  if (gui::MessageDlg(RegFilesResultMessage(names, result, staleState, stale), gui::mtInformation, gui::mbYesNo) ==
      gui::mrYes)
    gui::ShellOpen("explorer.exe", "/select,\"" + names.Backup + "\"", Handle());
}

void TfrmRegFind::DrawRow(gui::TListDrawItem& ADraw) {
  // The caption's own drawing disappears under the badge painted after the row.
  ADraw.TextColor = gui::clWhite;
}

// Column 0 keeps the white set in DrawRow. Columns 1 to 3 are drawn in Consolas and Changed in the
// list's own font; ratings that call for no action are shown faint.
void TfrmRegFind::DrawCell(gui::TListDrawItem& ADraw) {
  if (!FCellFontsMade) {
    FCodeFont = FList->Font();
    FCodeFont.SetName("Consolas");
    FTextFont = FList->Font();
    FCellFontsMade = true;
  }
  if (ADraw.SubItem == 0) return;
  const TRegRating rating = HitOfRow(ADraw.Item).Rating;
  ADraw.TextColor = rating == rrHistory || rating == rrLeaveAlone ? clUiTextFaint : clUiText;
  ADraw.Font = ADraw.SubItem == 4 ? FTextFont : FCodeFont;
}

// Runs after the list has drawn the row, and covers the caption cell with a cached picture of
// background and badge.
void TfrmRegFind::DrawBadgeOver(gui::TCanvas& ACanvas, int ARow) {
  const TRegRating rating = HitOfRow(ARow).Rating;
  const RECT label = FList->ItemRect(ARow, LVIR_LABEL);
  const int width = label.right - label.left;
  const int height = label.bottom - label.top;
  // A column dragged to nothing leaves no area, and a bitmap of that size could not be used.
  if (width <= 0 || height <= 0) return;
  // A selected row is drawn in the system's colours, whatever the caption was given: the
  // caption goes under the row's own background, taken from past its end, before the badge.
  const COLORREF background =
      ::GetPixel(ACanvas.Handle(), label.right - ScalePx(3), (label.top + label.bottom) / 2);
  // GetPixel fails where the point lies outside the clipping area. With no known background there
  // is no key for the cache, so the badge is drawn straight onto the row.
  if (background == CLR_INVALID) {
    TUiCanvas canvas(ACanvas);
    DrawBadge(canvas, label, RatingCaption(rating), RatingText(rating), RatingFill(rating), true, GetUiPpi());
    return;
  }
  const HBITMAP image = BadgeImage(ACanvas.Handle(), rating, background, width, height);
  gui::UniqueMemoryDc source(::CreateCompatibleDC(ACanvas.Handle()));
  if (!image || !source) return;
  // The bitmap stays in the cache and can be in just one device context at a time, so it must be
  // taken out again after the copy.
  const HGDIOBJ previous = ::SelectObject(source.get(), image);
  ::BitBlt(ACanvas.Handle(), label.left, label.top, width, height, source.get(), 0, 0, SRCCOPY);
  ::SelectObject(source.get(), previous);
}

// Returns the cached picture for a rating on a background, drawing it on first use. The handle
// belongs to FBadges: the caller must not delete it, and a later call may free it. Null means GDI
// could not supply the objects.
HBITMAP TfrmRegFind::BadgeImage(HDC ATarget, TRegRating ARating, COLORREF ABackground, int AWidth, int AHeight) {
  // The pictures share one size. Widening the column from 150 to 160 pixels, for example, drops
  // them all, and they are drawn anew as rows need them.
  if (FBadgeSize.cx != AWidth || FBadgeSize.cy != AHeight) {
    FBadges.clear();
    FBadgeSize = {AWidth, AHeight};
  }
  for (const TBadgeImage& badge : FBadges)
    if (badge.Rating == ARating && badge.Background == ABackground) return badge.Bitmap.get();
  // Made like the surface it is copied to, so that it is drawn exactly as it would be there.
  gui::UniqueBitmap bitmap(::CreateCompatibleBitmap(ATarget, AWidth, AHeight));
  gui::UniqueMemoryDc dc(::CreateCompatibleDC(ATarget));
  if (!bitmap || !dc) return nullptr;
  // Put back before returning, since DrawBadgeOver selects the same bitmap into a context of its
  // own.
  const HGDIOBJ previous = ::SelectObject(dc.get(), bitmap.get());
  {
    // The block ends both canvases before the bitmap leaves the context they draw on.
    gui::TCanvas target(dc.get());
    // A new memory context starts with the system font, so the list's font has to be set for the
    // caption.
    target.SetFont(FList->Font());
    TUiCanvas canvas(target);
    const RECT cell{0, 0, AWidth, AHeight};
    canvas.FillSolid(cell, static_cast<TColor>(ABackground));
    DrawBadge(canvas, cell, RatingCaption(ARating), RatingText(ARating), RatingFill(ARating), true, GetUiPpi());
  }
  ::SelectObject(dc.get(), previous);
  // Five ratings on a row's two or three backgrounds; anything beyond is a theme's doing.
  if (FBadges.size() >= 32) FBadges.clear();
  // The handle returned below stays good even if the vector moves its entries, as the bitmap
  // itself does not move.
  FBadges.push_back({ARating, ABackground, std::move(bitmap)});
  return FBadges.back().Bitmap.get();
}

// The form and its hits live on the stack, so they are gone when ShowModal returns.
void ShowFindInRegistry(gui::TForm* AOwner, std::string_view AWord) {
  TfrmRegFind form(AOwner);
  form.SetWord(AWord);
  form.ShowModal();
}

}  // namespace hx
