#pragma once

namespace hx::test {

// Shows the main window on a profile of its own, empty or with snapshots of two computers and
// a last comparison of two of them, prints "ready" once it has painted and runs until the
// window is closed.
int RunMainGallery(bool AEmpty);

}  // namespace hx::test
