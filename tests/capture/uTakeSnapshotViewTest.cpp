// What the Take snapshot window shows and decides around a capture, without the window.
#include "capture/uTakeSnapshotView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

namespace hx {
namespace {

// White space is stripped at both ends and left alone inside, so "a  b" keeps its two spaces.
// "Snapshot" steps in when nothing is left after the trim, which covers a name made of blanks and
// line breaks as well as an empty one.
TEST(TakeSnapshotView, TheNameRecordedIsTheTrimmedEditOrSnapshot) {
  EXPECT_EQ(EffectiveSnapshotName("  Before install \t"), "Before install");
  EXPECT_EQ(EffectiveSnapshotName(""), "Snapshot");
  EXPECT_EQ(EffectiveSnapshotName(" \t\r\n"), "Snapshot");
  EXPECT_EQ(EffectiveSnapshotName("a  b"), "a  b");
}

// The note needs two known names that differ by more than case. An empty name on either side
// counts as unknown and gives the plain ready text, so no half-filled sentence reaches the window.
TEST(TakeSnapshotView, TheReadyTextNamesBothAccountsOnlyWhenTheyDiffer) {
  EXPECT_EQ(TakeReadyStatus("anna", "anna"), kTakeReadyStatus);
  EXPECT_EQ(TakeReadyStatus("Anna", "ANNA"), kTakeReadyStatus);
  // Not only ASCII letters: account names compare as the system compares them.
  EXPECT_EQ(TakeReadyStatus("Jösé", "JÖSÉ"), kTakeReadyStatus);
  EXPECT_EQ(TakeReadyStatus("", "anna"), kTakeReadyStatus);
  EXPECT_EQ(TakeReadyStatus("Administrator", ""), kTakeReadyStatus);
  EXPECT_EQ(TakeReadyStatus("Administrator", "anna"),
            "Ready. Note: Halvexa is running as Administrator, not as the signed-in user anna, because a different "
            "account approved the administrator prompt. HKEY_CURRENT_USER and the default snapshot folder belong to "
            "Administrator.");
}

// Phases match whatever their case, and an unknown or empty phase falls back to the preparing
// text. A stop request outranks the phase's own text, but during finalizing it gets wording of its
// own, because the file is still completed.
TEST(TakeSnapshotView, TheStatusOfEachPhase) {
  struct TCase {
    const char* Phase;
    int64_t Count;
    bool Stopping;
    const char* Expected;
  };
  // 9876543210 does not fit in 32 bits, so this row fails if the count is narrowed on its way into
  // the text.
  const std::vector<TCase> cases = {
      {"Registry", 12345, false, "Scanning Registry: 12345 keys..."},
      {"REGISTRY", 0, false, "Scanning Registry: 0 keys..."},
      {"Files", 9876543210, false, "Scanning files: 9876543210 items..."},
      {"Applications", 7, false, "Scanning applications: 7 items..."},
      {"finalizing", 100, false, "Finalizing snapshot (building indexes)..."},
      {"Done", 100, false, "Finalizing snapshot..."},
      {"Preparing", 0, false, "Preparing snapshot..."},
      {"", -1, false, "Preparing snapshot..."},
      {"Something else", 3, false, "Preparing snapshot..."},
      {"Registry", 5, true, "Stopping..."},
      {"Finalizing", 5, true, "Stopping after the snapshot file is finished..."},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TakeRunningStatus(c.Phase, c.Count, c.Stopping), c.Expected) << c.Phase << " " << c.Stopping;
}

// The limit is inclusive: 10999 - 10000 = 999 ms is too early, 1000 ms counts.
TEST(TakeSnapshotView, StopCountsFromOneSecondAfterStart) {
  EXPECT_FALSE(TakeStopCounts(10000, 10000));
  EXPECT_FALSE(TakeStopCounts(10000, 10500));
  EXPECT_FALSE(TakeStopCounts(10000, 10999));
  EXPECT_TRUE(TakeStopCounts(10000, 11000));
  EXPECT_TRUE(TakeStopCounts(10000, 12000));
}

TEST(TakeSnapshotView, ElapsedTimeAndTheCountsOfAFinishedSnapshot) {
  TMemSystemFacts facts;
  facts.Decimal = ",";
  // The decimal separator comes from the system facts, so the override must be in place before a
  // text is made. The facts are declared first and so outlive the override that points to them.
  TPlatformOverride platform(nullptr, nullptr, &facts);
  EXPECT_EQ(TakeElapsedText(0), "Elapsed: 0,0 s");
  // Tenths are rounded, not cut off: 1249 ms gives 1,2 and 61960 ms gives 62,0. Times past a
  // minute stay in seconds.
  EXPECT_EQ(TakeElapsedText(1249), "Elapsed: 1,2 s");
  EXPECT_EQ(TakeElapsedText(61960), "Elapsed: 62,0 s");

  TSnapshotMeta meta;
  meta.RegKeyCount = 120000;
  meta.RegValueCount = 300001;
  meta.FolderCount = 4;
  meta.FileCount = 5000000000;
  meta.ProgramCount = 3;
  meta.ServiceCount = 2;
  meta.DriverCount = 1;
  meta.WarningCount = 0;
  meta.ElapsedMs = 2500;
  const TTakeStats stats = TakeStatsOf(meta);
  EXPECT_EQ(stats.Registry, "Registry: 120000 keys, 300001 values");
  EXPECT_EQ(stats.Files, "Files: 4 folders, 5000000000 files");
  EXPECT_EQ(stats.Apps, "Applications: 3 programs, 2 services, 1 drivers");
  EXPECT_EQ(stats.Warnings, "Warnings: 0");
  EXPECT_EQ(stats.Elapsed, "Elapsed: 2,5 s");
  const TTakeStats empty = TakeEmptyStats();
  // Joined into one string, so a single comparison covers the five placeholders.
  EXPECT_EQ(empty.Registry + empty.Files + empty.Apps + empty.Warnings + empty.Elapsed,
            "Registry: -Files: -Applications: -Warnings: -Elapsed: -");
}

TEST(TakeSnapshotView, TheEngineReportsIntoTheContextAndStopIsBarredWhileFinalizing) {
  TWorkContext context;
  const TSnapshotProgressProc progress = TakeProgressInto(context);
  const TSnapshotCancelFunc cancel = TakeCancelFrom(context);
  std::string status;
  int64_t count = 0;

  progress("Registry", 42);
  context.GetStatus(status, count);
  EXPECT_EQ(status, "Registry");
  EXPECT_EQ(count, 42);
  EXPECT_TRUE(context.CanCancel());
  // The bar depends on the phase last reported, again whatever its case. The report of "Done"
  // lifts it.
  progress("FINALIZING", 50);
  EXPECT_FALSE(context.CanCancel());
  progress("Done", 50);
  EXPECT_TRUE(context.CanCancel());
  context.GetStatus(status, count);
  EXPECT_EQ(status, "Done");

  // The query follows the context live: the same function object answers false before the request
  // and true after it.
  EXPECT_FALSE(cancel());
  context.RequestCancel();
  EXPECT_TRUE(cancel());
  EXPECT_TRUE(context.CancelSeen());
}

}  // namespace
}  // namespace hx
