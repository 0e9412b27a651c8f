#pragma once
// A profile of the program's own for a test or the gallery: LOCALAPPDATA and USERPROFILE point
// into a temporary folder while it lives, so that the settings, the snapshot folder and the
// last comparison are the test's; and the snapshots of two computers for the main window.
#include <functional>
#include <string>

#include "gui/uApplication.h"
#include "gui/uForm.h"
#include "gui/uTimer.h"
#include "model/uModels.h"
#include "tests/app/uAppFixture.h"
#include "tests/support/uTempFolder.h"
#include "tests/support/uWhenShown.h"

namespace hx::test {

class TTestProfile {
public:
  TTestProfile();
  ~TTestProfile();
  TTestProfile(const TTestProfile&) = delete;
  TTestProfile& operator=(const TTestProfile&) = delete;

  const std::string& Root() const { return FFolder.Path(); }
  // The snapshot folder the settings give (created), without a trailing backslash.
  std::string SnapshotFolder() const;
  // A folder beside the profile for files to import or export.
  std::string Outside() const;

private:
  TTempFolder FFolder;
  std::string FOldLocal;
  std::string FOldProfile;
};

// Before (older) and After on "PC-B", and one snapshot on "PC-A", in the snapshot folder.
struct TTwoComputers {
  TSnapshotMeta Before;
  TSnapshotMeta After;
  TSnapshotMeta Other;
};
TTwoComputers BuildTwoComputers(const std::string& AFolder);

}  // namespace hx::test
