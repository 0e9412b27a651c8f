#pragma once
// A bar between two aligned neighbours that the user drags to resize them live. It resizes the
// control created before it with the same alignment (the tree card left of a splitter aligned
// left), never below MinSize, and never so far that the client-aligned control would become
// smaller than MinSize.
#include "gui/uCustomControl.h"

namespace hx::gui {

class TSplitter : public TCustomControl {
public:
  explicit TSplitter(TWinControl* parent);

  int MinSize() const { return FMinSize; }
  void SetMinSize(int size) { FMinSize = size; }
  // The control the splitter resizes, or nullptr.
  TControl* Target() const;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void ChangeScale(int multiplier, int divisor) override;

protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
  int SizeOf(const TControl& control) const { return Horizontal() ? control.Height() : control.Width(); }
  // The position along the drag axis in the parent's client area.
  int ParentPosition(int x, int y) const { return Horizontal() ? Top() + y : Left() + x; }
  int MaxTargetSize(const TControl& target) const;

  int FMinSize = 30;
  bool FDragging = false;
  int FStartPosition = 0;
  int FStartSize = 0;
  int FMaxSize = 0;
};

}  // namespace hx::gui
