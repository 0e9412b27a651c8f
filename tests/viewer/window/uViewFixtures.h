#pragma once
// Snapshot files for the View snapshot window's tests and gallery, written by the real builder.
#include <string>
#include <vector>

#include "model/uModels.h"

namespace hx::test {

struct TViewContent {
  int Files = 0;          // C:\Data\a00000.dat ... (a folder C:\Data holds them)
  int OtherFiles = 0;     // C:\Data\b00000.dat ...
  bool Registry = false;  // two keys; the unnamed DWORD value and "Name" under SOFTWARE
  bool Applications = false;
  // Values under HKEY_CURRENT_USER\Hard: name and data each, in this order.
  std::vector<std::pair<std::string, std::string>> HardValues;
};

// Builds the snapshot at path and returns its metadata as the main window would hand it over.
TSnapshotMeta BuildViewSnapshot(const std::string& path, const TViewContent& content);

}  // namespace hx::test
