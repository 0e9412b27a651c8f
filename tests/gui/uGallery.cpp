/*
 * Builds one window full of sample controls with fixed contents and runs the message loop on it
 * until it is closed. The form's constructor sets the window's font, colours and size first and
 * then adds the top bar, the card of input controls and the body with tree, list and grid, all
 * measured at 96 pixels per inch. RunGallery scales the finished form if the environment asks for
 * another density, so the builders need no scaling of their own. A one-shot timer then tells a
 * waiting program, through the caption and standard output, that the window is up.
 */
#include "tests/gui/uGallery.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/uApplication.h"
#include "gui/uButtons.h"
#include "gui/uComboBox.h"
#include "gui/uDatePicker.h"
#include "gui/uDrawGrid.h"
#include "gui/uEdit.h"
#include "gui/uForm.h"
#include "gui/uLabel.h"
#include "gui/uListView.h"
#include "gui/uPanel.h"
#include "gui/uPopupMenu.h"
#include "gui/uProgressBar.h"
#include "gui/uSplitter.h"
#include "gui/uTimer.h"
#include "gui/uTreeView.h"

namespace hx::gui::test {

namespace {

constexpr TColor kTeal = RgbHex(0x0F5F66);
constexpr TColor kText = RgbHex(0x1D2B2E);
constexpr TColor kSecondary = RgbHex(0x55676B);
constexpr TColor kBorder = RgbHex(0xD8E2E4);
constexpr TColor kWindow = RgbHex(0xF4F7F7);

// The size of 0 × 0 leaves the label to fit itself to its text, in contrast to the labels further
// down that switch auto-sizing off and give a full rectangle.
TLabel* SectionLabel(TWinControl* parent, const char* text, int left, int top) {
  auto* label = parent->Make<TLabel>();
  label->Font().SetSize(8);
  label->Font().SetStyle(fsBold);
  label->Font().SetColor(kTeal);
  label->SetText(text);
  label->SetBounds(left, top, 0, 0);
  return label;
}

// The thin border comes from two nested panels: the outer one has the border colour and a padding
// of 1, and the white inner one fills the rest, so a line of the outer colour stays visible all
// round. Callers get the inner panel and put their controls on that; a control placed on the outer
// one would compete with the white area.
TPanel* Card(TWinControl* parent, TAlign align, int size, TSpacing margins) {
  auto* outer = parent->Make<TPanel>();
  outer->SetColor(kBorder);
  outer->SetAlign(align);
  // The size is a width for cards docked left or right and a height otherwise. With alClient it
  // has no lasting effect, as the card takes the space left over; BuildBody passes 0 there.
  if (align == alLeft || align == alRight) outer->SetWidth(size);
  else outer->SetHeight(size);
  outer->SetMargins(margins);
  outer->SetPadding(TSpacing::All(1));
  auto* inner = outer->Make<TPanel>();
  inner->SetColor(clWhite);
  inner->SetAlign(alClient);
  return inner;
}

class TGalleryForm : public TForm {
public:
  TGalleryForm() {
    SetText("Halvexa gallery");
    SetColor(kWindow);
    Font().SetName("Segoe UI");
    Font().SetSize(9);
    Font().SetColor(kText);
    SetPosition(poScreenCenter);
    // Must come before the builders: BuildTop places the Close button by counting back from a
    // width of 1180, and its right anchor keeps the distance it finds then.
    SetClientSize(1180, 720);
    BuildTop();
    BuildInputs();
    BuildBody();
    // Place for the application's own controls (header bar, command buttons, flat buttons):
    // they go into FAppArea, a white strip of 1180 × 110 under the top bar.
  }

  TPanel* FAppArea = nullptr;

private:
  void BuildTop() {
    auto* top = Make<TPanel>();
    top->SetAlign(alTop);
    top->SetHeight(66);
    top->SetColor(kTeal);
    auto* title = top->Make<TLabel>();
    title->Font().SetSize(15);
    title->Font().SetStyle(fsBold);
    title->Font().SetColor(clWhite);
    title->SetText("Toolkit gallery");
    title->SetBounds(18, 9, 0, 0);
    auto* tagline = top->Make<TLabel>();
    tagline->Font().SetSize(8);
    tagline->Font().SetColor(RgbHex(0xC4DFE2));
    tagline->SetText("Every standard control of the window toolkit, built in code at 96 DPI");
    tagline->SetBounds(19, 38, 0, 0);
    auto* close = top->Make<TButton>();
    close->SetText("Close");
    // The left edge is 1180 - 16 - 82 = 1082, which leaves 16 between the button and the right
    // edge. A change of the client width in the constructor has to be repeated here.
    close->SetBounds(1180 - 16 - 82, 19, 82, 28);
    close->SetAnchors(akTop | akRight);
    // Escape reaches this button from controls that do not use the key themselves, so it closes
    // the gallery too.
    close->SetCancel(true);
    close->OnClick = [this] { Close(); };
    FAppArea = Make<TPanel>();
    FAppArea->SetAlign(alTop);
    FAppArea->SetHeight(0);
    FAppArea->SetColor(clWhite);
  }

