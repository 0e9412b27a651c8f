/*
 * Builds a fixed-size modal form around one edit box and wraps it in a single call that hands back
 * the edited text. Both buttons carry modal results, so a click ends the modal loop and
 * AskIgnorePattern only has to compare the answer with mrOk. The caller's string fills the box at
 * the start and is overwritten only on confirmation.
 */
#include "compare/window/uIgnoreDialog.h"

#include "ui/uUiBuilders.h"
#include "ui/uUiFonts.h"
#include "ui/uUiPalette.h"
#include "ui/uUiScaleForm.h"

namespace hx {

TfrmIgnorePattern::TfrmIgnorePattern(gui::TForm* AOwner, const std::string& APattern) : gui::TForm(AOwner) {
  SetCaption("Ignore from now on");
  SetBorderStyle(gui::bsDialog);
  SetPosition(AOwner ? gui::poOwnerFormCenter : gui::poScreenCenter);
  SetClientSize(680, 148);
  SetColor(clUiPanel);
  SetFont(Font(), 9, 0, clUiText);

  MakeLabel(this, "Hide changes to this item and everything below it, in this and later comparisons.", 16, 14, 9,
            clUiText);
  MakeLabel(this, "Use * for any characters and ? for a single character. Remove it again with the Ignore list... button.",
            16, 36, 8, clUiTextSecondary);

  FEdit = Make<gui::TEdit>();
  FEdit->SetBounds(16, 62, 648, 25);
  FEdit->SetBorder(true);
  SetFont(FEdit->Font(), 9, 0, clUiText);
  FEdit->SetText(APattern);
  SetActiveControl(FEdit);

  FIgnore = Make<TFlatButton>();
  FIgnore->SetStyle(fbsHighlight);
  FIgnore->SetCaption("Ignore");
  FIgnore->SetBounds(496, 106, 80, 28);
  FIgnore->SetDefault(true);
  FIgnore->SetModalResult(gui::mrOk);

  FCancel = Make<TFlatButton>();
  FCancel->SetStyle(fbsPlain);
  FCancel->SetCaption("Cancel");
  FCancel->SetBounds(584, 106, 80, 28);
  FCancel->SetCancel(true);
  FCancel->SetModalResult(gui::mrCancel);

  // Runs last, when every control exists and has its bounds.
  ScaleForm(*this);
}

bool AskIgnorePattern(gui::TForm* AOwner, std::string& APattern) {
  TfrmIgnorePattern dialog(AOwner, APattern);
  // Any other result, such as the mrCancel that RunModalLoop sets on a quit request, leaves
  // APattern unchanged.
  if (dialog.ShowModal() != gui::mrOk) return false;
  // The text is taken as typed: an emptied box returns true with an empty string.
  APattern = dialog.PatternEdit().Text();
  return true;
}

}  // namespace hx
