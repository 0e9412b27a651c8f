#pragma once
// Records the folders and files of the chosen drives, depth-first, through the snapshot builder.
// The snapshot output folder is left out so that earlier snapshots and the one being written
// never show up as changes, however the folder was named (a short 8.3 name, another drive
// letter onto the same place): it is compared by its canonical long path. File contents are
// never read.
//
// A few threads list folders ahead of the walk (capture/uReadAhead.h): each folder is listed to
// its end in one go, by a reader thread or by the walk itself, and the walk records the listings
// strictly in its own order, so rows, warnings, progress and cancel points are those of a walk
// that lists every folder itself when it comes to it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/uReadAhead.h"
#include "model/uModels.h"
#include "platform/uFileSystemApi.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx {

class TFileScanner {
public:
  // With no reader threads the walk lists every folder itself.
  TFileScanner(TSnapshotBuilder& ABuilder, const std::vector<std::string>& AExcludeFolders,
               TSnapshotProgressProc AProgress, TSnapshotCancelFunc ACancel,
               int AReadAheadThreads = kReadAheadThreads);
  ~TFileScanner();

  // Walks the roots in array order: drive roots (C:\) and chosen folders (C:\Program Files),
  // each recorded itself (with last-write time 0) and then everything below it.
  void Run(const std::vector<std::string>& Drives);

  struct TFolderRead;
  class TFolderReader;

private:
  // One name of an exclude folder as the walk of the current drive spells its paths.
  struct TExclusion {
    std::string Folder;
    // The folder is the drive being walked or holds it: only the snapshot files directly in it
    // stay out, since leaving the whole folder out would leave out the whole drive.
    bool FilesOnly = false;
  };

  TSnapshotBuilder& FBuilder;
  std::vector<std::string> FExcludeFolders;
  std::vector<std::string> FCanonicalExcludes;  // resolved once per Run, before the walk
  std::vector<TExclusion> FExclusions;          // for the drive being walked
  TSnapshotProgressProc FProgress;
  TSnapshotCancelFunc FCancel;
  int64_t FLastProgress = 0;
  std::unique_ptr<TReadAhead<TFolderReader>> FAhead;

  void CheckCancel() const;
  void Progress();
  bool IsExcluded(std::string_view path, bool isFolder) const;
  void SelectExclusions(const std::string& root);
  void ScanFolder(const std::string& folder);
};

void ScanFiles(TSnapshotBuilder& ABuilder, const std::vector<std::string>& Drives,
               const std::vector<std::string>& AExcludeFolders, const TSnapshotProgressProc& AProgress,
               const TSnapshotCancelFunc& ACancel, int AReadAheadThreads = kReadAheadThreads);

}  // namespace hx