  void BuildInputs() {
    // Of the width of 330 the border takes 1 on each side, which leaves 328. The controls run from
    // 12 to 312, so a wider one has 16 to spare.
    auto* inputs = Card(this, alLeft, 330, {12, 12, 6, 12});
    SectionLabel(inputs, "Labels", 12, 8);
    auto* wrap = inputs->Make<TLabel>();
    wrap->SetWordWrap(true);
    // Only the width is fixed; the height of 0 grows to the wrapped lines once the text is set.
    // The next label starts at 62, so a text that wraps to more lines would run into it.
    wrap->SetBounds(12, 26, 300, 0);
    wrap->SetText("A word-wrapped label grows in height with its text; it is transparent on the white card.");
    auto* path = inputs->Make<TLabel>();
    // Auto-sizing has to be off for the ellipsis to show: a label that fitted itself to this path
    // would grow past 300 and have nothing to cut.
    path->SetAutoSize(false);
    path->SetEllipsis(elPath);
    path->Font().SetColor(kSecondary);
    path->SetBounds(12, 62, 300, 18);
    path->SetText("C:\\Users\\somebody\\Documents\\Halvexa\\Snapshots\\Before the update.hxsnap");
    auto* end = inputs->Make<TLabel>();
    end->SetAutoSize(false);
    end->SetEllipsis(elEnd);
    end->SetAlignment(taRightJustify);
    end->Font().SetStyle(fsBold);
    end->Font().SetColor(kTeal);
    end->SetBounds(12, 82, 300, 18);
    end->SetText("12 of 3,456 changes shown, right-aligned and cut at the end");
    auto* centred = inputs->Make<TLabel>();
    centred->SetAutoSize(false);
    // The label needs to be opaque here, or its own background colour would not be painted.
    centred->SetTransparent(false);
    centred->SetColor(RgbHex(0xE4F3EA));
    centred->Font().SetColor(RgbHex(0x2E8B57));
    centred->Font().SetSize(14);
    centred->Font().SetStyle(fsBold);
    centred->SetAlignment(taCenter);
    centred->SetLayout(tlCenter);
    centred->SetBounds(12, 104, 82, 40);
    centred->SetText("1,204");

    SectionLabel(inputs, "Edits", 12, 154);
    auto* edit = inputs->Make<TEdit>();
    edit->SetBounds(12, 172, 300, 25);
    edit->SetTextHint("Search differences");
    auto* filled = inputs->Make<TEdit>();
    filled->SetBounds(12, 202, 300, 25);
    filled->SetText("HKEY_LOCAL_MACHINE\\Software\\Vendor");
    auto* memo = inputs->Make<TMemo>(ssBoth);
    memo->SetBounds(12, 232, 300, 82);
    memo->Font().SetName("Consolas");
    memo->SetReadOnly(true);
    // A Windows multi-line edit breaks lines at CR LF pairs, so a bare \n would not start a new
    // line.
    memo->SetText("Category: Registry\r\nChange: Modified\r\nItem: HKLM\\Software\\Vendor\\Product\\Version\r\n\r\n"
                  "Old:\r\n1.2.3\r\n\r\nNew:\r\n1.3.0");

    SectionLabel(inputs, "Choices", 12, 324);
    auto* check = inputs->Make<TCheckBox>();
    check->SetText("Hide background changes");
    check->SetBounds(12, 342, 200, 22);
    check->SetChecked(true);
    check->SetHint("Hides changes Windows makes on its own.");
    check->SetShowHint(true);
    auto* full = inputs->Make<TRadioButton>();
    full->SetText("Full scan");
    full->SetBounds(12, 366, 140, 22);
    full->SetChecked(true);
    auto* selected = inputs->Make<TRadioButton>();
    selected->SetText("Only selected items");
    selected->SetBounds(156, 366, 160, 22);
    auto* combo = inputs->Make<TComboBox>();
    combo->SetBounds(12, 394, 150, 25);
    for (const char* item : {"All changes", "Added", "Removed", "Modified"}) combo->Add(item);
    // Index 0 is "All changes", so the items have to be in the list before one is chosen.
    combo->SetItemIndex(0);
    auto* date = inputs->Make<TDateTimePicker>();
    date->SetBounds(172, 394, 140, 24);
    // A fixed date keeps pictures of the window alike from one day to the next.
    date->SetDate({2024, 5, 17, 0, 0, 0, 0});

    SectionLabel(inputs, "Progress", 12, 430);
    auto* marquee = inputs->Make<TProgressBar>();
    marquee->SetBounds(12, 448, 300, 16);
    marquee->SetMarquee(true);
    auto* normal = inputs->Make<TProgressBar>();
    normal->SetBounds(12, 470, 300, 16);
    normal->SetPosition(60);

    auto* ok = inputs->Make<TButton>();
    ok->SetText("Start");
    ok->SetBounds(12, 500, 100, 30);
    ok->SetDefault(true);
    auto* cancel = inputs->Make<TButton>();
    cancel->SetText("Cancel");
    cancel->SetBounds(120, 500, 100, 30);
    cancel->SetEnabled(false);
  }

