/*
 * Tests the progress window and the worker thread behind it in two ways. The RunWork tests go
 * through the real modal loop: a timer object acts on the window from inside it, while the work on
 * the other thread waits on atomic flags, so the order of events is fixed instead of left to
 * timing. The WorkWindowTicks tests never show the window; they set the clock and the context by
 * hand and call Tick themselves. Together they pin down when a job counts as finished, stopped or
 * failed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/uWorkWindow.h"
#include "gui/uApplication.h"
#include "model/uErrors.h"
#include "gui/uGuiTypes.h"
#include "platform/memory/uMemSystem.h"
#include "platform/uPlatform.h"

namespace hx {
namespace {

using namespace std::chrono_literals;

// Waits on the worker for a condition the test sets from the window's thread.
void WaitUntil(const std::function<bool()>& condition) {
  while (!condition()) std::this_thread::sleep_for(2ms);
}

// Acts on the progress window from inside its modal loop: a timer that fires once the window
// is the active one and runs the actions, one per tick, so that the modal loop handles what an
// action started before the next one looks. RunWork itself gives no other way in.
class TWhileShown {
public:
  using TAction = std::function<void(TfrmWork&)>;
  // Construct it before calling RunWork, which blocks until the window has closed. The list needs
  // at least one action, because Fire takes the next one without checking.
  explicit TWhileShown(std::initializer_list<TAction> actions) : FActions(actions) {
    FTimer.SetInterval(20);
    FTimer.OnTimer = [this] { Fire(); };
    FTimer.SetEnabled(true);
  }
  // True once the last action has been started. Tests check it after RunWork, since expectations
  // inside an action that never ran would go unnoticed.
  bool Ran() const { return FNext == FActions.size(); }

private:
  void Fire() {
    const auto& forms = gui::Application().Forms();
    auto* form = forms.empty() ? nullptr : dynamic_cast<TfrmWork*>(forms.front());
    // The tick passes without using up an action, and the timer tries again 20 ms later.
    if (!form || !form->Visible() || !form->Modal()) return;
    // The index moves on and the timer stops before the action runs, so a tick that arrives while
    // an action is handling messages cannot start the same action twice.
    const TAction action = FActions[FNext++];
    if (FNext == FActions.size()) FTimer.SetEnabled(false);
    action(*form);
  }

  gui::TTimer FTimer;
  std::vector<TAction> FActions;
  std::size_t FNext = 0;
};

// Only visible windows count; a work window that exists but is hidden does not.
bool AnyWorkWindowShown() {
  for (gui::TForm* form : gui::Application().Forms())
    if (dynamic_cast<TfrmWork*>(form) && form->Visible()) return true;
  return false;
}

TEST(RunWork, WorkThatEndsBeforeTheFirstTickCompletes) {
  const auto start = std::chrono::steady_clock::now();
  bool ran = false;
  EXPECT_TRUE(RunWork(nullptr, "Comparing snapshots", [&](TWorkContext&) { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(AnyWorkWindowShown());
  // The window waits for its first tick before it closes, but not much longer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(RunWork, EscapePressesCancelAndTheOutcomeIsStopped) {
  // A plain int is enough, since only the window's thread touches it; the flag below is atomic
  // because the worker polls it.
  int clicks = 0;
  std::atomic<bool> looked{false};
  TWhileShown escape({[&](TfrmWork& form) {
                        EXPECT_EQ(form.Caption(), "Searching the registry");
                        // The original handler is wrapped, not replaced: the click is counted and
                        // then passed on, so the cancel request still reaches the context.
                        gui::TNotifyEvent click = form.CancelButton().OnClick;
                        form.CancelButton().OnClick = [&clicks, click] {
                          ++clicks;
                          click();
                        };
                        // Posted, not sent: Escape becomes a click only when the modal loop
                        // fetches the message, and a sent message would go straight to the window
                        // procedure.
                        HWND target = ::GetFocus() ? ::GetFocus() : form.Handle();
                        ::PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0);
                      },
                      [&](TfrmWork& form) {
                        EXPECT_EQ(clicks, 1);
                        EXPECT_TRUE(form.Visible());
                        looked = true;
                      }});
  // Returns normally once it sees the request, as a careful work procedure does; the second
  // look at the window must come before it ends.
  EXPECT_FALSE(RunWork(nullptr, "Searching the registry", [&](TWorkContext& context) {
    WaitUntil([&] { return context.Cancelled() && looked.load(); });
  }));
  EXPECT_TRUE(escape.Ran());
}

TEST(RunWork, CancelRaisedAsScanCanceledIsStoppedNotAnError) {
  // Starts as true so that the last check passes only if RunWork really returned false.
  bool outcome = true;
  EXPECT_NO_THROW(outcome = RunWork(nullptr, "Work", [](TWorkContext&) { throw EScanCanceled("Scan cancelled."); }));
  EXPECT_FALSE(outcome);
}

TEST(RunWork, AnErrorOfTheWorkIsRaisedAfterTheWindowClosed) {
  struct TCase {
    std::function<void()> Raise;
    const char* Message;
  };
  // An Exception keeps its own message. Anything else thrown, here an int, becomes a general
  // message, still raised as an Exception.
  const TCase cases[] = {
      {[] { throw Exception("The snapshot file is damaged."); }, "The snapshot file is damaged."},
      {[] { throw 42; }, "The operation failed."},
  };
  for (const TCase& c : cases) {
    try {
      RunWork(nullptr, "Work", [&](TWorkContext&) { c.Raise(); });
      // Reached only when RunWork returned normally, which is the failure here.
      ADD_FAILURE() << "no exception for " << c.Message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
      EXPECT_FALSE(AnyWorkWindowShown());
    }
  }
}

// A cancel or close that comes once the work can no longer stop (its last phase, or after it
// returned) must not report a finished job as stopped: the caller would throw the result away.
TEST(RunWork, ARequestTheWorkNeverSawLeavesTheJobFinished) {
  std::atomic<bool> returned{false};
  TWhileShown cancel({[&](TfrmWork& form) {
    // Blocks the window's thread until the work is over. No tick can run meanwhile, so the window
    // has not yet noticed the end and its Cancel button still works.
    WaitUntil([&] { return returned.load(); });
    ASSERT_TRUE(form.CancelButton().Enabled());
    form.CancelButton().Click();
    EXPECT_FALSE(form.CancelButton().Enabled());
  }});
  EXPECT_TRUE(RunWork(nullptr, "Work", [&](TWorkContext&) { returned = true; }));
  EXPECT_TRUE(cancel.Ran());

  std::atomic<bool> asked{false};
  TWhileShown altF4({[&](TfrmWork& form) {
    ::SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(form.Visible());
    // Set last, so that the work cannot end, and the window cannot close, before the check above.
    asked = true;
  }});
  EXPECT_TRUE(RunWork(nullptr, "Work", [&](TWorkContext& context) {
    context.SetCanCancel(false);  // the last phase: the file is being moved into place
    WaitUntil([&] { return asked.load(); });
  }));
  EXPECT_TRUE(altF4.Ran());
}

TEST(RunWork, AltF4DuringWorkAsksToStopAndKeepsTheWindow) {
  std::atomic<bool> release{false};
  // The lParam is a repeat count of 1 with bit 29 set, which tells Windows that Alt is held down;
  // that makes F4 a request to close.
  TWhileShown altF4({[](TfrmWork& form) { ::PostMessageW(form.Handle(), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29)); },
                     [&](TfrmWork& form) {
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.ModalResult(), gui::mrNone);
    // Called by hand to update the label and the button now rather than at the next timer tick.
    form.Tick();
    // The first 11 characters are the whole of \"Stopping...\"; the elapsed time follows on the
    // next line and is not fixed here.
    EXPECT_EQ(form.StatusLabel().Caption().substr(0, 11), "Stopping...");
    EXPECT_FALSE(form.CancelButton().Enabled());
    release = true;
  }});
  EXPECT_FALSE(RunWork(nullptr, "Work", [&](TWorkContext& context) {
    WaitUntil([&] { return release.load(); });
    // Here the work does look at the request, so RunWork reports false; in the test before, the
    // work never looked and the result was true.
    EXPECT_TRUE(context.Cancelled());
  }));
  EXPECT_TRUE(altF4.Ran());
}

// The window polled by hand, never shown: the ticks and separators come from fixed facts.
class WorkWindowTicks : public testing::Test {
protected:
  // The order of the members matters: Override points to Facts, and the worker may read Release as
  // soon as Thread is constructed, so both are declared before what uses them.
  WorkWindowTicks()
      : Override(nullptr, nullptr, &Facts),
        Thread([this](TWorkContext&) { WaitUntil([this] { return Release.load(); }); }, Context) {}
  // Ends the worker's polling loop before the members are destroyed; a test that never sets the
  // flag would otherwise leave the worker waiting for good.
  ~WorkWindowTicks() override { Release = true; }

  // Made on first use, so that a test can set the clock in Facts before the window notes its start
  // time. The timer is switched off at once, so the window changes only when a test calls Tick.
  TfrmWork& Window() {
    if (!Form) {
      Form = std::make_unique<TfrmWork>(nullptr, "Comparing snapshots", Context, Thread);
      Form->Timer().SetEnabled(false);
    }
    return *Form;
  }

  TMemSystemFacts Facts;
  TPlatformOverride Override;
  TWorkContext Context;
  std::atomic<bool> Release{false};
  TWorkerThread Thread;
  std::unique_ptr<TfrmWork> Form;
};

TEST_F(WorkWindowTicks, LayoutAtNinetySixDotsPerInch) {
  TfrmWork& form = Window();
  // The pixel positions below are unscaled and hold only at this PPI.
  if (form.PixelsPerInch() != 96) GTEST_SKIP() << "the screen is not at 96 PPI";
  EXPECT_EQ(form.ClientWidth(), 460);
  EXPECT_EQ(form.ClientHeight(), 132);
  EXPECT_EQ(form.StatusLabel().Caption(), "Working...");
  EXPECT_EQ(form.CancelButton().Left(), 344);
  EXPECT_EQ(form.CancelButton().Top(), 88);
  EXPECT_TRUE(form.CancelButton().Cancel());
  EXPECT_TRUE(form.Bar().Marquee());
  EXPECT_EQ(form.Timer().Interval(), 150u);
  EXPECT_TRUE(form.HelpKeyword().empty());
}

TEST_F(WorkWindowTicks, TwoLineStatusWithTheCount) {
  struct TCase {
    const char* Status;
    // -1 means that there is no count to show; 0 is a count and is shown.
    int64_t Count;
    const char* Thousand;
    uint64_t Ticks;
    const char* Shown;
  };
  // Time runs from tick 1000 and is rounded to whole seconds: 1400 is 0.4 s and shows 0, 2600 is
  // 1.6 s and shows 2, 62500 is 61.5 s and shows 62. An empty status falls back to \"Working...\",
  // and the digit separator is the one in Facts, so 1000 becomes 1.000 with a full stop.
  const TCase cases[] = {
      {"Scanning Registry", -1, ",", 1000, "Scanning Registry\r\nElapsed: 0 s"},
      {"Scanning files:", 0, ",", 1400, "Scanning files: 0\r\nElapsed: 0 s"},
      {"", 1234567, ",", 2600, "Working... 1,234,567\r\nElapsed: 2 s"},
      {"Comparing", 999, ".", 62500, "Comparing 999\r\nElapsed: 62 s"},
      {"Comparing", 1000, ".", 63600, "Comparing 1.000\r\nElapsed: 63 s"},
  };
  // Must come before Window(), which takes this as the start time.
  Facts.Ticks = 1000;
  TfrmWork& form = Window();
  for (const TCase& c : cases) {
    Facts.Thousand = c.Thousand;
    Facts.Ticks = c.Ticks;
    Context.SetStatus(c.Status, c.Count);
    form.Tick();
    EXPECT_EQ(form.StatusLabel().Caption(), c.Shown);
    EXPECT_TRUE(form.CancelButton().Enabled());
  }
}

TEST_F(WorkWindowTicks, APhaseThatMustNotBeStoppedDisablesCancel) {
  TfrmWork& form = Window();
  Context.SetStatus("Finalizing", -1);
  Context.SetCanCancel(false);
  form.Tick();
  EXPECT_FALSE(form.CancelButton().Enabled());
  EXPECT_EQ(form.StatusLabel().Caption(), "Finalizing\r\nElapsed: 0 s");

  // Once cancellation is requested, \"Stopping...\" replaces both the status and its count, so the
  // 12 must not appear.
  Context.SetStatus("Finalizing", 12);
  Context.RequestCancel();
  form.Tick();
  EXPECT_FALSE(form.CancelButton().Enabled());
  EXPECT_EQ(form.StatusLabel().Caption(), "Stopping...\r\nElapsed: 0 s");

  Context.SetCanCancel(true);
  form.Tick();
  EXPECT_FALSE(form.CancelButton().Enabled()) << "a cancelled context is never cancelled twice";
}

TEST_F(WorkWindowTicks, ClosingWaitsForTheWorkerAndTheFirstTickAfterItClosesWithOk) {
  TfrmWork& form = Window();
  bool canClose = true;
  // With the worker still running, the close is refused and turned into a cancel request.
  form.OnCloseQuery(canClose);
  EXPECT_FALSE(canClose);
  EXPECT_TRUE(Context.Cancelled());

  Release = true;
  // Makes sure that the thread has ended, not just that it was told to; otherwise the second query
  // could still be refused.
  Thread.WaitFor();
  // The first query left false here. The handler must leave true alone now, so it has to start as
  // true.
  canClose = true;
  form.OnCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  form.Tick();
  EXPECT_EQ(form.ModalResult(), gui::mrOk);
  EXPECT_FALSE(form.Timer().Enabled());
}

}  // namespace
}  // namespace hx
