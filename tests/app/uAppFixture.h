#pragma once
// Snapshot files as the main window lists them: written by the real builder with a name, a
// computer, a creation time, a scope and content, into any folder.
#include <string>

#include "model/uModels.h"
#include "tests/compare/uCompareFixture.h"

namespace hx::test {

struct TSnapshotSpec {
  std::string File;  // the file name inside the folder
  std::string Name;
  std::string Computer;
  TDateTime Created;
  TShape Content;
  std::string Scope = "Registry;HKLM";
};

// Builds the snapshot and returns its metadata as the folder listing reads it back.
TSnapshotMeta BuildSnapshot(const std::string& AFolder, const TSnapshotSpec& ASpec);

// A small registry, a file and a program: every kind of content the list names.
TShape SampleContent();

}  // namespace hx::test
