#pragma once
// A windowed control of the toolkit's own class that draws itself: every paint goes through an
// off-screen bitmap of the area to update (no flicker), first Paint, then the window-less
// children on top. A left press and release inside it is a click; a double click arrives as a
// press (with sfDouble) followed by OnDblClick, so that two quick clicks are two clicks.
#include "gui/uCanvas.h"
#include "gui/uWinControl.h"

namespace hx::gui {

class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TWinControl* parent);

  std::function<void(TCanvas&)> OnPaint;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  // For controls that derive further and create their window with other styles.
  struct TNoWindow {};
  TCustomControl(TWinControl* parent, TNoWindow);
  static const TWindowClass& ControlClass();

  // Fills the client area with the colour, then raises OnPaint.
  virtual void Paint(TCanvas& canvas) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool TracksMouse() const override { return true; }

private:
  void PaintBuffered();
  bool HasNonClientArea() const;
  bool FLeftPressed = false;
};

}  // namespace hx::gui
