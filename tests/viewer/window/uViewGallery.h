#pragma once
// `test_viewer_ui --gallery`: the View snapshot window on a generated snapshot, for looking at
// (and taking screenshots of) rather than for asserting.
namespace hx::test {

int RunViewGallery();

}  // namespace hx::test
