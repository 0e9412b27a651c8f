#include "uViewGallery.h"

#include <cstdio>

#include "tests/support/uTempFolder.h"
#include "viewer/window/uViewSnapshot.h"
#include "gui/uApplication.h"
#include "uViewFixtures.h"

namespace hx::test {

// A snapshot with every category filled and more files than one page holds, shown on its
// registry values with the second record selected, so that the grid, the pager and the record
// pane all carry text. Prints "ready" once the window has painted.
int RunViewGallery() {
  TTempFolder folder;
  TViewContent content;
  content.Files = 1200;
  content.OtherFiles = 3;
  content.Registry = true;
  content.Applications = true;
  const TSnapshotMeta meta = BuildViewSnapshot(folder / "gallery.hxsnap", content);
  TfrmViewSnapshot form(nullptr);
  form.SetSnapshot(meta);
  form.Show();
  form.Tree().SetSelected(form.CategoryNode(vcRegValues));
  form.Grid().SetRow(2);
  if (form.Grid().OnSelectCell) form.Grid().OnSelectCell(0, 2);
  gui::Application().ProcessMessages();
  std::printf("ready\n");
  std::fflush(stdout);
  gui::Application().Run(form);
  return 0;
}

}  // namespace hx::test
