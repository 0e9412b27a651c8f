#pragma once
// `test_ui --gallery`: one window with every custom control in each of its looks, for looking
// at (and taking screenshots of) rather than for asserting.
namespace hx::test {

int RunUiGallery();

}  // namespace hx::test
