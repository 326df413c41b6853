// One whole dynamite against the console simulator, through the shell's own parts on this
// thread's message loop: the reading thread, the tracker, the effect runner's countdown timers
// and the typing thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console_reader.h"
#include "console/system_code_page.h"
#include "runtime/effect_runner.h"
#include "tests/support/announcements.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/timer_window.h"
#include "tests/support/tolerances.h"
#include "timers/monotonic_clock.h"
#include "tracker/tracker.h"

namespace boom {

using runtime::EffectRunner;
namespace {

constexpr UINT_PTR kFirstTimerId = 1;
constexpr UINT kMsgRead = WM_APP + 3;

class Countdown : public ::testing::TestWithParam<Road> {};

TEST_P(Countdown, OneDynamiteIsAnnouncedInTheConsoleAtItsSevenSeconds) {
  testing::ConsoleSim sim(
      {"--script", testing::WriteSimScript({{1500, "Planted at the North Gate.\\n"}})});
  ASSERT_TRUE(sim.Ready());

  testing::TimerWindow window;
  EffectRunner runner(window.Handle(), kFirstTimerId);
  Tracker tracker;
  std::int64_t armedMs = -1;
  window.OnMessage(kMsgRead, [&](WPARAM, LPARAM lParam) {
    const std::unique_ptr<ReadText> read = ConsoleReader::Received(lParam);
    runner.Carry(tracker.Memo2Change(read->printedMs, std::move(read->events)));
    if (armedMs < 0 && runner.Pending(TimerId::kDynamit1)) {
      armedMs = read->printedMs;
    }
  });
  window.OnMessage(WM_TIMER, [&](WPARAM id, LPARAM) {
    if (const std::optional<TimerId> timer = runner.Woken(id)) {
      ASSERT_NE(*timer, TimerId::kPacer) << "one dynamite needs no pacing";
      runner.Carry(tracker.TimerDue(MonotonicMs(), *timer));
    }
  });
  ConsoleReader reader(window.Handle(), kMsgRead, BuildPhrases(ToSystemCodePage), GetParam());

  ASSERT_TRUE(testing::PumpUntil([&] { return armedMs >= 0; }, testing::kReplyWithinMs))
      << "plant not seen at " << MonotonicMs() << "\n"
      << sim.Describe();
  EXPECT_EQ(tracker.Slot1.Place, "North Gate.");
  EXPECT_FALSE(runner.Pending(TimerId::kDynamit2));

  const std::vector<testing::Expected> expected =
      testing::Countdown(testing::kDefaultTexts, "North Gate.", testing::kLastAnnouncementMs);
  ASSERT_TRUE(sim.WaitForCount("exec", expected.size(),
                               testing::kLastAnnouncementMs + testing::kReplyWithinMs));
  testing::PumpMessagesUntil(armedMs + 31500);  // the tick at 31 s stops the countdown
  EXPECT_FALSE(runner.Pending(TimerId::kDynamit1));
  EXPECT_EQ(tracker.Slot1.Ticks, 31);

  const std::vector<testing::LogEvent> execs = sim.EventsOf("exec");
  const std::optional<std::int64_t> printedMs = sim.WaitForPrint("Planted at the North Gate.", 0);
  ASSERT_TRUE(printedMs);
  EXPECT_NEAR(static_cast<double>(armedMs), static_cast<double>(*printedMs),
              testing::kPrintDatedWithinMs);
  ASSERT_EQ(execs.size(), expected.size());
  for (std::size_t i = 0; i < execs.size(); ++i) {
    EXPECT_EQ(execs[i].text, expected[i].command);
    EXPECT_NEAR(static_cast<double>(execs[i].ms - armedMs),
                static_cast<double>(expected[i].afterMs), testing::kAnnouncedOffArmingMs)
        << execs[i].text;
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, Countdown, ::testing::Values(Road::kInPlace, Road::kClipboard),
                         [](const auto& param) {
                           return std::string(
                               param.param == Road::kInPlace ? "InPlace" : "ThroughTheClipboard");
                         });

}  // namespace
}  // namespace boom
