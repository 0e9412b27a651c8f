#pragma once

namespace hx::test {

// Shows the Compare window on a comparison of two generated snapshots until it is closed;
// prints "ready" once it has painted.
int RunCompareGallery();

}  // namespace hx::test
