#pragma once

namespace hx::test {

// Shows the Find in Registry window after a search of planted keys, one hit of each rating,
// prints "ready" once it has painted and runs until the window is closed.
int RunRegFindGallery();

}  // namespace hx::test
