// The main window's construction: header, ribbon, footer and body, written at 96 PPI and
// scaled once at the end.
#include "app/uMainWindow.h"

#include <algorithm>

#include "app/uMainBuilders.h"
#include "capture/window/uTakeSnapshot.h"
#include "settings/uSettings.h"
#include "ui/uUiBuilders.h"
#include "ui/uUiFonts.h"
#include "ui/uUiScale.h"
#include "ui/uUiScaleForm.h"
#include "platform/uAsciiCase.h"

namespace hx {
namespace {

// Builds the window's controls in fixed 96 PPI coordinates, which one ScaleForm call then converts
// for the screen. The constructor makes the header, ribbon, footer and body in that order: ribbon
// and footer parts take their heights from the band just made, and the list's context menu copies
// captions from the ribbon's buttons. FPageControls collects each tab's parts, so that SelectTab
// can show one page and hide the others. Meanwhile another thread reads the snapshot folder, and
// the first RefreshList collects its result once the controls it fills are in place.
constexpr int kClientWidth = 1210;
constexpr int kClientHeight = 760;
// Where a tab's page begins on the ribbon, below the tab bar and its border line.
constexpr int kPageTop = 32;

}  // namespace

// The order matters throughout. The folder listing starts before any control is made, so that the
// two waits overlap. RefreshList and UpdateLastPanel write to controls, so they come after the
// Build methods and after scaling.
TfrmMain::TfrmMain() : gui::TForm(nullptr), FTakeSnapshotStep(ShowTakeSnapshot), FCompareWork(CompareAndSort) {
  // What the first paint draws: the logo and the first tab's buttons, enabled or not.
  const int logo = ScalePx(THeaderBar::kLogoSize), icon = ScalePx(TCommandButton::kIconSize);
  // Each entry holds an icon's name, its size at 96 PPI and its size on this screen. The "-d"
  // names belong to the six ribbon buttons that UpdateCommands can disable. Icons of the View and
  // Help tabs are left out, because those pages start hidden.
  DecodeIconsAhead({{"logo", THeaderBar::kLogoSize, logo},
                    {"take", TCommandButton::kIconSize, icon},
                    {"delete", TCommandButton::kIconSize, icon},
                    {"delete-d", TCommandButton::kIconSize, icon},
                    {"options", TCommandButton::kIconSize, icon},
                    {"compare", TCommandButton::kIconSize, icon},
                    {"compare-d", TCommandButton::kIconSize, icon},
                    {"view", TCommandButton::kIconSize, icon},
                    {"view-d", TCommandButton::kIconSize, icon},
                    {"properties", TCommandButton::kIconSize, icon},
                    {"properties-d", TCommandButton::kIconSize, icon},
                    {"group", TCommandButton::kIconSize, icon},
                    {"export-report", TCommandButton::kIconSize, icon},
                    {"export-report-d", TCommandButton::kIconSize, icon},
                    {"export-snapshot", TCommandButton::kIconSize, icon},
                    {"export-snapshot-d", TCommandButton::kIconSize, icon},
                    {"import", TCommandButton::kIconSize, icon},
                    {"find-registry", TCommandButton::kIconSize, icon}});
  SetCaption("Halvexa");
  SetHelpKeyword("index");
  SetBorderStyle(gui::bsSizeable);
  SetPosition(gui::poScreenCenter);
  SetClientSize(kClientWidth, kClientHeight);
  // The first ribbon page ends at 882 + 80 = 962, so this width still shows its last button whole.
  SetMinSize(1040, 640);
  SetColor(clUiWindow);
  SetFont(Font(), 9, 0, clUiText);
  OnFormKey = [this](gui::TKeyEvent& AKey) {
    // Only plain F5 refreshes; with Ctrl, Shift or Alt held the key passes through untouched.
    // Clearing Key marks it as handled, as ListKeyDown does for its own keys.
    if (AKey.Key == VK_F5 && (AKey.Shift & gui::kModifierKeys) == 0) {
      AKey.Key = 0;
      RefreshClick();
    }
  };

  // Must be set before StartFirstListing, which copies it for the thread, and RefreshList later
  // compares against it to see whether the early listing still fits.
  FSnapshotFolder = ListedFolder();
  StartFirstListing();

  FHeader = Make<THeaderBar>();
  FHeader->SetAlign(gui::alTop);
  FHeader->OnStepClick = [this](THeaderBar& ABar) { StepClicked(ABar.ClickedStep()); };
  BuildRibbon();
  BuildFooter();
  BuildBody();

  // ScaleForm resizes the card while its title, count and list host may still have their old
  // sizes. The flag keeps the card's OnResize from placing them then; the two Place calls below do
  // it once, from final sizes.
  FScaling = true;
  ScaleForm(*this);
  FScaling = false;
  PlaceListCard();
  PlaceLastCard();
  // Waits here if the listing thread has not finished. It also makes the empty panel when there
  // are no snapshots, so FEmptyButton exists by the time the focus is set below.
  RefreshList();
  FLast = TLastComparison::Load();
  UpdateLastPanel();
  FSnapshotsList->MeasureBeforeShown();
  // The keyboard starts where the user acts first: the list, or Take Snapshot when it is empty.
  if (FSnapshots.empty())
    SetActiveControl(FEmptyButton);
  else
    SetActiveControl(FSnapshotsList);
}

TfrmMain::~TfrmMain() = default;

// Makes one ribbon button and files it under its tab. The window is the parent, not the ribbon
// band, so FRibbon must exist first and its Top is added to the position. Buttons are 80 wide and
// callers step ALeft by 80 (10, 90, 170), so neighbours touch. ACommand is a member pointer that
// the click calls on this window.
TCommandButton* TfrmMain::AddCommand(int ATab, std::string_view ACaption, std::string_view AIcon, int ALeft,
                                     bool AProminent, void (TfrmMain::*ACommand)()) {
  auto* button = Make<TCommandButton>();
  button->SetBounds(ALeft, FRibbon->Top() + kPageTop + 4, 80, 74);
  button->SetCaption(ACaption);
  button->SetIconName(AIcon);
  button->SetProminent(AProminent);
  button->OnClick = [this, ACommand] { (this->*ACommand)(); };
  FPageControls[static_cast<size_t>(ATab)].push_back(button);
  return button;
}

// The caption fits under the buttons: they run from 32 + 4 = 36 to 110 below the ribbon's top, the
// caption from 112 to 127, inside the band's height of 128. AWidth spans the group's buttons, such
// as 240 for three, so that the centred text sits in their middle.
void TfrmMain::AddGroupCaption(int ATab, std::string_view ACaption, int ALeft, int AWidth) {
  FPageControls[static_cast<size_t>(ATab)].push_back(MakeFixedLabel(
      this, UpperAscii(ACaption), ALeft, FRibbon->Top() + kPageTop + 80, AWidth, 15, 7, clUiTextFaint, 0, gui::taCenter));
}

// Files the line under its tab like a button; otherwise it would stay visible when another page is
// shown.
void TfrmMain::AddSeparator(int ATab, int ALeft) {
  FPageControls[static_cast<size_t>(ATab)].push_back(
      MakeColorBox(this, clUiSeparator, ALeft, FRibbon->Top() + kPageTop + 8, 1, 72));
}

// The ribbon, its tab bar and its three pages are drawn by the window itself: a band of the
// panel colour with the parts on it, and a tab shows its page's parts and hides the others'.
void TfrmMain::BuildRibbon() {
  // The band is made first because each part takes its vertical position from it.
  FRibbon = MakeColorBar(this, gui::alTop, 128, clUiPanel);
  const int top = FRibbon->Top();
  // This line lies 31 below the ribbon's top, in the last row above the page. The indicator covers
  // rows 28 to 30 and so rests directly on it.
  FTabBorder = MakeColorBox(this, clUiBorder, 0, top + kPageTop - 1, ClientWidth(), 1);
  FTabBorder->SetAnchors(gui::akLeft | gui::akTop | gui::akRight);
  // The left edge and width are placeholders until SelectTab fits the indicator under the active
  // label; its top and height stay as given here.
  FTabIndicator = MakeColorBox(this, clUiAmber, 18, top + 28, 60, 3);

  static constexpr const char* kTabs[] = {"Snapshots", "View", "Help"};
  int left = 18;
  for (int tab = 0; tab < 3; ++tab) {
    auto* label = Make<gui::TLabel>();
    label->SetAutoSize(true);
    label->SetTransparent(true);
    label->SetCursor(gui::crHandPoint);
    label->SetAccessibleRole(gui::arPageTab);
    SetTabLabelStyle(*label, false);
    label->SetCaption(kTabs[tab]);
    // With auto-size on, Width is that of the caption, so the caption must be set before this line
    // and before the next label's position is worked out. A label 60 wide at 18 puts the next one
    // at 18 + 60 + 28 = 106.
    label->SetBounds(left, top + 5, label->Width(), label->Height());
    label->OnClick = [this, tab] { SelectTab(tab); };
    FTabLabels[static_cast<size_t>(tab)] = label;
    left += label->Width() + 28;
  }

  AddGroupCaption(0, "Record", 10, 240);
  FBtnTakeSnapshot = AddCommand(0, "Take Snapshot", "take", 10, true, &TfrmMain::TakeSnapshotClick);
  FBtnDeleteSnapshots = AddCommand(0, "Delete Snapshot(s)", "delete", 90, false, &TfrmMain::DeleteSnapshotsClick);
  FBtnOptions = AddCommand(0, "Options", "options", 170, false, &TfrmMain::OptionsClick);
  // A separator stands 12 after one group and 12 before the next: the first group ends at 10 + 240
  // = 250, the line is at 262 and the next group starts at 274. Widening a group means moving
  // everything to its right.
  AddSeparator(0, 262);
  AddGroupCaption(0, "Compare", 274, 320);
  FBtnCompareTop = AddCommand(0, "Compare Snapshots", "compare", 274, false, &TfrmMain::CompareClick);
  FBtnViewSnapshot = AddCommand(0, "View Snapshot", "view", 354, false, &TfrmMain::ViewSnapshotClick);
  FBtnProperties = AddCommand(0, "Snapshot Properties", "properties", 434, false, &TfrmMain::PropertiesClick);
  FBtnGroupSnapshots = AddCommand(0, "Group by Computer", "group", 514, false, &TfrmMain::GroupSnapshotsClick);
  AddSeparator(0, 606);
  AddGroupCaption(0, "Share", 618, 240);
  FBtnExportDifferences = AddCommand(0, "Export Report", "export-report", 618, false, &TfrmMain::ExportDifferencesClick);
  FBtnExportSnapshots = AddCommand(0, "Export Snapshot(s)", "export-snapshot", 698, false, &TfrmMain::ExportSnapshotsClick);
  FBtnImportSnapshots = AddCommand(0, "Import Snapshot(s)", "import", 778, false, &TfrmMain::ImportSnapshotsClick);
  AddSeparator(0, 870);
  AddGroupCaption(0, "Leftovers", 882, 80);
  FBtnFindRegistry = AddCommand(0, "Find in Registry", "find-registry", 882, false, &TfrmMain::FindRegistryClick);

  AddGroupCaption(1, "Snapshots", 10, 160);
  FBtnRefresh = AddCommand(1, "Refresh List", "refresh", 10, false, &TfrmMain::RefreshClick);
  FBtnOpenFolder = AddCommand(1, "Open Snapshots Folder", "open-folder", 90, false, &TfrmMain::OpenFolderClick);

  AddGroupCaption(2, "Help", 10, 160);
  FBtnGuide = AddCommand(2, "User Guide (F1)", "guide", 10, true, &TfrmMain::GuideClick);
  FBtnAbout = AddCommand(2, "About Halvexa", "about", 90, false, &TfrmMain::AboutClick);

  // Comes last because SelectTab uses the indicator and all three labels, and can hide only the
  // parts already filed under their tabs.
  SelectTab(0);
}

// The footer too is drawn by the window: a band with a rule along its top, the parts on it kept
// at their distances to the window's bottom edge.
void TfrmMain::BuildFooter() {
  FFooter = MakeColorBar(this, gui::alBottom, 50, clUiPanel);
  const int top = FFooter->Top();
  FFooterBorder = MakeColorBox(this, clUiBorder, 0, top, ClientWidth(), 1);
  FFooterBorder->SetAnchors(gui::akLeft | gui::akRight | gui::akBottom);
  FFooter->OnResize = [this] { LayOutFooter(); };

  FStatusLabel = MakeFixedLabel(this, "0 snapshots", 16, top + 17, 300, 16, 9, clUiTextSecondary);
  // A text too long for the label is shortened, so RefreshList also sets it as the hint, where it
  // can be read in full.
  FStatusLabel->SetEllipsis(gui::elPath);
  FStatusLabel->SetShowHint(true);
  FStatusLabel->SetAnchors(gui::akLeft | gui::akBottom);

  const int width = ClientWidth();
  constexpr gui::TAnchors kRight = gui::akRight | gui::akBottom;
  // From here the footer is laid out from right to left, each part starting from the left edge of
  // the one before. Being anchored right and bottom, they move together when the window grows.
  FBtnCompareBottom = Make<TFlatButton>();
  FBtnCompareBottom->SetStyle(fbsHighlight);
  FBtnCompareBottom->SetBackdrop(clUiPanel);
  FBtnCompareBottom->SetCaption("Compare");
  FBtnCompareBottom->SetBounds(width - 16 - 96, top + 10, 96, 30);
  FBtnCompareBottom->SetAnchors(kRight);
  FBtnCompareBottom->OnClick = [this] { CompareClick(); };

  // ARight is the box's right edge. A change in either picker can make or break a valid pair, so
  // it has the commands' enabled states worked out again.
  auto picker = [this, kRight, top](int ARight) {
    auto* box = Make<gui::TComboBox>(RECT{ARight - 250, top + 12, ARight, top + 12 + 23});
    SetFont(box->Font(), 9, 0, clUiText);
    box->SetAnchors(kRight);
    box->OnChange = [this] { UpdateCommands(); };
    return box;
  };
  // The label is made at 0 first, because its width is known only once it has its text; then it is
  // moved to end at ARight.
  auto caption = [this, kRight, top](std::string_view AText, int ARight) {
    gui::TLabel* label = MakeLabel(this, AText, 0, top + 16, 9, clUiTextSecondary);
    label->SetBounds(ARight - label->Width(), top + 16, label->Width(), label->Height());
    label->SetAnchors(kRight);
    return label;
  };
  // With a client width of 1210 the button starts at 1210 - 16 - 96 = 1098, so this picker runs
  // from 840 to 1090 and its caption ends at 834.
  FCbWith = picker(FBtnCompareBottom->Left() - 8);
  FCbWith->SetAccessibleName("with");
  FLblWith = caption("with", FCbWith->Left() - 6);
  FCbCompare = picker(FLblWith->Left() - 8);
  FCbCompare->SetAccessibleName("Compare");
  FLblCompare = caption("Compare", FCbCompare->Left() - 6);
  // The tab order begins with the footer, from left to right.
  FCbCompare->SetTabOrder(0);
  FCbWith->SetTabOrder(1);
  FBtnCompareBottom->SetTabOrder(2);
  LayOutFooter();
}

// The cards lie on the window itself, which has the body's colour.
void TfrmMain::BuildBody() {
  BuildLastCard(this);
  BuildListCard(this);
}

// The title, the count and the list's host are siblings of the card rather than its children, so
// aligning the card does not move them; PlaceListCard does. FListHost later holds the empty panel
// too, and RefreshList shows either that or the list.
void TfrmMain::BuildListCard(gui::TWinControl* ABody) {
  FListCard = MakeTitledCard(ABody, gui::alClient, 400, {16, 16, 8, 16}, "Snapshots", FListTitle);
  FListCount = MakeFixedLabel(ABody, "", 0, 0, 200, 16, 9, clUiTextFaint, 0, gui::taRightJustify);

  // The list lies on a panel of its own: as a child of the window itself each row it adds or
  // deletes cost about 2.5 times as much under Wine (measured with 500 rows).
  FListHost = MakePanel(ABody, gui::alNone, 0, clUiPanel);
  FSnapshotsList = FListHost->Make<gui::TListView>();
  // Set up without redrawing: otherwise each column lays the list out and sets its scroll bars.
  FSnapshotsList->BeginUpdate();
  FSnapshotsList->SetBorder(false);
  FSnapshotsList->SetAlign(gui::alClient);
  FSnapshotsList->SetMultiSelect(true);
  FSnapshotsList->SetHideSelection(false);
  FSnapshotsList->SetColor(clUiPanel);
  SetFont(FSnapshotsList->Font(), 9, 0, clUiText);
  // The column order is shared with two other places: FillList passes its texts in this order, and
  // DrawListCell picks colours by column number, with Name as 0 and Contents as 3. A column
  // inserted here shifts both.
  FSnapshotsList->AddColumn("Name", 220);
  FSnapshotsList->AddColumn("Taken", 120);
  FSnapshotsList->AddColumn("Size", 80);
  FSnapshotsList->AddColumn("Contents", 150);
  FSnapshotsList->AddColumn("Computer", 100);
  FSnapshotsList->AddColumn("Windows", 165);
  FSnapshotsList->SetGroupView(true);
  FSnapshotsList->EndUpdate();
  FSnapshotsList->SetTabStop(true);
  FSnapshotsList->OnSelectionChange = [this] { ListSelectionChanged(); };
  // With nothing selected, as after a double click on blank space, nothing opens.
  FSnapshotsList->OnDblClick = [this] {
    if (SelectedCount() > 0) ViewSnapshotClick();
  };
  FSnapshotsList->OnKeyDown = [this](gui::TKeyEvent& AKey) { ListKeyDown(AKey); };
  BuildListMenu();
  FSnapshotsList->OnDrawSubItem = [this](gui::TListDrawItem& ADraw) { DrawListCell(ADraw); };
  FSnapshotsList->OnDrawItem = [this](gui::TListDrawItem& ADraw) { DrawListCell(ADraw); };
  FListCard->OnResize = [this] {
    if (!FScaling) PlaceListCard();
  };
}

// What a file list offers on a right click or the menu key: the ribbon's commands for the
// selection, with the buttons' captions, enabled as the buttons are when the menu opens.
void TfrmMain::BuildListMenu() {
  // Reads the caption at once, so the ribbon must have been built. The item calls the command
  // itself and not the button, which is why the button's enabled state has to be copied over in
  // OnPopup.
  const auto add = [this](TCommandButton* AButton, void (TfrmMain::*ACommand)()) {
    gui::TMenuItem* item = FListMenu.Add(AButton->Caption(), [this, ACommand] { (this->*ACommand)(); });
    FListMenuItems.emplace_back(item, AButton);
  };
  add(FBtnViewSnapshot, &TfrmMain::ViewSnapshotClick);
  add(FBtnProperties, &TfrmMain::PropertiesClick);
  FListMenu.AddSeparator();
  add(FBtnCompareTop, &TfrmMain::CompareClick);
  add(FBtnExportDifferences, &TfrmMain::ExportDifferencesClick);
  FListMenu.AddSeparator();
  add(FBtnExportSnapshots, &TfrmMain::ExportSnapshotsClick);
  add(FBtnDeleteSnapshots, &TfrmMain::DeleteSnapshotsClick);
  FListMenu.OnPopup = [this] {
    for (const auto& [item, button] : FListMenuItems) item->SetEnabled(button->Enabled());
  };
  FSnapshotsList->SetPopupMenu(&FListMenu);
}

// Made when the folder is first found empty: most starts list snapshots.
void TfrmMain::BuildEmptyPanel() {
  // RefreshList calls this each time it finds the folder empty. The panel is built once and
  // afterwards only shown or hidden.
  if (FEmptyPanel) return;
  FEmptyPanel = FListHost->Make<gui::TPanel>();
  FEmptyPanel->SetColor(clUiPanel);
  FEmptyPanel->Hide();
  // ScaleForm has already run when the constructor's RefreshList gets here, so it does not cover
  // the 96 PPI numbers below; this pair of calls brackets them instead.
  BeginLatePart(*FEmptyPanel);
  FEmptyTitle = MakeFixedLabel(FEmptyPanel, "No snapshots yet", 0, 0, 400, 32, 17, clUiText, gui::fsBold, gui::taCenter);
  FEmptyText = MakeFixedLabel(FEmptyPanel,
                              "Take a snapshot to record this PC's registry, files, programs, services and drivers. "
                              "Changes show up when you compare two snapshots.",
                              0, 40, 400, 48, 9.5, clUiTextSecondary, 0, gui::taCenter);
  FEmptyText->SetWordWrap(true);
  FEmptyButton = FEmptyPanel->Make<TFlatButton>();
  FEmptyButton->SetStyle(fbsHighlight);
  FEmptyButton->SetCaption("Take Snapshot");
  FEmptyButton->SetBounds(0, 100, 160, 34);
  FEmptyButton->OnClick = [this] { TakeSnapshotClick(); };
  EndLatePart(*FEmptyPanel);
  // Aligned only after EndLatePart, so that the panel takes its size from the host, which is
  // already scaled.
  FEmptyPanel->SetAlign(gui::alClient);
  // Set after the alignment, so that first resize does not reach the handler; RefreshList
  // therefore calls LayOutEmptyPanel itself.
  FEmptyPanel->OnResize = [this] { LayOutEmptyPanel(); };
}

// Runs after each resize of the card and once after scaling. The title keeps its distance to the
// card's top left corner, while the count is measured from the right edge: with inside.right at
// 800 and a width of 200 at 96 PPI, it starts at 800 - 14 - 200 = 586.
void TfrmMain::PlaceListCard() {
  const POINT title = FListCard->At(14, 11);
  FListTitle->SetBounds(title.x, title.y, FListTitle->Width(), FListTitle->Height());
  const RECT inside = FListCard->Inside();
  const POINT count = FListCard->At(0, 13);
  FListCount->SetBounds(inside.right - FListCard->Scaled(14) - FListCount->Width(), count.y, FListCount->Width(),
                        FListCount->Height());
  FListHost->SetBounds(inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top);
}

void TfrmMain::LayOutEmptyPanel() {
  // The texts are 60 narrower than the panel but stay between 220 and 500. At 96 PPI a panel 800
  // wide gives 500, and one 250 wide gives 220 rather than 190.
  const int w = std::max(ScalePx(220), std::min(ScalePx(500), FEmptyPanel->ClientWidth() - ScalePx(60)));
  const int titleHeight = FEmptyTitle->Height();
  const int textHeight = FEmptyText->Height();
  const int buttonHeight = FEmptyButton->Height();
  // Centres title, text and button as one block. At 96 PPI with heights of 32, 48 and 34 in a
  // panel 500 high, top is (500 - 14 - 32 - 48 - 20 - 34) / 2 = 176, the text starts at 216 and
  // the button at 282. In a low panel top stops at 32, so the title stays in view and the button
  // is cut off first.
  const int top = std::max(
      ScalePx(32),
      (FEmptyPanel->ClientHeight() - ScalePx(14) - titleHeight - textHeight - ScalePx(20) - buttonHeight) / 2);
  const int left = (FEmptyPanel->ClientWidth() - w) / 2;
  FEmptyTitle->SetBounds(left, top, w, titleHeight);
  FEmptyText->SetBounds(left, top + titleHeight + ScalePx(8), w, textHeight);
  FEmptyButton->SetBounds((FEmptyPanel->ClientWidth() - FEmptyButton->Width()) / 2,
                          FEmptyText->Top() + textHeight + ScalePx(18), FEmptyButton->Width(), buttonHeight);
}

void TfrmMain::LayOutFooter() {
  // The footer's OnResize is connected before its parts are made. FLblCompare is the last of them,
  // so once it is set the status label exists too.
  if (!FLblCompare) return;
  // The status text gets the room up to 16 before the Compare caption: with the caption at 500 and
  // the label at 16 that is 468. The minimum of 40 keeps the width from turning negative in a
  // narrow window.
  const int width = std::max(ScalePx(40), FLblCompare->Left() - ScalePx(16) - FStatusLabel->Left());
  FStatusLabel->SetBounds(FStatusLabel->Left(), FStatusLabel->Top(), width, FStatusLabel->Height());
}

}  // namespace hx
