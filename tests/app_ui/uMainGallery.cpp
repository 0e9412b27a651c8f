#include "uMainGallery.h"

#include <cstdio>

#include "app/uLastComparison.h"
#include "app/uMainWindow.h"
#include "gui/uApplication.h"
#include "uMainFixture.h"

namespace hx::test {

int RunMainGallery(bool AEmpty) {
  TTestProfile profile;
  if (!AEmpty) {
    const TTwoComputers built = BuildTwoComputers(profile.SnapshotFolder());
    // The card shows what the comparison of the pair really found.
    TDiffRowList rows;
    bool truncated = false;
    TWorkContext context;
    TfrmMain::CompareAndSort(built.Before.FilePath, built.After.FilePath, rows, truncated, context);
    TLastComparison last = MakeLastComparison(built.Before, built.After, rows, 3);
    last.Save();
  }
  TfrmMain form;
  if (!AEmpty) {
    form.SnapshotsList().ClearSelection();
    // Before and After install, which puts them into the pickers.
    form.SnapshotsList().SetSelected(1, true);
    form.SnapshotsList().SetSelected(2, true);
  }
  form.Show();
  ::UpdateWindow(form.Handle());
  gui::Application().ProcessMessages();
  std::printf("ready\n");
  std::fflush(stdout);
  gui::Application().Run(form);
  return 0;
}

}  // namespace hx::test
