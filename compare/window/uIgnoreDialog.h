#pragma once
// The small modal dialog "Ignore from now on": it proposes a pattern for the change the user
// chose, lets them edit it, and says whether they confirmed it.
#include <string>

#include "ui/uUiFlatButton.h"
#include "gui/uEdit.h"
#include "gui/uForm.h"

namespace hx {

class TfrmIgnorePattern : public gui::TForm {
public:
  TfrmIgnorePattern(gui::TForm* AOwner, const std::string& APattern);

  gui::TEdit& PatternEdit() const { return *FEdit; }
  TFlatButton& IgnoreButton() const { return *FIgnore; }
  TFlatButton& CancelButton() const { return *FCancel; }

private:
  gui::TEdit* FEdit;
  TFlatButton* FIgnore;
  TFlatButton* FCancel;
};

// Shows the dialog; true when the user confirmed, with the edited text in APattern.
bool AskIgnorePattern(gui::TForm* AOwner, std::string& APattern);

}  // namespace hx
