#pragma once
// Shared set-up for the snapshot tests: building small snapshot files, checking what a path
// holds, and reading files back with SQLite's own shell where this system has one.
#include <memory>
#include <string>
#include <vector>

#include "model/uModels.h"
#include "snapshot/uSnapshotBuilder.h"

namespace hx::test {

// A meta as the engine would fill it, with fixed facts.
TSnapshotMeta SampleMeta(const std::string& name = "Before install");

// Builds a finished snapshot at path with a few rows of every table.
void BuildSampleSnapshot(const std::string& path, const std::string& name = "Before install");

// Whether anything (file or folder) exists at the path.
bool PathExists(const std::string& path);

// The number of handles this process holds on the file, where the system can tell
// (-1 where it cannot).
int OpenHandlesTo(const std::string& path);

// Runs SQLite's shell (read-only) on the file with one SQL text and gives its output, with
// "[sqlite3 failed]" appended when it failed; false when this system has no shell.
bool RunSqliteShell(const std::string& path, const std::string& sql, std::string& output);

}  // namespace hx::test
