#pragma once
// Chosen folders in a snapshot's scope: each is walked as a drive root is, so each must be an
// existing, real folder that no other root of the scope already walks. Without that check a
// folder given twice, or inside another, would record its rows twice and the capture would
// fail only at its very end, when the snapshot file refuses the duplicate paths.
#include <string>
#include <string_view>
#include <vector>

#include "model/uModels.h"

namespace hx {

// A folder as the user typed it, in the form a scope holds: backslashes, made absolute against
// the current folder when it does not start at a drive, "." and ".." and doubled separators
// resolved, no trailing backslash. Nothing is looked up on the disk.
std::string ScopeFolderPath(std::string_view typed);

// Every problem with the scope's folders, one sentence each, naming the folder: not a full path
// on a drive, a drive root, missing, not a folder, a junction or link (the walk never enters
// those), given twice (also under another name for the same place), inside another given folder
// or on a drive the scope walks whole. Empty when the folders can be walked.
std::vector<std::string> ScopeFolderProblems(const TSnapshotScope& scope);

// Raises with the problems, one a line, when there are any.
void CheckScopeFolders(const TSnapshotScope& scope);

// The roots the file walk takes, in its order: the drives, then the folders.
std::vector<std::string> FileRootsOf(const TSnapshotScope& scope);

}  // namespace hx
