/*
 * Turns an argument list into one exit code: the arguments are parsed, the chosen command runs,
 * and an exception that escapes it becomes a line on stderr. Arguments that cannot be used end the
 * run before a command starts. The readers at the end load snapshot metadata for one file or for
 * an ordered pair, with errors that tell which file failed.
 */
#include "cli/uCliCommands.h"

#include <exception>
#include <utility>

#include "model/uErrors.h"
#include "platform/uFileOps.h"
#include "snapshot/uSnapshotStore.h"

namespace hx {
namespace {

// A new command whose code 1 reports a result must join this test, or its failures would look like
// that result.
int FailureCode(TCliCommand command) {
  const bool diffLike =
      command == TCliCommand::Compare || command == TCliCommand::Report || command == TCliCommand::Find;
  return diffLike ? kExitCompareFailed : kExitFailed;
}

int RunCommand(const TCliOptions& options, TCliOutput& output) {
  switch (options.Command) {
    case TCliCommand::Help:
      output.Out(CliUsageText(options.HelpTopic));
      return kExitDone;
    case TCliCommand::Snapshot: return RunSnapshot(options, output);
    case TCliCommand::Info: return RunInfo(options, output);
    case TCliCommand::List: return RunList(options, output);
    case TCliCommand::Compare: return RunCompare(options, output);
    case TCliCommand::Report: return RunReport(options, output);
    case TCliCommand::Browse: return RunBrowse(options, output);
    case TCliCommand::Find: return RunFind(options, output);
    case TCliCommand::RegFiles: return RunRegFiles(options, output);
    case TCliCommand::Calibrate: return RunCalibrate(options, output);
    case TCliCommand::Undo: return RunUndo(options, output);
  }
  // Reached only if Command holds a value outside the enumerators, since each case returns.
  return kExitUsage;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, TCliOutput& output) {
  // Declared outside the try because the failure code at the end still needs Command.
  TCliOptions options;
  try {
    options = ParseCliArgs(args);
  } catch (const ECliUsage& e) {
    output.Err("halvexa-cli: " + e.Message() + "\n\n" + CliUsageText(e.Command));
    return kExitUsage;
  }
  // The commands report their own failures in their own words; this is for the unforeseen,
  // such as running out of memory, which must still end with the command's failure code.
  try {
    return RunCommand(options, output);
  } catch (const std::exception& e) {
    output.Err(std::string("halvexa-cli: ") + e.what() + "\n");
  } catch (...) {
    output.Err("halvexa-cli: The operation failed.\n");
  }
  return FailureCode(options.Command);
}

std::unique_ptr<TSnapshotMeta> ReadSnapshotMetaOf(const std::string& path) {
  try {
    return ReadSnapshotMeta(AbsolutePath(path));
  } catch (const ESnapshotFileError&) {
    throw;  // names the file already
  } catch (const Exception& e) {
    throw Exception(path + ": " + e.Message());
  }
}

TSnapshotPair ReadSnapshotPair(const std::string& pathA, const std::string& pathB) {
  // Braces evaluate left to right, so if both files are unreadable, pathA's error is the one
  // raised.
  TSnapshotPair pair{ReadSnapshotMetaOf(pathA), ReadSnapshotMetaOf(pathB)};
  if (pair.Older->CreatedLocal > pair.Newer->CreatedLocal) std::swap(pair.Older, pair.Newer);
  return pair;
}

}  // namespace hx
