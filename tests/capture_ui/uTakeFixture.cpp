/*
 * Feeds the Take snapshot window with machine facts and a capture that a test controls. The facts
 * answer from the test's values where these are set and otherwise forward to the system facts they
 * were built on. The capture is a loop on the window's worker that takes commands from a queue
 * filled on the test's thread; FLock guards the queue, the flags and the recorded arguments.
 * Commands run in the order they were pushed, and one pushed before the capture starts waits for
 * it.
 */
#include "uTakeFixture.h"

#include <chrono>

#include "model/uErrors.h"
#include "platform/uAsciiCase.h"
#include "platform/uPlatform.h"

namespace hx::test {

// Build this before the override that installs it: System() is read here, and after the override
// it would be this object itself.
TTakeSystemFacts::TTakeSystemFacts() : TForwardingSystemFacts(System()) {}

std::string TTakeSystemFacts::Environment(std::string_view name) {
  if (!LocalAppData.empty() && SameTextAscii(name, "LOCALAPPDATA")) return LocalAppData;
  if (!UserProfile.empty() && SameTextAscii(name, "USERPROFILE")) return UserProfile;
  return TForwardingSystemFacts::Environment(name);
}

std::string TTakeSystemFacts::ProcessUserName() {
  return ProcessUser ? *ProcessUser : TForwardingSystemFacts::ProcessUserName();
}

std::string TTakeSystemFacts::SessionUserName() {
  return SessionUser ? *SessionUser : TForwardingSystemFacts::SessionUserName();
}

uint32_t TTakeSystemFacts::LogicalDrives() {
  if (!Drives) return TForwardingSystemFacts::LogicalDrives();
  uint32_t mask = 0;
  for (const auto& [root, type] : *Drives) mask |= 1u << (UpperAsciiChar(root.front()) - 'A');
  return mask;
}

// The root must match its key exactly, so "c:\" does not find "C:\" and is reported as having no
// root.
uint32_t TTakeSystemFacts::DriveType(std::string_view root) {
  if (!Drives) return TForwardingSystemFacts::DriveType(root);
  const auto found = Drives->find(std::string(root));
  return found == Drives->end() ? kDriveNoRootDir : found->second;
}

uint64_t TTakeSystemFacts::TickCount() {
  return FixedClock ? Ticks.load() : TForwardingSystemFacts::TickCount();
}

// The function keeps a pointer to this object, which must outlive any worker that runs it.
TfrmTakeSnapshot::TCaptureWork TScriptedCapture::Work() {
  return [this](const std::string& AName, const std::string& ATarget, const TSnapshotScope& AScope,
                const TSnapshotProgressProc& AProgress,
                const TSnapshotCancelFunc& ACancel) -> std::unique_ptr<TSnapshotMeta> {
    {
      // The arguments and the run count change under one lock, so a test that sees the count rise
      // reads the arguments of that run.
      std::lock_guard<std::mutex> hold(FLock);
      FStarted = true;
      ++FRuns;
      FName = AName;
      FTarget = ATarget;
      FScope = AScope;
    }
    AProgress("Preparing", 0);
    std::string phase = "Preparing";
    for (;;) {
      std::optional<TCommand> command;
      bool held = false;
      {
        std::unique_lock<std::mutex> hold(FLock);
        // The 10 ms limit lets the loop look at the cancel query even when no command comes.
        FWake.wait_for(hold, std::chrono::milliseconds(10), [this] { return FAbandoned || !FCommands.empty(); });
        if (FAbandoned) throw EScanCanceled("The snapshot was cancelled.");
        if (!FCommands.empty()) {
          command = std::move(FCommands.front());
          FCommands.pop_front();
        }
        // Copied under the lock, because ACancel and AProgress are called after it is released.
        held = FHoldCancel;
      }
      if (!command) {
        // Reached with an empty queue, so commands already waiting go ahead of a cancel.
        if (!held && !SameTextAscii(phase, "Finalizing") && ACancel()) throw EScanCanceled("The snapshot was cancelled.");
        continue;
      }
      switch (command->Kind) {
        case TCommand::Report:
          phase = command->Text;
          AProgress(phase, command->Count);
          break;
        case TCommand::Finish: {
          auto meta = std::make_unique<TSnapshotMeta>(command->Meta);
          // A path set by the test wins over the target, but the name is replaced by the one the
          // window gave.
          if (meta->FilePath.empty()) meta->FilePath = ATarget;
          meta->Name = AName;
          return meta;
        }
        case TCommand::Fail:
          throw Exception(command->Text);
      }
    }
  };
}

void TScriptedCapture::Push(TCommand ACommand) {
  {
    std::lock_guard<std::mutex> hold(FLock);
    FCommands.push_back(std::move(ACommand));
  }
  FWake.notify_all();
}

void TScriptedCapture::Report(const std::string& APhase, int64_t ACount) {
  Push({TCommand::Report, APhase, ACount, {}});
}

void TScriptedCapture::Finish(const TSnapshotMeta& AMeta) { Push({TCommand::Finish, {}, 0, AMeta}); }

void TScriptedCapture::Fail(const std::string& AMessage) { Push({TCommand::Fail, AMessage, 0, {}}); }

// The flag is not reset, so a later run of the same object ends at once too.
void TScriptedCapture::Abandon() {
  {
    std::lock_guard<std::mutex> hold(FLock);
    FAbandoned = true;
  }
  FWake.notify_all();
}

// No wake-up is needed: the loop reads the flag again within about 10 ms.
void TScriptedCapture::HoldCancel(bool AHold) {
  std::lock_guard<std::mutex> hold(FLock);
  FHoldCancel = AHold;
}

int TScriptedCapture::Runs() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FRuns;
}

bool TScriptedCapture::Started() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FStarted;
}

std::string TScriptedCapture::Name() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FName;
}

std::string TScriptedCapture::Target() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FTarget;
}

TSnapshotScope TScriptedCapture::Scope() const {
  std::lock_guard<std::mutex> hold(FLock);
  return FScope;
}

}  // namespace hx::test
