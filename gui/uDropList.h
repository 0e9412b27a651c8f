#pragma once
// The list a drop-down list opens: a pop-up window under the control (above it where the screen
// ends), one row per item, the highlighted row in the selection colour and a scroll bar when
// there are more items than rows. It never takes the focus: the control keeps the keyboard and
// moves the highlight; a click on a row picks it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/uFont.h"
#include "gui/uWindowBase.h"

namespace hx::gui {

class TDropList : public TWindowBase {
public:
  // The most rows shown at once.
  static constexpr int kMaxRows = 16;

  TDropList() = default;
  ~TDropList() override = default;

  // Opens (or moves) the list for a control at the given screen rectangle, owned by the
  // control's top-level window.
  void Open(HWND owner, const RECT& control, const std::vector<std::string>& items, int highlighted,
            const TFont& font);
  void Close();
  bool IsOpen() const;

  int Highlighted() const { return FHighlighted; }
  // Highlights the row (clamped to the items) and scrolls it into view.
  void SetHighlighted(int index);
  // Rows shown at once: what Page Up and Page Down step.
  int PageRows() const { return FRows; }
  // Scrolls by rows, without moving the highlight.
  void ScrollBy(int rows);
  int TopRow() const { return FTop; }
  // Where the row of an item lies on the screen; false when the list is shut or the row is
  // scrolled out of it.
  bool RowOnScreen(int index, RECT& screen) const;

  // A row was clicked.
  std::function<void(int index)> OnPick;
  // The highlight moved to another row, by a key or the mouse.
  std::function<void()> OnHighlight;

protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  int RowAt(int y) const;
  void SetTop(int top);
  void UpdateScrollBar();
  void Paint();
  RECT RowRect(int index) const;

  std::vector<std::string> FItems;
  const TFont* FFont = nullptr;
  int FHighlighted = -1;
  int FTop = 0;
  int FRows = 1;
  int FRowHeight = 16;
};

}  // namespace hx::gui
