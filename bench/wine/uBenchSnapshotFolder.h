#pragma once
// A folder of small snapshot files as a user collects them over months, for the main window's
// harnesses: three computers, one snapshot a day or so, each file a real snapshot with a few
// rows of every table.
#include <string>

namespace hx::bench {

// The folder holding ACount such snapshots below the benchmarks' folder, written once: under
// another name first and renamed when complete, so a folder under its final name is whole.
std::string BenchSnapshotFolderOf(int ACount);

}  // namespace hx::bench
