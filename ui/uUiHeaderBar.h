#pragma once
// The gradient band at the top of the main window: the logo, the program's name and tagline,
// and the four steps of a before-and-after check as pills, the active one in amber. Steps 1, 3
// and 4 can be clicked; "Make your changes" is the user's part and never reacts. Drawn by the
// window it lies on, with no window of its own.
#include <array>
#include <functional>

#include "ui/uUiIcon.h"
#include "gui/uControl.h"

namespace hx {

class THeaderBar : public gui::TGraphicControl {
public:
  static constexpr int StepCount = 4;
  // The logo's side at 96 PPI.
  static constexpr int kLogoSize = 40;

  explicit THeaderBar(gui::TWinControl* parent);
  ~THeaderBar() override;

  int ActiveStep() const { return FActiveStep; }
  void SetActiveStep(int step);
  // The step of the last click, or -1.
  int ClickedStep() const { return FClickedStep; }
  // The step under the mouse, or -1.
  int HotStep() const { return FHotStep; }
  // A step's hit area as the last paint laid it out; empty when the bar was too narrow.
  RECT StepRect(int step) const { return FStepRects[static_cast<size_t>(step)]; }
  // The clickable step at a point of the client area, or -1.
  int StepAt(int x, int y) const;

  std::function<void(THeaderBar& sender)> OnStepClick;

  void MouseMove(gui::TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  void MouseUp(gui::TMouseButton button, gui::TShiftState shift, int x, int y) override;

protected:
  void Paint(gui::TCanvas& canvas) override;

private:
  void LayOutSteps(TUiCanvas& canvas);
  void PaintStep(TUiCanvas& canvas, int step);

  TUiIcon FLogo;
  int FActiveStep = 0;
  int FHotStep = -1;
  int FClickedStep = -1;
  std::array<RECT, StepCount> FStepRects{};
};

}  // namespace hx
