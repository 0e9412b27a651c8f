#pragma once
// The commands of halvexa-cli, each a thin layer over the engines that prints what they give.
// Every command reports its own failures on the output's stderr and returns the exit code.
#include <memory>
#include <string>
#include <vector>

#include "cli/uCliArgs.h"
#include "cli/uCliOutput.h"
#include "model/uModels.h"

namespace hx {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 130;
// compare, report and find follow diff: 1 means differences (or hits) were shown, so a failure is 2.
inline constexpr int kExitDifferences = 1;
inline constexpr int kExitCompareFailed = 2;

// Parses the arguments (after the program's name) and runs the command: the whole program.
int RunCli(const std::vector<std::string>& args, TCliOutput& output);

int RunSnapshot(const TCliOptions& options, TCliOutput& output);
int RunInfo(const TCliOptions& options, TCliOutput& output);
int RunList(const TCliOptions& options, TCliOutput& output);
int RunCompare(const TCliOptions& options, TCliOutput& output);
int RunReport(const TCliOptions& options, TCliOutput& output);
int RunBrowse(const TCliOptions& options, TCliOutput& output);
int RunFind(const TCliOptions& options, TCliOutput& output);
int RunRegFiles(const TCliOptions& options, TCliOutput& output);
int RunCalibrate(const TCliOptions& options, TCliOutput& output);
int RunUndo(const TCliOptions& options, TCliOutput& output);

// Two snapshots ordered as the main window orders a pair: by creation time, the older first;
// on a tie in the order given.
struct TSnapshotPair {
  std::unique_ptr<TSnapshotMeta> Older;
  std::unique_ptr<TSnapshotMeta> Newer;
};
// Raises with the file's path in front of the reader's message.
TSnapshotPair ReadSnapshotPair(const std::string& pathA, const std::string& pathB);
std::unique_ptr<TSnapshotMeta> ReadSnapshotMetaOf(const std::string& path);

}  // namespace hx
