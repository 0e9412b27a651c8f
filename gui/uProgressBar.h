#pragma once
// A progress bar, either with a position between Min and Max or a marquee that only shows that
// something is happening.
#include "gui/uWinControl.h"

namespace hx::gui {

class TProgressBar : public TWinControl {
public:
  explicit TProgressBar(TWinControl* parent);

  bool Marquee() const { return FMarquee; }
  void SetMarquee(bool on);
  int Max() const { return FMax; }
  void SetMax(int max);
  int Position() const;
  void SetPosition(int position);

private:
  bool FMarquee = false;
  int FMax = 100;
};

}  // namespace hx::gui
