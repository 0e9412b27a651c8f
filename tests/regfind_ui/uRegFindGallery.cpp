#include "uRegFindGallery.h"

#include <cstdio>

#include "gui/uApplication.h"
#include "regfind/window/uRegFind.h"
#include "uRegFindFixture.h"

namespace hx::test {

int RunRegFindGallery() {
  TfrmRegFind form(nullptr);
  form.Show();
  {
    // The keys are gone again before the picture is taken: the script stops the gallery with
    // a signal, which leaves no chance to clean up afterwards.
    TPlantedHits planted;
    form.SetWord(planted.Word());
    form.FindButton().Click();
  }
  // A value hit of the leftover key, to show the pane and its coloured edge.
  for (int row = 0; row < form.List().ItemCount(); ++row) {
    if (form.HitOfRow(row).Kind == hkValue && form.HitOfRow(row).Rating == rrLeftover) {
      form.List().SetSelected(row, true);
      form.List().SetFocusedItem(row);
      break;
    }
  }
  ::UpdateWindow(form.Handle());
  gui::Application().ProcessMessages();
  std::printf("ready\n");
  std::fflush(stdout);
  gui::Application().Run(form);
  return 0;
}

}  // namespace hx::test
