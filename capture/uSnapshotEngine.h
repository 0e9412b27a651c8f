#pragma once
// Turns a request into a finished snapshot file: a fresh file name in the snapshot folder, then
// the registry, file and application scanners, always in that order, into one builder. A file
// exists under the snapshot name only when the capture completed; a failed or cancelled one
// leaves nothing behind.
#include <memory>
#include <string>

#include "model/uModels.h"

namespace hx {

// A path in folder that no file has yet: "yyyy-mm-dd hh-nn-ss - name.hxsnap" from the current
// local time and the name made safe for a file name, with " (2)", " (3)" ... before the
// extension while the plain one exists. Creates the folder chain on the way.
std::string MakeSnapshotPath(const std::string& folder, const std::string& name);

// Runs on the capture's worker thread and calls progress and cancel from there; either may
// be empty. A cancel answered true ends it with EScanCanceled; any error (the builder's, the
// database's) passes through unchanged, and either way no file is left.
std::unique_ptr<TSnapshotMeta> TakeSnapshot(const std::string& name, const std::string& targetPath,
                                            const TSnapshotScope* scope, const TSnapshotProgressProc& progress,
                                            const TSnapshotCancelFunc& cancel);

}  // namespace hx