  void BuildBody() {
    auto* treeCard = Card(this, alLeft, 260, {6, 12, 0, 12});
    SectionLabel(treeCard, "Items", 12, 8);
    auto* tree = treeCard->Make<TTreeView>();
    tree->SetAlign(alClient);
    tree->SetMargins({8, 28, 4, 8});
    tree->SetBorder(false);
    tree->SetColor(clWhite);
    // Keeps the chosen node marked while another control has the focus; otherwise the selection
    // made below would not show in a picture.
    tree->SetHideSelection(false);
    tree->SetCheckBoxes(true);
    TTreeNode* root = tree->Add(nullptr, "My Computer");
    TTreeNode* registry = tree->Add(root, "Registry");
    for (const char* name : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                             "HKEY_CURRENT_CONFIG"}) {
      tree->Add(registry, name)->SetCheckState(csChecked);
    }
    // The check states are set by hand so that they agree: one of the five keys is unchecked,
    // which makes Registry partial and therefore the root partial, although Files and Applications
    // are fully checked. Whoever changes a child here should adjust the nodes above it.
    registry->Children()[0]->SetCheckState(csUnchecked);
    registry->SetCheckState(csPartial);
    root->SetCheckState(csPartial);
    TTreeNode* files = tree->Add(root, "Files");
    files->SetCheckState(csChecked);
    tree->Add(files, "C:\\")->SetCheckState(csChecked);
    TTreeNode* apps = tree->Add(root, "Applications");
    apps->SetCheckState(csChecked);
    for (const char* name : {"Programs", "Services", "Drivers"}) tree->Add(apps, name)->SetCheckState(csChecked);
    // Comes after the last Add, so that the nodes added above are all there to be opened.
    tree->ExpandAll();
    tree->SetSelected(files);

    // The tree card has no right margin and the right-hand card no left one, so these 6 units are
    // the whole gap between the two.
    auto* splitter = Make<TSplitter>();
    splitter->SetAlign(alLeft);
    splitter->SetWidth(6);
    splitter->SetMinSize(180);
    splitter->SetColor(kWindow);

    auto* right = Card(this, alClient, 0, {0, 12, 12, 12});
    auto* list = right->Make<TListView>();
    list->SetAlign(alTop);
    list->SetHeight(230);
    list->SetBorder(false);
    list->SetCheckBoxes(true);
    list->SetMultiSelect(true);
    list->SetHideSelection(false);
    list->SetRowHeight(24);
    list->AddColumn("Name", 180);
    list->AddColumn("Taken", 120);
    list->AddColumn("Contents", 170);
    list->AddColumn("Computer", 100);
    list->AddGroup(0, "WORKSTATION-7");
    list->AddGroup(1, "UNKNOWN");
    list->SetGroupView(true);
    // The texts in braces fill the columns after Name in order, and the last argument is the
    // number of the group. "Imported" names no computer and therefore goes to group 1, "UNKNOWN".
    list->AddItem("Before the update", {"2024-05-17 09:12", "Registry, Files, Programs", "WORKSTATION-7"}, 0, 0);
    list->AddItem("After the update", {"2024-05-17 09:48", "Registry, Files, Programs", "WORKSTATION-7"}, 0, 0);
    list->AddItem("Imported", {"2023-11-02 17:30", "Registry", ""}, 0, 1);
    list->SetChecked(1, true);
    list->SetSelected(1, true);
    list->OnDrawSubItem = [](TListDrawItem& draw) {
      if (draw.SubItem == 2) draw.TextColor = kTeal;
      else if (draw.SubItem == 3) draw.TextColor = kSecondary;
      else draw.TextColor = kText;
    };
    // A panel of height 1 serves as the dividing line between list and grid.
    auto* line = right->Make<TPanel>();
    line->SetAlign(alTop);
    line->SetHeight(1);
    line->SetColor(RgbHex(0xE6EDEE));

