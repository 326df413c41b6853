// One whole dynamite against the console simulator: the real poller on Timer1 and the real
// countdown on Dynamit1 and Dynamit2, on this thread's message loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console_link.h"
#include "console/poller.h"
#include "console/win_timer.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/timer_window.h"
#include "tests/support/tolerances.h"

namespace boom {
namespace {

enum TimerId : UINT_PTR { kTimer1 = 1, kDynamit1, kDynamit2 };

struct Announcement {
  std::int64_t afterArmingMs;
  const char* command;
};

constexpr Announcement kExpected[] = {
    {10000, "say_team ^320 sec to Explosion ^7North Gate."},
    {20000, "say_team ^310 sec to Explosion ^7North Gate."},
    {25000, "say_team ^35 sec to Explosion ^7North Gate."},
    {26000, "say_team ^34 sec to Explosion ^7North Gate."},
    {27000, "say_team ^33 sec to Explosion ^7North Gate."},
    {28000, "say_team ^32 sec to Explosion ^7North Gate."},
    {29000, "say_team ^31 sec to Explosion ^7North Gate."},
};

TEST(Countdown, OneDynamiteIsAnnouncedInTheConsoleAtItsSevenSeconds) {
  // The game prints on its own, between the messages it handles: a print sent in a message could
  // fall between a poll's copy and clear and be lost, as the game's own could in that moment.
  testing::ConsoleSim sim(
      {"--script", testing::WriteSimScript({{1500, "Planted at the North Gate.\\n"}})});
  ASSERT_TRUE(sim.Ready());

  testing::TimerWindow window;
  WinTimer timer1(window.Handle(), kTimer1, kPollPeriodMs);
  WinTimer dynamit1(window.Handle(), kDynamit1, kCountdownPeriodMs);
  WinTimer dynamit2(window.Handle(), kDynamit2, kCountdownPeriodMs);
  ConsoleSink sink;
  TemplateList fields;
  Tracker tracker(dynamit1, dynamit2, sink, fields);
  Poller poller;

  std::int64_t armedMs = -1;
  window.Bind(timer1, [&] {
    Timer1Timer(poller, tracker);
    if (armedMs < 0 && dynamit1.Running()) {
      armedMs = MonotonicMs();
    }
  });
  window.Bind(dynamit1, [&] { tracker.Dynamit1Timer(); });
  window.Bind(dynamit2, [&] { tracker.Dynamit2Timer(); });
  timer1.Start();

  ASSERT_TRUE(sim.WaitForCount("copy", 2, 3000));
  ASSERT_TRUE(sim.EventsOf("print").empty()) << "started too late to see the plant come";
  ASSERT_TRUE(testing::PumpUntil([&] { return armedMs >= 0; }, 5000))
      << "plant not seen at " << MonotonicMs() << "\n"
      << sim.Describe();
  EXPECT_EQ(tracker.Slot1.Place, "North Gate.");
  EXPECT_FALSE(dynamit2.Running());

  ASSERT_TRUE(sim.WaitForCount("exec", std::size(kExpected), 29000 + 3000));
  testing::PumpMessagesUntil(armedMs + 31500);  // the tick at 31 s stops the countdown
  EXPECT_FALSE(dynamit1.Running());
  EXPECT_EQ(tracker.Slot1.Ticks, 31);
  timer1.Stop();

  const std::vector<testing::LogEvent> execs = sim.EventsOf("exec");
  ASSERT_EQ(execs.size(), std::size(kExpected));
  for (std::size_t i = 0; i < execs.size(); ++i) {
    EXPECT_EQ(execs[i].text, kExpected[i].command);
    EXPECT_NEAR(static_cast<double>(execs[i].ms - armedMs),
                static_cast<double>(kExpected[i].afterArmingMs), testing::kAnnouncedOffArmingMs)
        << execs[i].text;
  }
}

}  // namespace
}  // namespace boom
