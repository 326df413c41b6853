// One whole dynamite against the console simulator, through the console link's own parts on this
// thread's message loop: the poll on a PlainTimer, the clipboard read on its thread, the tracker,
// the countdown on WinTimers and the commands typed on the typing thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console_sender.h"
#include "console/poller.h"
#include "tests/support/announcements.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/timer_window.h"
#include "tests/support/tolerances.h"
#include "timers/win_timer.h"
#include "tracker/tracker.h"

namespace boom {
namespace {

enum WindowTimerId : UINT_PTR { kTimer1 = 1, kDynamit1, kDynamit2 };
constexpr UINT kMsgEvents = WM_APP + 3;

TEST(Countdown, OneDynamiteIsAnnouncedInTheConsoleAtItsSevenSeconds) {
  // The game prints on its own, between the messages it handles: a print sent in a message could
  // fall between a poll's copy and clear and be lost, as the game's own could in that moment.
  testing::ConsoleSim sim(
      {"--script", testing::WriteSimScript({{1500, "Planted at the North Gate.\\n"}})});
  ASSERT_TRUE(sim.Ready());

  testing::TimerWindow window;
  PlainTimer timer1(window.Handle(), kTimer1, kPollPeriodMs);
  WinTimer dynamit1(window.Handle(), kDynamit1, kCountdownPeriodMs);
  WinTimer dynamit2(window.Handle(), kDynamit2, kCountdownPeriodMs);
  ConsoleSender sender;
  ClipboardReader reader(window.Handle(), kMsgEvents);
  Tracker tracker;
  // One dynamite needs no pacing: only the countdowns' timers are carried out.
  const auto carry = [&](const Effects& effects) {
    for (const Effect& effect : effects) {
      if (const auto* type = std::get_if<TypeCommand>(&effect)) {
        sender.Send(*type);
      } else if (const auto* start = std::get_if<StartTimer>(&effect)) {
        ASSERT_NE(start->timer, TimerId::kPacer);
        (start->timer == TimerId::kDynamit1 ? dynamit1 : dynamit2)
            .Start(start->firstDueMs - kCountdownPeriodMs);
      } else {
        ASSERT_NE(std::get<StopTimer>(effect).timer, TimerId::kPacer);
        (std::get<StopTimer>(effect).timer == TimerId::kDynamit1 ? dynamit1 : dynamit2).Stop();
      }
    }
  };

  std::int64_t armedMs = -1;
  window.Bind(timer1, [&] { Timer1Timer(reader); });
  window.OnMessage(kMsgEvents, [&](WPARAM, LPARAM lParam) {
    const std::unique_ptr<ReadText> read = ClipboardReader::Received(lParam);
    carry(tracker.Memo2Change(std::min(read->seenMs, MonotonicMs()), std::move(read->events)));
    if (armedMs < 0 && dynamit1.Running()) {
      armedMs = MonotonicMs();
    }
  });
  window.Bind(dynamit1, [&] { carry(tracker.Dynamit1Timer(MonotonicMs())); });
  window.Bind(dynamit2, [&] { carry(tracker.Dynamit2Timer(MonotonicMs())); });
  timer1.Start();

  ASSERT_TRUE(sim.WaitForCount("copy", 2, 3000));
  ASSERT_TRUE(sim.EventsOf("print").empty()) << "started too late to see the plant come";
  ASSERT_TRUE(testing::PumpUntil([&] { return armedMs >= 0; }, 5000))
      << "plant not seen at " << MonotonicMs() << "\n"
      << sim.Describe();
  EXPECT_EQ(tracker.Slot1.Place, "North Gate.");
  EXPECT_FALSE(dynamit2.Running());

  const std::vector<testing::Expected> expected =
      testing::Countdown(testing::kDefaultTexts, "North Gate.", testing::kLastAnnouncementMs);
  ASSERT_TRUE(sim.WaitForCount("exec", expected.size(), 29000 + 3000));
  testing::PumpMessagesUntil(armedMs + 31500);  // the tick at 31 s stops the countdown
  EXPECT_FALSE(dynamit1.Running());
  EXPECT_EQ(tracker.Slot1.Ticks, 31);
  timer1.Stop();

  const std::vector<testing::LogEvent> execs = sim.EventsOf("exec");
  ASSERT_EQ(execs.size(), expected.size());
  for (std::size_t i = 0; i < execs.size(); ++i) {
    EXPECT_EQ(execs[i].text, expected[i].command);
    EXPECT_NEAR(static_cast<double>(execs[i].ms - armedMs),
                static_cast<double>(expected[i].afterMs), testing::kAnnouncedOffArmingMs)
        << execs[i].text;
  }
  EXPECT_EQ(sender.Dropped(), 0);
}

}  // namespace
}  // namespace boom
