#pragma once
// The Find in Registry window: a word and where to look, the search and rating behind the
// progress window, the rated hits with tick boxes and badges, the full hit in a pane below, and
// the .reg file pair for the ticked ones. It changes nothing in the registry but the one value
// that tells Registry Editor where to open.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/uButtons.h"
#include "gui/uDatePicker.h"
#include "gui/uEdit.h"
#include "gui/uFont.h"
#include "gui/uForm.h"
#include "gui/uGdiHandles.h"
#include "gui/uLabel.h"
#include "gui/uListView.h"
#include "gui/uPanel.h"
#include "gui/uSplitter.h"
#include "regfind/uRegFindRules.h"
#include "regfind/uRegSearch.h"
#include "ui/uUiFlatButton.h"

namespace hx {

class TfrmRegFind : public gui::TForm {
public:
  explicit TfrmRegFind(gui::TForm* AOwner);

  // Puts a word into the edit; the search waits for Find.
  void SetWord(std::string_view AWord);

  // The work behind Find, on the worker thread: SearchAndRateHits unless a test wraps it.
  using TSearchWork = std::function<void(const TRegSearchOptions&, TRegHitList&, TWorkContext&, bool&)>;
  void SetSearchWork(TSearchWork AWork) { FSearchWork = std::move(AWork); }

  // Shows a sorted list of hits as the result of a search for ASearchText that ended as AEnd;
  // what Find does once the work is done.
  void SetResults(TRegHitList&& AHits, std::string ASearchText, TRegSearchEnd AEnd);

  // What the window shows, for the tests and the gallery.
  const TRegHitList& Hits() const { return FHits; }
  const std::string& SearchText() const { return FSearchText; }
  // The hit a list row shows.
  TRegHit& HitOfRow(int ARow) const;
  gui::TEdit& Edit() const { return *FEdit; }
  TFlatButton& FindButton() const { return *FBtnFind; }
  gui::TCheckBox& KeysCheck() const { return *FChkKeys; }
  gui::TCheckBox& NamesCheck() const { return *FChkNames; }
  gui::TCheckBox& DataCheck() const { return *FChkData; }
  gui::TCheckBox& CaseCheck() const { return *FChkCase; }
  gui::TCheckBox& WholeCheck() const { return *FChkWhole; }
  gui::TCheckBox& LocalMachineCheck() const { return *FChkHKLM; }
  gui::TCheckBox& CurrentUserCheck() const { return *FChkHKCU; }
  gui::TCheckBox& OtherUsersCheck() const { return *FChkOthers; }
  gui::TCheckBox& SinceCheck() const { return *FChkSince; }
  gui::TDateTimePicker& DatePicker() const { return *FDate; }
  gui::TListView& List() const { return *FList; }
  gui::TMemo& Detail() const { return *FDetail; }
  gui::TPanel& DetailEdge() const { return *FDetailEdge; }
  gui::TPanel& DetailBox() const { return *FDetailBox; }
  gui::TPanel& TopPanel() const { return *FTop; }
  gui::TPanel& BottomPanel() const { return *FBottom; }
  gui::TSplitter& Splitter() const { return *FSplitter; }
  gui::TLabel& Summary() const { return *FSummary; }
  TFlatButton& TickLeftoversButton() const { return *FBtnTick; }
  TFlatButton& TickAllButton() const { return *FBtnTickAll; }
  TFlatButton& UntickAllButton() const { return *FBtnUntick; }
  TFlatButton& RegeditButton() const { return *FBtnRegedit; }
  TFlatButton& CreateButton() const { return *FBtnCreate; }
  TFlatButton& CloseButton() const { return *FBtnClose; }

private:
  void BuildTop();
  void BuildBottom();
  void BuildDetail();
  void BuildList();
  TRegSearchOptions ReadOptions() const;
  void Find();
  void FillList();
  void UpdateSummary();
  void ShowSelected();
  std::string CellText(int ARow, int AColumn) const;
  void SetTicks(void (*ARule)(TRegHitList&));
  void OpenInRegedit();
  void CreateRegFiles();
  void DrawRow(gui::TListDrawItem& ADraw);
  void DrawCell(gui::TListDrawItem& ADraw);
  void DrawBadgeOver(gui::TCanvas& ACanvas, int ARow);
  HBITMAP BadgeImage(HDC ATarget, TRegRating ARating, COLORREF ABackground, int AWidth, int AHeight);

  gui::TPanel* FTop;
  gui::TEdit* FEdit;
  TFlatButton* FBtnFind;
  gui::TCheckBox* FChkKeys;
  gui::TCheckBox* FChkNames;
  gui::TCheckBox* FChkData;
  gui::TCheckBox* FChkCase;
  gui::TCheckBox* FChkWhole;
  gui::TCheckBox* FChkHKLM;
  gui::TCheckBox* FChkHKCU;
  gui::TCheckBox* FChkOthers;
  gui::TCheckBox* FChkSince;
  gui::TDateTimePicker* FDate;
  gui::TListView* FList;
  gui::TMemo* FDetail;
  gui::TPanel* FDetailBox;
  gui::TPanel* FDetailEdge;
  gui::TSplitter* FSplitter;
  gui::TPanel* FBottom;
  gui::TLabel* FSummary;
  TFlatButton* FBtnTick;
  TFlatButton* FBtnTickAll;
  TFlatButton* FBtnUntick;
  TFlatButton* FBtnRegedit;
  TFlatButton* FBtnCreate;
  TFlatButton* FBtnClose;
  TRegHitList FHits;
  std::string FSearchText;
  TRegSearchEnd FSearchEnd = rseCompleted;
  bool FFilling = false;
  TSearchWork FSearchWork;
  // The cell fonts, made from the list's own (scaled) font at the first drawing.
  gui::TFont FCodeFont;
  gui::TFont FTextFont;
  bool FCellFontsMade = false;
  // Each rating's caption cell, badge and background, as drawn once for the cell's size: the
  // badge's anti-aliased drawing costs far more than copying it, a page of rows at a time.
  struct TBadgeImage {
    TRegRating Rating;
    COLORREF Background;
    gui::UniqueBitmap Bitmap;
  };
  std::vector<TBadgeImage> FBadges;
  SIZE FBadgeSize{};
};

// Opens the window modally over AOwner (may be null), with AWord in the edit when one is given,
// and frees it when it closes. The main window's ribbon and its Last comparison card call this.
void ShowFindInRegistry(gui::TForm* AOwner, std::string_view AWord = {});

}  // namespace hx