    auto* grid = right->Make<TDrawGrid>();
    grid->SetAlign(alClient);
    grid->SetColCount(5);
    // One width for each of the five columns; the loop below, the column count and the headers in
    // the drawing handler depend on the same five.
    const int widths[] = {290, 78, 70, 160, 160};
    for (int i = 0; i < 5; ++i) grid->SetColWidth(i, widths[i]);
    grid->SetDefaultRowHeight(23);
    grid->SetHeaderRowHeight(26);
    // Row 0 is the header, which leaves 500,000 data rows. No text is stored for them: the drawing
    // handler makes it up from the row number when a cell is painted.
    grid->SetRowCount(500001);
    grid->SetRow(3);
    FGridMenu.Add("Ignore this from now on...");
    FGridMenu.Add("Copy item path");
    // The grid gets the address of the menu, so the menu is a member; a local variable would be
    // gone once BuildBody returns.
    grid->SetPopupMenu(&FGridMenu);
    grid->OnDrawCell = [](TCanvas& canvas, int col, int row, const RECT& rect, TGridDrawState state) {
      static const char* headers[] = {"Item", "Type", "Change", "Old", "New"};
      static const char* kinds[] = {"Added", "Removed", "Modified"};
      static const TColor backs[] = {RgbHex(0xE4F3EA), RgbHex(0xFBE7E4), RgbHex(0xFCF0DA)};
      static const TColor fores[] = {RgbHex(0x2E8B57), RgbHex(0xC0392B), RgbHex(0xB9770E)};
      RECT text{rect.left + 6, rect.top, rect.right - 6, rect.bottom};
      // Style and colour are set afresh for every cell, so the bold of the header and the colour
      // of the Change column do not carry over to the cell painted next.
      canvas.Font().SetStyle(row == 0 ? TFontStyles{fsBold} : 0u);
      canvas.Font().SetColor(kText);
      if (row == 0) {
        canvas.FillRect(rect, RgbHex(0xFAFCFC));
        canvas.TextRect(text, headers[col]);
        return;
      }
      // The remainder picks the change and both its colours, so the three tables must keep the
      // same order and length. Row 1 is Removed, row 2 Modified, row 3 Added, and then it repeats.
      const int kind = row % 3;
      // The selection colour replaces the colour of the kind, while the Change column still gets
      // its own text colour on top of it.
      canvas.FillRect(rect, (state & gdSelected) ? RgbHex(0xD3E9EB) : backs[kind]);
      if (col == 2) canvas.Font().SetColor(fores[kind]);
      std::string value;
      switch (col) {
        case 0: value = "HKLM\\Software\\Vendor\\Product " + std::to_string(row); break;
        case 1: value = "Value"; break;
        case 2: value = kinds[kind]; break;
        // An added row has no old value and a removed row no new one. Windows text drawing can
        // take & as an access-key mark, so this column also shows how TextRect treats it.
        case 3: value = kind == 0 ? "" : "REG_SZ old & text " + std::to_string(row); break;
        default: value = kind == 1 ? "" : "REG_SZ new text " + std::to_string(row); break;
      }
      canvas.TextRect(text, value);
    };
  }

  TPopupMenu FGridMenu;
};

}  // namespace

int RunGallery() {
  TGalleryForm form;
  // The same switch as the program's: HALVEXA_TEST_PPI shows the gallery at another density.
  if (const char* text = std::getenv("HALVEXA_TEST_PPI")) {
    const int ppi = std::atoi(text);
    // atoi stops at the first character that is not a digit, so the number is turned back into
    // text and compared: "144" passes, while "144x" and "0144" are ignored, as are values outside
    // 96 to 480. 144 scales the form by 1.5.
    if (ppi >= 96 && ppi <= 480 && std::to_string(ppi) == text) form.ScaleBy(ppi, 96);
  }
  TTimer ready;
  ready.SetInterval(400);
  ready.OnTimer = [&] {
    // Stops the timer after its first tick, so "ready" is printed once.
    ready.SetEnabled(false);
    form.SetText("Halvexa gallery (ready)");
    std::printf("ready\n");
    // Output to a pipe or a file is usually held in a buffer, so without the flush a waiting
    // program might not see the line until the gallery ends.
    std::fflush(stdout);
  };
  ready.SetEnabled(true);
  // Returns once the window is closed. The timer's handler refers to the form and to the timer
  // itself, and both live in this function until then.
  Application().Run(form);
  return 0;
}

}  // namespace hx::gui::test
