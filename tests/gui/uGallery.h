#pragma once
// A window that shows every control of the toolkit, for screenshots (test_gui.exe --gallery).
namespace hx::gui::test {

// Shows the gallery (scaled when HALVEXA_TEST_PPI holds 96 to 480) and runs until it is closed. Once it has painted, the caption gets
// " (ready)" appended and "ready" is printed on its own line.
int RunGallery();

}  // namespace hx::gui::test
