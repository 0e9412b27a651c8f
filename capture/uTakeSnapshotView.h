#pragma once
// What the Take snapshot window shows and decides around a capture: the name it records under,
// the ready text with the note about a different account, the status line of each phase, the
// elapsed time, the one second before Stop counts, the counts of a finished snapshot, and the
// callbacks through which the engine on the worker thread talks to the window's work context.
// Kept apart from the window so that they are tested without one.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/uModels.h"
#include "work/uWorker.h"

namespace hx {

inline constexpr const char* kTakeReadyStatus = "Ready. Click Start to record this PC.";
inline constexpr const char* kTakePreparingStatus = "Preparing snapshot...";
inline constexpr const char* kTakeStoppingStatus = "Stopping...";
inline constexpr const char* kTakeCancelledStatus = "Scan cancelled.";
inline constexpr const char* kTakeFailedStatus = "Scan failed.";
inline constexpr const char* kTakeCompleteStatus = "Snapshot complete. Click Close to return to the snapshot list.";
inline constexpr const char* kTakeNoFolder = "Choose an output folder for the snapshot.";
inline constexpr const char* kTakeNothingSelected = "Select at least one registry root, drive or application category.";
inline constexpr const char* kTakeFolderFailed = "The snapshot folder could not be prepared.";
inline constexpr const char* kTakeCaptureFailed = "The snapshot could not be completed.";

// The name edit's text without surrounding blanks, or "Snapshot" when nothing is left.
std::string EffectiveSnapshotName(std::string_view AEditText);

// The ready text; when the process runs as another account than the signed-in user (both known,
// compared ignoring case), the note that says whose HKEY_CURRENT_USER and folder are recorded.
std::string TakeReadyStatus(const std::string& AProcessUser, const std::string& ASessionUser);

// The status line while a capture runs, from the phase the engine last reported and its count.
std::string TakeRunningStatus(const std::string& APhase, int64_t ACount, bool AStopRequested);

// "Elapsed: 1.5 s" from milliseconds, with the user's decimal separator.
std::string TakeElapsedText(uint64_t AMilliseconds);

// A Stop within the first second after Start is taken for a second click on Start and ignored.
inline constexpr uint64_t kTakeStopGuardMs = 1000;
bool TakeStopCounts(uint64_t AStartedAt, uint64_t ANow);

// The five statistics lines of a finished snapshot.
struct TTakeStats {
  std::string Registry;
  std::string Files;
  std::string Apps;
  std::string Warnings;
  std::string Elapsed;
};
TTakeStats TakeStatsOf(const TSnapshotMeta& AMeta);
// Before a capture and after one that did not finish.
TTakeStats TakeEmptyStats();

// The engine's progress into the context: the phase as status with its count, and stopping
// disallowed while the phase is "Finalizing" (the indexes are built and the file is moved into
// place). The cancel query is the context's Cancelled.
TSnapshotProgressProc TakeProgressInto(TWorkContext& AContext);
TSnapshotCancelFunc TakeCancelFrom(TWorkContext& AContext);

}  // namespace hx
