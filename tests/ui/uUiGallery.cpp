/*
 * Builds one window that shows the custom controls in their different looks and runs it until the
 * application's loop ends. A running top coordinate stacks the rows: header bars, flat buttons,
 * command buttons, badges, then a card with labels. Positions are plain 96 PPI numbers that
 * ScaleForm converts at the end; badges are no controls but painted on demand, so they scale
 * themselves.
 */
#include "uUiGallery.h"

#include <cstdio>

#include "ui/uUiBuilders.h"
#include "ui/uUiCanvas.h"
#include "ui/uUiCommandButton.h"
#include "ui/uUiDraw.h"
#include "ui/uUiFlatButton.h"
#include "ui/uUiHeaderBar.h"
#include "ui/uUiScale.h"
#include "ui/uUiScaleForm.h"
#include "gui/uApplication.h"
#include "gui/uForm.h"
#include "gui/uPanel.h"

namespace hx::test {

namespace {

// Makes nine buttons, three looks for each style. A 112 wide button every 120 pixels leaves gaps
// of 8, and 16 more separate the styles, which start at x 16, 392 and 768.
void AddFlatButtons(gui::TWinControl* parent, int top) {
  const struct {
    TFlatButtonStyle Style;
    const char* Name;
  } styles[] = {{fbsHighlight, "Highlight"}, {fbsAccent, "Accent"}, {fbsPlain, "Plain"}};
  int left = 16;
  for (const auto& style : styles) {
    for (int look = 0; look < 3; ++look) {
      auto* button = parent->Make<TFlatButton>();
      button->SetBounds(left, top, 112, 30);
      button->SetStyle(style.Style);
      button->SetCaption(std::string(style.Name) + (look == 1 ? " hot" : look == 2 ? " off" : ""));
      // Called directly, so the hot look shows without the mouse being there.
      if (look == 1) button->MouseEnter();
      if (look == 2) button->SetEnabled(false);
      left += 120;
    }
    left += 16;
  }
}

void AddCommandButtons(gui::TWinControl* parent) {
  const struct {
    const char* Icon;
    const char* Caption;
    int Look;  // 0 normal, 1 hovered, 2 prominent, 3 disabled
  } buttons[] = {
      {"take", "Take Snapshot", 2},    {"compare", "Compare", 1},        {"view", "View Snapshot", 0},
      {"delete", "Delete", 3},         {"options", "Options", 0},        {"properties", "Properties", 0},
      {"group", "Group by Day", 0},    {"export-report", "Export Report", 0},
      {"export-snapshot", "Export Snapshot", 3}, {"import", "Import", 0},
      {"find-registry", "Find in Registry", 0},  {"refresh", "Refresh", 0},
      {"open-folder", "Open Folder", 0}, {"guide", "User Guide", 0},   {"about", "About", 3},
  };
  int left = 8;
  for (const auto& b : buttons) {
    auto* button = parent->Make<TCommandButton>();
    button->SetBounds(left, 6, 80, 74);
    button->SetIconName(b.Icon);
    button->SetCaption(b.Caption);
    button->SetProminent(b.Look == 2);
    if (b.Look == 1) button->MouseEnter();
    if (b.Look == 3) button->SetEnabled(false);
    left += 80;
  }
}

// Runs at each repaint of the badge card, after the form has been scaled, so its measures go
// through ScalePx.
void PaintBadges(gui::TCanvas& target) {
  TUiCanvas canvas(target);
  const struct {
    const char* Text;
    TColor TextColor, Fill;
    bool Dot;
  } badges[] = {
      {"Likely leftover", clUiTextOnAmber, clUiAmber, true},
      {"Windows history", clUiTextSecondary, clUiSeparator, false},
      {"Check first", clUiPanel, clUiDarkTeal, true},
      {"Still in use", clUiText, clUiTint, false},
      {"Leave alone, much too long for its cell", clUiTextSecondary, clUiFillDisabled, true},
  };
  // The last cell is too narrow for its text on purpose.
  int left = ScalePx(8);
  for (const auto& b : badges) {
    // Finds the last entry by its address, which works only because b is a reference and not a
    // copy. At 96 PPI the first four cells are 160 wide with gaps of 8, so the last one runs from
    // 680 to 800.
    const int width = ScalePx(&b == &badges[4] ? 120 : 160);
    DrawBadge(canvas, {left, ScalePx(4), left + width, ScalePx(30)}, b.Text, b.TextColor, b.Fill,
              b.Dot, GetUiPpi());
    left += width + ScalePx(8);
  }
}

}  // namespace

int RunUiGallery() {
  gui::Application().Initialize();
  gui::TForm form;
  form.SetCaption("Halvexa UI gallery");
  form.SetColor(clUiWindow);
  form.SetClientSize(1210, 660);
  form.SetPosition(gui::poScreenCenter);

  int top = 0;
  for (int step = 0; step < THeaderBar::StepCount; ++step) {
    auto* bar = form.Make<THeaderBar>();
    bar->SetBounds(0, top, 1210, bar->Height());
    bar->SetActiveStep(step);
    top += bar->Height() + 4;
  }
  AddFlatButtons(&form, top + 8);
  // The row takes 54 pixels: 8 above the buttons, 30 for them and 16 below.
  top += 54;

  gui::TPanel* ribbon = MakeCard(&form, {8, top, 1202, top + 90});
  AddCommandButtons(ribbon);
  top += 100;

  gui::TPanel* badges = MakeCard(&form, {8, top, 1202, top + 36});
  badges->OnPaint = PaintBadges;
  top += 46;

  gui::TPanel* card = MakeCard(&form, {8, top, 600, top + 70});
  MakeLabel(card, "Last comparison", 12, 8, 11, clUiText, gui::fsBold);
  MakeLabel(card, "12 added, 3 removed, 40 modified", 12, 32, 9, clUiTextSecondary);
  SetTabLabelStyle(*MakeLabel(&form, "Snapshots", 620, top + 8, 9, clUiText), true);
  SetTabLabelStyle(*MakeLabel(&form, "Tools", 720, top + 8, 9, clUiText), false);

  // Has to follow the last control added, since one added later would keep its unscaled position.
  ScaleForm(form);
  form.Show();
  // Handles the waiting messages, painting included, before the program reports that it is ready.
  gui::Application().ProcessMessages();
  std::printf("ready\n");
  // Output to a pipe is buffered, and Run blocks, so without the flush a waiting program would not
  // see the line.
  std::fflush(stdout);
  gui::Application().Run(form);
  return 0;
}

}  // namespace hx::test
