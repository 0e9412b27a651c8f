// halvexa-cli calibrate: the ignore patterns that would hide what still differs between two
// snapshots taken with nothing installed in between, and with --apply, the ignore list gains them.
#include <string>
#include <vector>

#include "settings/uSettings.h"
#include "cli/uCliWork.h"
#include "cli/uCliCommands.h"
#include "cli/uCliFormat.h"
#include "cli/uConsole.h"
#include "compare/uNoiseCalibration.h"
#include "compare/uNoiseFilter.h"
#include "model/uErrors.h"
#include "model/uUtil.h"
#include "platform/uPlatform.h"

namespace hx {

// Prints the proposals before it decides on applying them, so they are seen even when --apply is
// then refused. The ignore list is written last, and only with --apply, at least one proposal and
// no objection from CalibrationApplyProblem.
int RunCalibrate(const TCliOptions& options, TCliOutput& output) {
  // Comes before the reading and comparing, so that Ctrl+C is already noted for the lambda that
  // CalibrateNoise is given.
  InstallInterruptHandler();
  TNoiseCalibration calibration;
  const std::string listPath = IgnoreListPath();
  try {
    const TSnapshotPair pair = ReadSnapshotPair(options.Paths[0], options.Paths[1]);
    if (const std::string problem = CalibrationPairProblem(*pair.Older, *pair.Newer); !problem.empty()) {
      output.Err("halvexa-cli: " + Printable(problem) + "\n");
      return kExitFailed;
    }
    // Built from the same list that --apply adds to, so the patterns already there are taken into
    // account.
    const TNoiseFilter filter(listPath);
    calibration = CalibrateNoise(pair.Older->FilePath, pair.Newer->FilePath, filter,
                                 {System().Environment("USERPROFILE")}, [] { return InterruptRequested(); });
  } catch (const Exception&) {
    // current_exception has to be called inside the handler; EndOnWorkError rethrows it to tell a
    // cancel from a failure.
    return EndOnWorkError(std::current_exception(), output, "The snapshots could not be compared.", kExitFailed);
  }
  std::string lines;
  for (const TNoiseProposal& proposal : calibration.Proposals) lines += Printable(NoiseProposalText(proposal)) + "\n";
  // Stdout gets the patterns alone, so that it can be redirected; the summary, hints and errors go
  // to stderr.
  output.Out(lines);
  output.Err(NoiseCalibrationSummary(calibration));
  if (!options.Apply) {
    if (!calibration.Proposals.empty()) output.Err("--apply adds them to your ignore list, " + listPath + "\n");
    return kExitDone;
  }
  // Nothing to add counts as success, and ApplyNoiseProposals is not called.
  if (calibration.Proposals.empty()) return kExitDone;
  if (const std::string problem = CalibrationApplyProblem(calibration); !problem.empty()) {
    output.Err("halvexa-cli: " + problem + "\n");
    return kExitFailed;
  }
  try {
    ApplyNoiseProposals(listPath, calibration.Proposals);
  } catch (const Exception& e) {
    output.Err("halvexa-cli: " + e.Message() + "\n");
    return kExitFailed;
  }
  output.Err(Format("Added %lld %s to your ignore list, ", static_cast<long long>(calibration.Proposals.size()),
                    calibration.Proposals.size() == 1 ? "pattern" : "patterns") +
             listPath + "\nThe next comparison hides what they cover; edit or delete lines there to change that.\n");
  return kExitDone;
}

}  // namespace hx
