#pragma once
// The Take snapshot window: what to record, the capture behind Start and Stop, and the new file.
#include <string>

#include "gui/uForm.h"

namespace hx {

// Opens the window modally over AOwner (may be null) with ASuggestedName in the name box, and
// frees it when it closes. Returns the path of the snapshot file it created, or empty when it
// created none.
std::string ShowTakeSnapshot(gui::TForm* AOwner, const std::string& ASuggestedName);

}  // namespace hx
