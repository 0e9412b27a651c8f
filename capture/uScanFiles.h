#pragma once
// Records the folders and files of the chosen drives, depth-first, through the snapshot builder.
// The snapshot output folder is left out so that earlier snapshots and the one being written
// never show up as changes. File contents are never read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/uModels.h"
#include "platform/uFileSystemApi.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx {

class TFileScanner {
public:
  TFileScanner(TSnapshotBuilder& ABuilder, const std::vector<std::string>& AExcludeFolders,
               TSnapshotProgressProc AProgress, TSnapshotCancelFunc ACancel);

  // Walks the drive roots (C:\) in array order.
  void Run(const std::vector<std::string>& Drives);

private:
  TSnapshotBuilder& FBuilder;
  std::vector<std::string> FExcludeFolders;
  std::vector<bool> FExcludeFilesOnly;
  TSnapshotProgressProc FProgress;
  TSnapshotCancelFunc FCancel;
  int64_t FLastProgress = 0;

  void CheckCancel() const;
  void Progress();
  bool IsExcluded(std::string_view path, bool isFolder) const;
  void ScanFolder(const std::string& folder);
  // Starts the listing of one folder; false (with the warning where one is due) when it has
  // nothing to give.
  bool OpenFolder(const std::string& folder, std::unique_ptr<IDirListing>& listing);
};

void ScanFiles(TSnapshotBuilder& ABuilder, const std::vector<std::string>& Drives,
               const std::vector<std::string>& AExcludeFolders, const TSnapshotProgressProc& AProgress,
               const TSnapshotCancelFunc& ACancel);

}  // namespace hx
