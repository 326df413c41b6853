// The window thread's wake-up timer, alone and under the tracker's countdown, in real time: it
// wakes once, close to the time asked for, and the countdown's rhythm, which the tracker keeps,
// holds through it without drift or burst. And the reading thread's wait on its grid.
#include "timers/win_timer.h"
#include "timers/monotonic_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <variant>
#include <vector>

#include "tests/support/pump.h"
#include "tests/support/timer_window.h"
#include "tests/support/tolerances.h"
#include "timers/grid_timer.h"
#include "tracker/tracker.h"

namespace boom {
namespace {

class WakeTimerTest : public ::testing::Test {
 protected:
  // Like the tracker, a wake that comes before its time (the timer wakes a little early to come
  // close to it) asks for the same time again; the one that does not is the due wake.
  WakeTimerTest() {
    window.Bind(timer, [&] {
      const std::int64_t now = MonotonicMs();
      ++wakes;
      if (now + kTickEarlyMs < dueMs) {
        timer.WakeAt(dueMs);
      } else {
        due.push_back(now);
      }
    });
  }
  void WakeAt(std::int64_t at) {
    dueMs = at;
    timer.WakeAt(at);
  }

  testing::TimerWindow window;
  WakeTimer timer{window.Handle(), 10};
  std::int64_t dueMs = 0;
  int wakes = 0;
  std::vector<std::int64_t> due;
};

TEST_F(WakeTimerTest, WakesOnceCloseToItsTimeAndNotBeforeTheSlack) {
  WakeAt(MonotonicMs() + 237);
  EXPECT_TRUE(timer.Pending());
  testing::PumpMessagesUntil(dueMs + 400);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_GE(due[0], dueMs - kTickEarlyMs);
  EXPECT_LE(due[0] - dueMs, testing::kTickAfterDueTime.lateMs);
  EXPECT_LE(wakes, 3) << "woken over and over before its time";
  EXPECT_FALSE(timer.Pending());
}

TEST_F(WakeTimerTest, AnotherTimeReplacesTheFirstAndStopCancels) {
  const std::int64_t now = MonotonicMs();
  WakeAt(now + 100);
  WakeAt(now + 300);
  testing::PumpMessagesUntil(now + 200);
  EXPECT_TRUE(due.empty());
  testing::PumpMessagesUntil(now + 500);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_GE(due[0], now + 300 - kTickEarlyMs);
  WakeAt(MonotonicMs() + 100);
  timer.Stop();
  EXPECT_FALSE(timer.Pending());
  timer.Stop();
  testing::PumpMessagesFor(300);
  EXPECT_EQ(due.size(), 1u);
}

TEST_F(WakeTimerTest, AStoppedTimerDeliversNoWakeThatWasOnItsWay) {
  WakeAt(MonotonicMs() + 20);
  Sleep(250);  // the WM_TIMER is due but not yet taken from the queue
  timer.Stop();
  EXPECT_FALSE(timer.OnWmTimer()) << "a WM_TIMER arriving after Stop";
  testing::PumpMessagesFor(300);
  EXPECT_EQ(wakes, 0);
}

TEST_F(WakeTimerTest, ATimeAlreadyPastWakesAtOnce) {
  const std::int64_t now = MonotonicMs();
  WakeAt(now - 50);
  testing::PumpMessagesUntil(now + 200);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_LE(due[0] - now, testing::kTickAfterDueTime.lateMs);
}

// The tracker's countdown on the wake-up timer, the tracker asking for each tick: every tick comes
// on its own due time from the plant, and a wake held up past two due times stands for both and is
// not made up by a burst.
TEST(CountdownOnWakeTimer, TicksKeepThePlantsRhythmThroughAStall) {
  testing::TimerWindow window;
  WakeTimer timer(window.Handle(), 11);
  Tracker tracker;
  const auto carry = [&](const Effects& effects) {
    for (const Effect& effect : effects) {
      if (const auto* start = std::get_if<StartTimer>(&effect)) {
        timer.WakeAt(start->dueMs);
      } else if (std::holds_alternative<StopTimer>(effect)) {
        timer.Stop();
      }
    }
  };
  struct Tick {
    std::int64_t atMs;
    std::int32_t ticks;
  };
  std::vector<Tick> ticks;
  window.Bind(timer, [&] {
    const std::int32_t before = tracker.Slot1.Ticks;
    carry(tracker.Dynamit1Timer(MonotonicMs()));
    if (tracker.Slot1.Ticks != before) {
      ticks.push_back({MonotonicMs(), tracker.Slot1.Ticks});
      if (tracker.Slot1.Ticks == 2) {
        Sleep(2300);  // ticks 3 and 4 fall due meanwhile
      }
    }
  });
  const std::int64_t plantMs = MonotonicMs();
  carry(tracker.Memo2Change(plantMs, {{{LineKind::kPlanted, PlaceText("Depot")}}}));
  testing::PumpMessagesUntil(plantMs + 6500);
  timer.Stop();

  // Ticks 1 and 2 on time, one wake for 3 and 4 at the stall's end, then 5 and 6 on time.
  ASSERT_EQ(ticks.size(), 5u);
  const std::int32_t counted[] = {1, 2, 4, 5, 6};
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i].ticks, counted[i]) << "tick " << i;
  }
  EXPECT_NEAR(static_cast<double>(ticks[2].atMs - plantMs), 4300.0,
              static_cast<double>(testing::kTickAfterDueTime.lateMs));
  for (const std::size_t i : {0u, 1u, 3u, 4u}) {
    const std::int64_t dueMs = plantMs + ticks[i].ticks * kCountdownPeriodMs;
    EXPECT_GE(ticks[i].atMs, dueMs - kTickEarlyMs) << "tick " << i;
    EXPECT_LE(ticks[i].atMs - dueMs, testing::kTickAfterDueTime.lateMs) << "tick " << i;
  }
}

// The reading thread's wait on its grid: the time asked for, not a system tick more, and no more
// than a moment once the event beside it is set.
TEST(GridTimer, WaitsItsTimeAndWakesAtOnceForTheEvent) {
  GridTimer grid;
  const HANDLE wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(wake, nullptr);
  for (int i = 0; i < 5; ++i) {
    const std::int64_t start = MonotonicMs();
    grid.Wait(10, wake);
    const std::int64_t waited = MonotonicMs() - start;
    EXPECT_GE(waited, 10 - kTickEarlyMs);
    EXPECT_LE(waited - 10, testing::kTickAfterDueTime.lateMs);
  }
  std::thread setter([wake] {
    Sleep(50);
    SetEvent(wake);
  });
  const std::int64_t start = MonotonicMs();
  grid.Wait(5'000, wake);
  const std::int64_t waited = MonotonicMs() - start;
  setter.join();
  EXPECT_LE(waited, 50 + testing::kTickAfterDueTime.lateMs) << "waited for the grid, not the event";
  EXPECT_GE(waited, 50 - kTickEarlyMs);
  // Woken by the event, the timer set for it does not end the next wait early.
  const std::int64_t again = MonotonicMs();
  grid.Wait(100, wake);
  EXPECT_GE(MonotonicMs() - again, 100 - kTickEarlyMs);
  CloseHandle(wake);
}

}  // namespace
}  // namespace boom
