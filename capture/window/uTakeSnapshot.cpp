#include "capture/window/uTakeSnapshot.h"

namespace hx {

// Placeholder until the window lands: creates nothing.
std::string ShowTakeSnapshot(gui::TForm*, const std::string&) { return {}; }

}  // namespace hx
