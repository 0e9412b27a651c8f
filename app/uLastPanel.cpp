// The Last comparison card: the numbers of the most recent comparison, the two snapshots, the
// background changes hidden and the time it took, with Open again and Find leftovers.
#include "app/uMainWindow.h"

#include <algorithm>

#include "app/uLastComparison.h"
#include "app/uMainBuilders.h"
#include "app/uSnapshotList.h"
#include "regfind/window/uRegFind.h"
#include "ui/uUiBuilders.h"
#include "ui/uUiFonts.h"
#include "ui/uUiScale.h"
#include "ui/uUiScaleForm.h"
#include "gui/uDialogs.h"

namespace hx {
namespace {

struct TTileLook {
  TColor Back;
  TColor Fore;
  const char* Caption;
};
// The order added, removed, changed must match the numbers array in BuildLastBox, which pairs each
// label with its look by index.
constexpr TTileLook kTiles[3] = {{RgbHex(0xE4F3EA), RgbHex(0x2E8B57), "added"},
                                 {RgbHex(0xFBE7E4), RgbHex(0xC0392B), "removed"},
                                 {RgbHex(0xFCF0DA), RgbHex(0xB9770E), "changed"}};
// In the order in which UpdateLastPanel fills FLastRows.
constexpr const char* kRowNames[4] = {"Before", "After", "Hidden as background", "Took"};

}  // namespace

// The title and the empty text are made on ABody and not on the card, so they do not move with it;
// PlaceLastCard puts them back in place at each resize of the card, except while FScaling is set.
void TfrmMain::BuildLastCard(gui::TWinControl* ABody) {
  FLastCard = MakeTitledCard(ABody, gui::alRight, 300, {8, 16, 16, 16}, "Last comparison", FLastTitle);

  FLastEmpty = MakeFixedLabel(ABody,
                            "No comparison yet. Pick two snapshots at the bottom of the window and click Compare.", 14,
                            56, 268, 60, 9, clUiTextSecondary, 0, gui::taLeftJustify);
  FLastEmpty->SetWordWrap(true);
  FLastCard->OnResize = [this] {
    if (!FScaling) PlaceLastCard();
  };
}

// The numbers, rows and buttons exist only once there is a comparison to show: most starts have
// none to show, and these are a good part of the windows a start would make.
void TfrmMain::BuildLastBox() {
  if (FLastBox) return;
  FLastBox = MakePanel(this, gui::alNone, 0, clUiPanel);
  BeginLatePart(*FLastBox);
  // This can run before the controls below exist; PlaceLastButtons returns at once until the last
  // of them is made.
  FLastBox->OnResize = [this] { PlaceLastButtons(); };

  gui::TLabel** numbers[3] = {&FStatAdded, &FStatRemoved, &FStatChanged};
  for (int i = 0; i < 3; ++i) {
    // A window of its own, unlike the rules: whoever looks at the card from outside finds the
    // three numbers by their tiles.
    auto* tile = FLastBox->Make<gui::TPanel>();
    tile->SetColor(kTiles[i].Back);
    tile->SetBounds(14 + 90 * i, 14, 82, 56);
    *numbers[i] = MakeFixedLabel(tile, "0", 0, 6, 82, 26, 14, kTiles[i].Fore, gui::fsBold, gui::taCenter);
    MakeFixedLabel(tile, kTiles[i].Caption, 0, 34, 82, 16, 8, kTiles[i].Fore, 0, gui::taCenter);
  }
  for (int i = 0; i < 4; ++i) {
    // Rows start at 84, 114, 144 and 174, and each value ends at 282, in line with the rules and
    // the second button.
    const int y = 84 + 30 * i;
    FLastRowNames[static_cast<size_t>(i)] = MakeLabel(FLastBox, kRowNames[i], 14, y, 9, clUiTextSecondary);
    gui::TLabel* value = MakeFixedLabel(FLastBox, "", 100, y, 182, 18, 9, clUiText, 0, gui::taRightJustify);
    value->SetEllipsis(gui::elEnd);
    FLastRows[static_cast<size_t>(i)] = value;
    // Rules stand only between rows, so the last row has none; PlaceLastButtons allows for that
    // when it walks the rows.
    if (i < 3) {
      FLastRowLines[static_cast<size_t>(i)] = MakeColorBox(FLastBox, clUiSeparator, 14, y + 22, 268, 1);
    }
  }

  FBtnOpenAgain = FLastBox->Make<TFlatButton>();
  FBtnOpenAgain->SetStyle(fbsAccent);
  FBtnOpenAgain->SetCaption("Open again");
  FBtnOpenAgain->SetBounds(14, 214, 110, 30);
  FBtnOpenAgain->OnClick = [this] { OpenAgainClick(); };
  FBtnLastFind = FLastBox->Make<TFlatButton>();
  FBtnLastFind->SetStyle(fbsPlain);
  FBtnLastFind->SetCaption("Find leftovers");
  FBtnLastFind->SetBounds(132, 214, 150, 30);
  FBtnLastFind->OnClick = [this] { FindLeftoversClick(); };
  EndLatePart(*FLastBox);
  // Gives the new box the size of the card's inside, which it would otherwise get only at the next
  // resize. PlaceLastButtons comes second because it reads the height set here.
  PlaceLastCard();
  PlaceLastButtons();
}

void TfrmMain::PlaceLastCard() {
  const POINT title = FLastCard->At(14, 11);
  FLastTitle->SetBounds(title.x, title.y, FLastTitle->Width(), FLastTitle->Height());
  const POINT empty = FLastCard->At(14, 56);
  FLastEmpty->SetBounds(empty.x, empty.y, FLastEmpty->Width(), FLastEmpty->Height());
  if (FLastBox) {
    const RECT inside = FLastCard->Inside();
    FLastBox->SetBounds(inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top);
  }
}

void TfrmMain::PlaceLastButtons() {
  // FBtnLastFind is the last control BuildLastBox makes, so once it is set the rows, the rules and
  // the other button exist too.
  if (!FBtnLastFind) return;
  // The tops of the buttons stay 44 above the lower edge of the box, but go no lower than 214,
  // their place in the full layout, and no higher than 80, just under the tiles that end at 70.
  // Without scaling, a client height of 200 gives 156: the rows at 84 and 114 still fit above
  // that, while those at 144 and 174 are hidden.
  const int c = std::clamp(FLastBox->ClientHeight() - ScalePx(44), ScalePx(80), ScalePx(214));
  for (std::size_t i = 0; i < FLastRows.size(); ++i) {
    gui::TLabel& value = *FLastRows[i];
    const bool shown = value.Top() + value.Height() + ScalePx(6) <= c;
    value.SetVisible(shown);
    FLastRowNames[i]->SetVisible(shown);
    if (i < FLastRowLines.size()) {
      gui::TColorBox& rule = *FLastRowLines[i];
      // A rule can be hidden although its row shows: with c at 110 the first row fits, as 84 + 18
      // + 6 is 108, but its rule at 106 needs c to be above 114.
      rule.SetVisible(shown && rule.Top() + ScalePx(8) < c);
    }
  }
  FBtnOpenAgain->SetTop(c);
  FBtnLastFind->SetTop(c);
}

void TfrmMain::UpdateLastPanel() {
  FLastEmpty->SetVisible(!FLast.Valid);
  if (!FLast.Valid) {
    if (FLastBox) FLastBox->Hide();
    return;
  }
  BuildLastBox();
  FLastBox->Show();
  FStatAdded->SetCaption(CountText(FLast.Added));
  FStatRemoved->SetCaption(CountText(FLast.Removed));
  FStatChanged->SetCaption(CountText(FLast.Changed));
  FLastRows[0]->SetCaption(NameWithTime(FLast.NameA, FLast.WhenA));
  FLastRows[1]->SetCaption(NameWithTime(FLast.NameB, FLast.WhenB));
  FLastRows[2]->SetCaption(CountText(FLast.Hidden));
  FLastRows[3]->SetCaption(TookText(FLast.Seconds));
  for (int i = 0; i < 2; ++i) {
    // A long name is cut with an ellipsis in its row, so the hint carries the full text.
    FLastRows[static_cast<size_t>(i)]->SetHint(FLastRows[static_cast<size_t>(i)]->Caption());
    FLastRows[static_cast<size_t>(i)]->SetShowHint(true);
  }
  // Without a visible added or removed program there is no name to look for, and
  // FindLeftoversClick then passes an empty text to the search.
  FBtnLastFind->SetCaption(FLast.ProgramName.empty() ? "Find in Registry" : "Find leftovers");
}

void TfrmMain::OpenAgainClick() {
  // The record holds only paths, so both snapshots are looked up in the present list, where a
  // negative index means not found. The comparison is then run anew, and its result replaces
  // FLast.
  const int older = FindSnapshotByPath(FSnapshots, FLast.PathA);
  const int newer = FindSnapshotByPath(FSnapshots, FLast.PathB);
  if (older < 0 || newer < 0) {
    gui::MessageDlg("One of the two snapshots is no longer in the snapshot folder.", gui::mtInformation, gui::mbOk);
    return;
  }
  RunCompare(*FSnapshots[static_cast<std::size_t>(older)], *FSnapshots[static_cast<std::size_t>(newer)]);
}

void TfrmMain::FindLeftoversClick() { ShowFindInRegistry(this, ProgramBaseName(FLast.ProgramName)); }

}  // namespace hx
