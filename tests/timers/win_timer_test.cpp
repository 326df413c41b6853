#include "timers/win_timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/pump.h"
#include "tests/support/timer_window.h"
#include "tests/support/tolerances.h"

namespace boom {
namespace {

class WinTimerTest : public ::testing::Test {
 protected:
  WinTimerTest() {
    window.Bind(timer, [&] {
      ticks.push_back(MonotonicMs());
      if (onTick)
        onTick();
    });
  }
  ~WinTimerTest() override { timer.Stop(); }

  // Every delivered tick lies on its own due time startMs + n * periodMs (n = 1, 2, ...), within
  // kTickAfterDueTime of it.
  void ExpectOnDueTimes(std::int64_t startMs, std::int64_t periodMs = 100) {
    std::int64_t last = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      const std::int64_t n = (ticks[i] - startMs + testing::kTickAfterDueTime.earlyMs) / periodMs;
      EXPECT_GT(n, last) << "tick " << i << " at " << ticks[i] - startMs << " ms";
      EXPECT_LE(ticks[i] - (startMs + n * periodMs), testing::kTickAfterDueTime.lateMs)
          << "tick " << i << " at " << ticks[i] - startMs << " ms";
      last = n;
    }
  }

  testing::TimerWindow window;
  WinTimer timer{window.Handle(), 7, 100};
  std::vector<std::int64_t> ticks;
  std::function<void()> onTick;
};

TEST_F(WinTimerTest, TicksComeEveryPeriodWithoutDrift) {
  const std::int64_t start = MonotonicMs();
  timer.StartAt(start + 100);
  EXPECT_TRUE(timer.Running());
  testing::PumpMessagesUntil(start + 3050);
  timer.Stop();
  EXPECT_GE(ticks.size(), 28u);
  EXPECT_LE(ticks.size(), 30u);
  ExpectOnDueTimes(start);
  ASSERT_FALSE(ticks.empty());
  EXPECT_LE(ticks.back() - (start + 3000), testing::kTickAfterDueTime.lateMs);
}

TEST_F(WinTimerTest, StartingARunningTimerKeepsItsRhythm) {
  WinTimer slow(window.Handle(), 8, 200);
  window.Bind(slow, [&] { ticks.push_back(MonotonicMs()); });
  const std::int64_t start = MonotonicMs();
  slow.StartAt(start + 200);
  testing::PumpMessagesUntil(start + 300);
  slow.StartAt(MonotonicMs() + 200);  // a restart would move the next ticks to 500 and 700
  EXPECT_TRUE(slow.Running());
  testing::PumpMessagesUntil(start + 650);
  slow.Stop();
  ASSERT_EQ(ticks.size(), 3u);
  ExpectOnDueTimes(start, 200);
}

TEST_F(WinTimerTest, StoppingAStoppedTimerDoesNothing) {
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  timer.StartAt(MonotonicMs() + 100);
  timer.Stop();
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  testing::PumpMessagesFor(300);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(WinTimerTest, AStoppedTimerDeliversNoStaleTick) {
  timer.StartAt(MonotonicMs() + 100);
  Sleep(250);  // the WM_TIMER is due but not yet taken from the queue
  timer.Stop();
  EXPECT_FALSE(timer.OnWmTimer()) << "a WM_TIMER arriving after Stop";
  testing::PumpMessagesFor(300);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(WinTimerTest, RestartAfterStopCountsAFullPeriodFromTheRestart) {
  timer.StartAt(MonotonicMs() + 100);
  testing::PumpMessagesFor(230);
  timer.Stop();
  ticks.clear();
  testing::PumpMessagesFor(170);
  const std::int64_t restart = MonotonicMs();
  timer.StartAt(restart + 100);
  testing::PumpMessagesUntil(restart + 350);
  timer.Stop();
  ASSERT_EQ(ticks.size(), 3u);
  ExpectOnDueTimes(restart);
}

TEST_F(WinTimerTest, ALateTickIsNotMadeUpByABurst) {
  const std::int64_t start = MonotonicMs();
  bool stalled = false;
  onTick = [&] {
    if (!stalled) {
      stalled = true;
      Sleep(330);  // ticks 2, 3 and 4 fall due meanwhile
    }
  };
  timer.StartAt(start + 100);
  testing::PumpMessagesUntil(start + 750);
  timer.Stop();
  // Tick 1 at 100, one delivery for the overdue ticks at about 430, then 500, 600, 700.
  ASSERT_EQ(ticks.size(), 5u);
  EXPECT_GE(ticks[1] - start, 430 - testing::kTickAfterDueTime.earlyMs);
  EXPECT_LE(ticks[1] - start, 430 + testing::kTickAfterDueTime.lateMs);
  ticks.erase(ticks.begin() + 1);
  ExpectOnDueTimes(start);
  EXPECT_GE(ticks[1] - start, 500 - testing::kTickAfterDueTime.earlyMs)
      << "the rhythm goes on from the start";
}

TEST_F(WinTimerTest, ARunStartedInThePastTicksOnItsOwnDueTimes) {
  // The tracker starts a countdown at the moment of its decision; carried out a little later,
  // the timer still keeps to that moment's rhythm.
  const std::int64_t start = MonotonicMs() - 40;
  timer.StartAt(start + 100);
  testing::PumpMessagesUntil(start + 350);
  timer.Stop();
  ASSERT_EQ(ticks.size(), 3u);
  ExpectOnDueTimes(start);
}

// The poll's timer: a plain period, started once, never rescheduled.
TEST(PlainTimer, TicksEveryPeriodUntilStoppedAndAStartWhileRunningChangesNothing) {
  testing::TimerWindow window;
  PlainTimer timer(window.Handle(), 9, 100);
  std::vector<std::int64_t> ticks;
  window.Bind(timer, [&] { ticks.push_back(MonotonicMs()); });
  const std::int64_t start = MonotonicMs();
  timer.Start();
  EXPECT_TRUE(timer.Running());
  testing::PumpMessagesUntil(start + 250);
  timer.Start();  // keeps its rhythm: a restart would delay the next tick to 350
  testing::PumpMessagesUntil(start + 1050);
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  const std::size_t count = ticks.size();
  // Ten periods; a loaded machine may lose one or two to coalescing, never gain one.
  EXPECT_GE(count, 8u);
  EXPECT_LE(count, 10u);
  ASSERT_GE(count, 3u);
  EXPECT_LT(ticks[2] - start, 300 + testing::kTickAfterDueTime.lateMs)
      << "the start while running moved the rhythm";
  testing::PumpMessagesFor(300);
  EXPECT_EQ(ticks.size(), count) << "a stopped timer ticked";
  EXPECT_FALSE(timer.OnWmTimer()) << "a WM_TIMER on its way after Stop";
}

// The send pacer's timer: due once, never early.
class OneShotTimerTest : public ::testing::Test {
 protected:
  OneShotTimerTest() {
    window.Bind(timer, [&] { fired.push_back(MonotonicMs()); });
  }
  testing::TimerWindow window;
  OneShotTimer timer{window.Handle(), 10};
  std::vector<std::int64_t> fired;
};

TEST_F(OneShotTimerTest, IsDueOnceNeverBeforeItsTime) {
  const std::int64_t due = MonotonicMs() + 237;
  timer.StartAt(due);
  EXPECT_TRUE(timer.Running());
  testing::PumpMessagesUntil(due + 400);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_GE(fired[0], due);
  EXPECT_LE(fired[0] - due, testing::kTickAfterDueTime.lateMs);
  EXPECT_FALSE(timer.Running());
}

TEST_F(OneShotTimerTest, AnotherDueTimeReplacesTheFirstAndStopCancels) {
  const std::int64_t now = MonotonicMs();
  timer.StartAt(now + 100);
  timer.StartAt(now + 300);
  testing::PumpMessagesUntil(now + 200);
  EXPECT_TRUE(fired.empty());
  testing::PumpMessagesUntil(now + 500);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_GE(fired[0], now + 300);
  timer.StartAt(MonotonicMs() + 100);
  timer.Stop();
  testing::PumpMessagesFor(300);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(OneShotTimerTest, ADueTimeAlreadyPastFiresAtOnce) {
  const std::int64_t now = MonotonicMs();
  timer.StartAt(now - 50);
  testing::PumpMessagesUntil(now + 200);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_LE(fired[0] - now, testing::kTickAfterDueTime.lateMs);
}

}  // namespace
}  // namespace boom
