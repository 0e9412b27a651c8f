#pragma once
// What the Take snapshot window's tests and gallery put around it: the machine's facts with the
// profile folders, the accounts, the drives and the clock fixed where a test asks, and a
// capture that does what the test says when it says it, in place of the engine.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "capture/window/uTakeSnapshot.h"
#include "tests/support/uForwardingSystem.h"

namespace hx::test {

class TTakeSystemFacts : public TForwardingSystemFacts {
public:
  // Forwards to the facts in place now (the real ones).
  TTakeSystemFacts();

  // LOCALAPPDATA and USERPROFILE; empty passes the real ones on.
  std::string LocalAppData;
  std::string UserProfile;
  std::optional<std::string> ProcessUser;
  std::optional<std::string> SessionUser;
  // Drive roots ("C:\") with their GetDriveTypeW answers, in place of the machine's when set.
  std::optional<std::map<std::string, uint32_t>> Drives;
  // The clock, when set; read by the worker too, so it is atomic.
  std::atomic<bool> FixedClock{false};
  std::atomic<uint64_t> Ticks{0};

  std::string Environment(std::string_view name) override;
  std::string ProcessUserName() override;
  std::string SessionUserName() override;
  uint32_t LogicalDrives() override;
  uint32_t DriveType(std::string_view root) override;
  uint64_t TickCount() override;
};

// A capture told step by step what to report and how to end. While it waits it looks at the
// cancel query as the scanners do, except in the phase "Finalizing", where the engine no longer
// can stop. Commands come from the test's thread; the capture runs on the window's worker.
class TScriptedCapture {
public:
  TfrmTakeSnapshot::TCaptureWork Work();

  void Report(const std::string& APhase, int64_t ACount);
  // Ends the capture with this meta (FilePath becomes the target unless set).
  void Finish(const TSnapshotMeta& AMeta);
  void Fail(const std::string& AMessage);
  // Ends a capture that still waits as a cancelled one, whatever its phase.
  void Abandon();
  // While held, the capture does not look at the cancel query: a test sees the window between
  // a stop request and its end.
  void HoldCancel(bool AHold);

  // What the window gave the last capture.
  bool Started() const;
  int Runs() const;
  std::string Name() const;
  std::string Target() const;
  TSnapshotScope Scope() const;

private:
  struct TCommand {
    enum { Report, Finish, Fail } Kind;
    std::string Text;
    int64_t Count = 0;
    TSnapshotMeta Meta;
  };
  void Push(TCommand ACommand);

  mutable std::mutex FLock;
  std::condition_variable FWake;
  std::deque<TCommand> FCommands;
  bool FAbandoned = false;
  bool FStarted = false;
  bool FHoldCancel = false;
  int FRuns = 0;
  std::string FName;
  std::string FTarget;
  TSnapshotScope FScope;
};

}  // namespace hx::test
