#pragma once
// A drop-down list: the user picks one of its items and cannot type.
#include <string>
#include <vector>

#include "gui/uWinControl.h"

namespace hx::gui {

class TComboBox : public TWinControl {
public:
  explicit TComboBox(TWinControl* parent);
  // Made where it is to stay: under Wine each move of a drop-down list costs about a millisecond,
  // as its list is a window of its own on the screen.
  TComboBox(TWinControl* parent, const RECT& bounds);

  void Clear();
  void Add(std::string_view item);
  // Around many Adds: the list neither redraws nor recounts its scroll bar after each.
  void BeginUpdate();
  void EndUpdate();
  int Count() const;
  std::string Item(int index) const;
  // -1 for no selection.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // The user picked an item (not raised by SetItemIndex).
  TNotifyEvent OnChange;

  bool WantsKey(const MSG& message) override;

protected:
  bool Command(WORD code) override;
  // The window also holds the list that drops down.
  RECT WindowBounds() const override;
};

}  // namespace hx::gui
