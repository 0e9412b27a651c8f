#pragma once
// The tooltips of one form: every control whose ShowHint is set gets a tool with its Hint text.
// Windowed controls are tools by their window; window-less ones by their rectangle in the parent.
#include <windows.h>
#include <commctrl.h>

namespace hx::gui {

class TControl;
class TForm;

class THints {
public:
  explicit THints(TForm& form) : FForm(form) {}
  ~THints();
  THints(const THints&) = delete;
  THints& operator=(const THints&) = delete;

  // Adds, changes or removes the control's tool to match its ShowHint, Hint and bounds.
  void Update(TControl& control);
  void Remove(TControl& control);
  // The tooltip window (created on first use), for tests and for the tooltip's own settings.
  HWND Window();

private:
  bool FillTool(TControl& control, TOOLINFOW& tool);

  TForm& FForm;
  HWND FWindow = nullptr;
};

}  // namespace hx::gui
