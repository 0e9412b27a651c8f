#pragma once

namespace hx::test {

// Shows the Take snapshot window in a state ("ready", "scanning" or "complete"), prints "ready"
// once it has painted and runs until the window is closed.
int RunTakeGallery(const char* AState);

}  // namespace hx::test
