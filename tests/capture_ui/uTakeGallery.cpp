/*
 * Opens the window over a scripted capture, brings it to the wanted state through a real Start
 * click and queued commands, then hands over to the message loop. An unknown state shows the
 * window ready.
 */
#include "uTakeGallery.h"

#include <cstdio>
#include <cstring>

#include "capture/window/uTakeSnapshot.h"
#include "gui/uApplication.h"
#include "tests/gui/uGuiFixtures.h"
#include "uTakeFixture.h"

namespace hx::test {

// The window on the machine's own folders and drives; the capture is scripted, so a gallery
// stopped by a signal leaves nothing half-written behind.
int RunTakeGallery(const char* AState) {
  // Declared before the form, so it is destroyed after the window whose worker uses it.
  TScriptedCapture capture;
  TfrmTakeSnapshot form(nullptr);
  form.SetCaptureWork(capture.Work());
  form.SetSuggestedName("Before installing the printer driver");
  form.Show();
  gui::Application().ProcessMessages();
  if (std::strcmp(AState, "scanning") == 0 || std::strcmp(AState, "complete") == 0) {
    form.StartButton().Click();
    capture.Report("Registry", 48213);
    // Lets the scanning state reach the window before a finish is queued.
    gui::test::PumpUntil([&] { return form.StatStatus().Caption() == "Scanning Registry: 48213 keys..."; });
  }
  if (std::strcmp(AState, "complete") == 0) {
    TSnapshotMeta meta;
    meta.RegKeyCount = 412338;
    meta.RegValueCount = 1093571;
    meta.FolderCount = 38412;
    meta.FileCount = 251907;
    meta.ProgramCount = 64;
    meta.ServiceCount = 291;
    meta.DriverCount = 402;
    meta.WarningCount = 3;
    meta.ElapsedMs = 94380;
    capture.Finish(meta);
    gui::test::PumpUntil([&] { return form.ScanComplete(); });
  }
  ::UpdateWindow(form.Handle());
  gui::Application().ProcessMessages();
  std::printf("ready\n");
  // A piped stdout is buffered, and the reader waits for this word.
  std::fflush(stdout);
  gui::Application().Run(form);
  // Ends a capture still waiting for commands before the form is destroyed.
  capture.Abandon();
  return 0;
}

}  // namespace hx::test
