#pragma once
// The ribbon's large icon button: an icon with a caption under it, drawn by its parent (it has
// no window of its own), tinted while the mouse is over it.
#include <memory>
#include <string>
#include <string_view>

#include "ui/uUiIcon.h"
#include "ui/uUiPalette.h"
#include "gui/uControl.h"

namespace hx {

class TCommandButton : public gui::TGraphicControl {
public:
  // The icon's side at 96 PPI.
  static constexpr int kIconSize = 32;

  explicit TCommandButton(gui::TWinControl* parent);
  ~TCommandButton() override;

  const std::string& IconName() const { return FIconName; }
  // Draws "name", or "name-d" (the disabled look) while disabled; the same name in any case changes
  // nothing.
  void SetIconName(std::string_view name);
  bool Prominent() const { return FProminent; }
  void SetProminent(bool prominent);
  TColor SurfaceColor() const { return FSurfaceColor; }
  void SetSurfaceColor(TColor color);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor color);
  bool Hovered() const { return FHovered; }

  // Raises OnClick while enabled.
  void Click() override;
  void MouseEnter() override;
  void MouseLeave() override;

protected:
  void Paint(gui::TCanvas& canvas) override;
  void EnabledChanged() override;

private:
  std::unique_ptr<TUiIcon> FIcon;
  std::unique_ptr<TUiIcon> FIconDisabled;
  std::string FIconName;
  TColor FSurfaceColor = clUiPanel;
  TColor FTextColor = clUiText;
  bool FProminent = false;
  bool FHovered = false;
};

}  // namespace hx
