// Boomcount.exe's start: with and without the game's console, and a start after another run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "timers/win_timer.h"
#include "tracker/templates.h"
#include "ui/layout.h"

namespace boom::e2e {
namespace {

using ::testing::ElementsAre;

constexpr char kLaunch[] = R"(echo "^3Boomcount ^7Launch")";

using Startup = EndToEnd;

TEST_F(Startup, WithTheConsoleOpenTheLaunchLineIsEnteredOnceBeforeTheFirstPoll) {
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr);
  // Enough polls that a second launch line, or one sent by a poll, would have come.
  ASSERT_TRUE(sim.WaitForCount("copy", 20, kStartTimeoutMs)) << sim.Describe();

  const std::vector<testing::LogEvent> execs = sim.EventsOf("exec");
  ASSERT_THAT(Execs(sim), ElementsAre(kLaunch)) << sim.Describe();
  EXPECT_LT(execs[0].ms, sim.EventsOf("copy").front().ms) << sim.Describe();
}

TEST_F(Startup, WithoutTheConsoleTheWindowOpensPollsAndShowsNothingElse) {
  Boomcount app;
  const HWND form = app.WaitForForm();
  ASSERT_NE(form, nullptr);
  // A while of polls with nobody to post to and the launch line lost: no box, no other window.
  testing::PumpMessagesFor(1500);
  EXPECT_THAT(TopLevelWindowsOf(app.ProcessId(), true), ElementsAre(form));

  // Polling runs: a plant that only the clipboard holds arms a slot.
  ASSERT_TRUE(SetClipboardText("Planted at the Depot.\r\n"));
  const std::int64_t placedMs = MonotonicMs();
  testing::PumpMessagesFor(1000);
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  ASSERT_TRUE(sim.WaitForCount("exec", 1, 10000 + kAnswerTimeoutMs)) << sim.Describe();
  const std::vector<testing::LogEvent> execs = sim.EventsOf("exec");
  // The launch line went nowhere.
  EXPECT_THAT(Execs(sim), ElementsAre("say_team ^320 sec to Explosion ^7Depot.")) << sim.Describe();
  EXPECT_GE(execs[0].ms - placedMs, 10000 - kEarlyMs);
  EXPECT_LE(execs[0].ms - placedMs, 10000 + kLateMs);
  EXPECT_THAT(TopLevelWindowsOf(app.ProcessId(), true), ElementsAre(form));
}

TEST_F(Startup, AfterARunOnGlobalTheNextRunShowsTeamAndAnnouncesWithSayTeam) {
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  {
    Boomcount first;
    ASSERT_NE(first.WaitForForm(), nullptr);
    ASSERT_TRUE(PickChannel(first, "Global"));
    // A plant and its defusal in one text: the defusal is announced at once.
    ASSERT_TRUE(PrintSeen(sim, "Planted at the Depot.\nDefused at the Depot.\n"));
    ASSERT_TRUE(sim.WaitForCount("exec", 2, kAnswerTimeoutMs)) << sim.Describe();
    EXPECT_TRUE(first.CloseAndWait()) << "closing the window ends the program";
  }
  // The clipboard still holds the last copy, which the next run's first poll would read.
  ASSERT_TRUE(EmptyClipboardNow());

  Boomcount second;
  ASSERT_NE(second.WaitForForm(), nullptr);
  const HWND combo = second.Control(ui::kComboBox1);
  EXPECT_EQ(TextOf(combo), "Team");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  ASSERT_TRUE(PrintSeen(sim, "Planted at the Bridge.\nDefused at the Bridge.\n"));
  ASSERT_TRUE(sim.WaitForCount("exec", 4, kAnswerTimeoutMs)) << sim.Describe();
  testing::PumpMessagesFor(500);
  EXPECT_THAT(Execs(sim), ElementsAre(kLaunch, "say ^3Dynamite was Defused at: ^7Depot.", kLaunch,
                                      "say_team ^3Dynamite was Defused at: ^7Bridge."))
      << sim.Describe();
}

}  // namespace
}  // namespace boom::e2e
