/*
 * Turns the state of a capture into the texts the window shows and connects the engine's callbacks
 * to a work context. The functions keep no state of their own. The phase name is what links them:
 * the progress callback stores it in the context, and both the status line and the permission to
 * stop are derived from it, ignoring case.
 */
#include "capture/uTakeSnapshotView.h"

#include "model/uUtil.h"
#include "platform/uAsciiCase.h"
#include "platform/uTextCompare.h"
#include "platform/uUnicode.h"

namespace hx {
namespace {

// The formats use %lld, while int64_t is long rather than long long on some platforms, so each
// count is converted first.
long long Count(int64_t AValue) { return static_cast<long long>(AValue); }

}  // namespace

std::string EffectiveSnapshotName(std::string_view AEditText) {
  std::string name = TrimControl(AEditText);
  return name.empty() ? std::string("Snapshot") : name;
}

std::string TakeReadyStatus(const std::string& AProcessUser, const std::string& ASessionUser) {
  // An unknown name on either side gives the plain text, so that a failed lookup does not show up
  // as a different account.
  if (AProcessUser.empty() || ASessionUser.empty() ||
      CompareOrdinalIgnoreCase(Utf8ToUtf16(AProcessUser), Utf8ToUtf16(ASessionUser)) == 0)
    return kTakeReadyStatus;
  return Format(
      "Ready. Note: Halvexa is running as %s, not as the signed-in user %s, because a different account approved "
      "the administrator prompt. HKEY_CURRENT_USER and the default snapshot folder belong to %s.",
      AProcessUser.c_str(), ASessionUser.c_str(), AProcessUser.c_str());
}

std::string TakeRunningStatus(const std::string& APhase, int64_t ACount, bool AStopRequested) {
  const bool finalizing = SameTextAscii(APhase, "Finalizing");
  // A requested stop outweighs the phase. While finalizing, the text says that the file will still
  // be finished.
  if (AStopRequested) return finalizing ? "Stopping after the snapshot file is finished..." : kTakeStoppingStatus;
  if (SameTextAscii(APhase, "Registry")) return Format("Scanning Registry: %lld keys...", Count(ACount));
  if (SameTextAscii(APhase, "Files")) return Format("Scanning files: %lld items...", Count(ACount));
  if (SameTextAscii(APhase, "Applications")) return Format("Scanning applications: %lld items...", Count(ACount));
  if (finalizing) return "Finalizing snapshot (building indexes)...";
  if (SameTextAscii(APhase, "Done")) return "Finalizing snapshot...";
  // Reached by "Preparing" and by any phase name not listed above.
  return kTakePreparingStatus;
}

std::string TakeElapsedText(uint64_t AMilliseconds) {
  // Rounded to one decimal: 1540 ms becomes 1.5.
  return "Elapsed: " + FormatFixed(static_cast<double>(AMilliseconds) / 1000.0, 1) + " s";
}

// The first comparison keeps the unsigned subtraction from wrapping to a huge value. Started at
// 5000, a click at 5999 is ignored and one at 6000 counts.
bool TakeStopCounts(uint64_t AStartedAt, uint64_t ANow) { return ANow >= AStartedAt && ANow - AStartedAt >= kTakeStopGuardMs; }

TTakeStats TakeStatsOf(const TSnapshotMeta& AMeta) {
  TTakeStats stats;
  stats.Registry = Format("Registry: %lld keys, %lld values", Count(AMeta.RegKeyCount), Count(AMeta.RegValueCount));
  stats.Files = Format("Files: %lld folders, %lld files", Count(AMeta.FolderCount), Count(AMeta.FileCount));
  stats.Apps = Format("Applications: %lld programs, %lld services, %lld drivers", Count(AMeta.ProgramCount),
                      Count(AMeta.ServiceCount), Count(AMeta.DriverCount));
  stats.Warnings = Format("Warnings: %lld", Count(AMeta.WarningCount));
  // A negative time is shown as zero, since the cast would make it enormous.
  stats.Elapsed = TakeElapsedText(AMeta.ElapsedMs > 0 ? static_cast<uint64_t>(AMeta.ElapsedMs) : 0);
  return stats;
}

TTakeStats TakeEmptyStats() { return {"Registry: -", "Files: -", "Applications: -", "Warnings: -", "Elapsed: -"}; }

// The returned function holds a reference, so the context must outlive it; the same goes for
// TakeCancelFrom.
TSnapshotProgressProc TakeProgressInto(TWorkContext& AContext) {
  return [&AContext](const std::string& APhase, int64_t ACount) {
    AContext.SetCanCancel(!SameTextAscii(APhase, "Finalizing"));
    AContext.SetStatus(APhase, ACount);
  };
}

TSnapshotCancelFunc TakeCancelFrom(TWorkContext& AContext) {
  return [&AContext] { return AContext.Cancelled(); };
}

}  // namespace hx
