#pragma once
// For the window tests: runs an action once a modal window of a type is up, from inside its
// modal loop, so a test can work a window that ShowModal does not return from until it closes.
#include <functional>
#include <utility>

#include "gui/uApplication.h"
#include "gui/uForm.h"
#include "gui/uTimer.h"

namespace hx::test {

template <typename T>
class TWhenShown {
public:
  explicit TWhenShown(std::function<void(T&)> AAction) : FAction(std::move(AAction)) {
    FTimer.SetInterval(20);
    FTimer.OnTimer = [this] {
      for (gui::TForm* candidate : gui::Application().Forms()) {
        auto* form = dynamic_cast<T*>(candidate);
        if (!form || !form->Visible() || !form->Modal()) continue;
        FTimer.SetEnabled(false);
        FRan = true;
        FAction(*form);
        return;
      }
    };
    FTimer.SetEnabled(true);
  }
  bool Ran() const { return FRan; }

private:
  gui::TTimer FTimer;
  std::function<void(T&)> FAction;
  bool FRan = false;
};

}  // namespace hx::test
