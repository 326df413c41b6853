// Boomcount.exe's start: with and without the game's console, with a text on the clipboard, and a
// start after another run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/end_to_end.h"
#include "tests/support/announcements.h"
#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"
#include "ui/layout.h"

namespace boom::e2e {
namespace {

using namespace boom::testing;
using ::testing::ElementsAre;

using Startup = EndToEnd;

// A plant at the Depot was armed at `armedMs` while no console ran: a second later the console
// opens, and it gets the countdown's first line on time, the launch line having gone nowhere.
void ExpectTheDepotsFirstLineInTheNextConsole(std::int64_t armedMs) {
  PumpMessagesUntil(armedMs + 1000);
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("exec", 1, 10000 + kReplyWithinMs)) << sim.Describe();
  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  EXPECT_THAT(sim.TextsOf("exec"), ElementsAre("say_team ^320 sec to Explosion ^7Depot."))
      << sim.Describe();
  EXPECT_GE(execs[0].ms - armedMs, 10000 - kAnnouncedAfterCopy.earlyMs);
  EXPECT_LE(execs[0].ms - armedMs, 10000 + kAnnouncedAfterCopy.lateMs);
}

TEST_F(Startup, WithTheConsoleOpenTheLaunchLineIsEnteredOnceBeforeTheFirstPoll) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  // Enough polls that a second launch line, or one sent by a poll, would have come.
  ASSERT_TRUE(sim.WaitForCount("copy", 20, kStartWithinMs)) << sim.Describe();

  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  ASSERT_THAT(sim.TextsOf("exec"), ElementsAre(kLaunchLine)) << sim.Describe();
  EXPECT_LT(execs[0].ms, sim.EventsOf("copy").front().ms) << sim.Describe();
}

// What the clipboard holds when Boomcount starts is console output like any other, read by the
// first poll without waiting for the clipboard to change. No console runs yet, so nothing changes
// the clipboard: only a poll that reads it unchanged finds the plant, and the first announcement,
// 10 s after the arming, shows that the arming came with the first poll, 100 ms after the window
// was made.
TEST_F(Startup, TheClipboardsTextAtStartUpIsExaminedOnTheFirstPoll) {
  ASSERT_TRUE(SetClipboardText("Planted at the Depot.\r\n"));
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ExpectTheDepotsFirstLineInTheNextConsole(MonotonicMs());
}

// With the console open, the first copy asked of it would replace the text: it is read first.
TEST_F(Startup, WithTheConsoleOpenTheClipboardsTextAtStartUpIsStillExamined) {
  ConsoleSim sim({"--script", WriteSimScript({{0, "Server: welcome\\n"}})});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(SetClipboardText("Planted at the Depot.\r\n"));
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  const std::int64_t shownMs = MonotonicMs();
  ASSERT_TRUE(sim.WaitForCount("exec", 2, 10000 + kReplyWithinMs)) << sim.Describe();
  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  EXPECT_THAT(sim.TextsOf("exec"),
              ElementsAre(kLaunchLine, "say_team ^320 sec to Explosion ^7Depot."))
      << sim.Describe();
  EXPECT_LE(execs[1].ms - shownMs, 10000 + kAnnouncedAfterCopy.lateMs) << sim.Describe();
}

TEST_F(Startup, WithoutTheConsoleTheWindowOpensPollsAndShowsNothingElse) {
  Boomcount app;
  const HWND form = app.WaitForForm();
  ASSERT_NE(form, nullptr) << app.Describe();
  // A while of polls with nobody to post to and the launch line lost: no box, no other window.
  PumpMessagesFor(1500);
  EXPECT_THAT(app.VisibleWindows(), ElementsAre(form)) << app.Describe();

  // Polling runs: a plant that only the clipboard holds arms a slot.
  ASSERT_TRUE(SetClipboardText("Planted at the Depot.\r\n"));
  ExpectTheDepotsFirstLineInTheNextConsole(MonotonicMs());
  EXPECT_THAT(app.VisibleWindows(), ElementsAre(form)) << app.Describe();
}

TEST_F(Startup, AfterARunOnGlobalTheNextRunShowsTeamAndAnnouncesWithSayTeam) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  {
    Boomcount first;
    ASSERT_NE(first.WaitForForm(), nullptr) << first.Describe();
    ASSERT_TRUE(PickChannel(first, "Global"));
    // A plant and its defusal in one text: the defusal is announced at once.
    ASSERT_TRUE(sim.PrintSeen("Planted at the Depot.\nDefused at the Depot.\n")) << sim.Describe();
    ASSERT_TRUE(sim.WaitForCount("exec", 2)) << sim.Describe();
    EXPECT_TRUE(first.CloseAndWait())
        << "closing the window ends the program; " << first.Describe();
  }
  // The clipboard still holds the last copy, which the next run's first poll would read.
  ASSERT_TRUE(EmptyClipboardNow());

  Boomcount second;
  ASSERT_NE(second.WaitForForm(), nullptr) << second.Describe();
  const HWND combo = second.Control(ui::kComboBox1);
  EXPECT_EQ(TextOf(combo), "Team");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  ASSERT_TRUE(sim.PrintSeen("Planted at the Bridge.\nDefused at the Bridge.\n")) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("exec", 4)) << sim.Describe();
  PumpMessagesFor(kNothingMoreWithinMs);
  EXPECT_THAT(sim.TextsOf("exec"),
              ElementsAre(kLaunchLine, "say ^3Dynamite was Defused at: ^7Depot.", kLaunchLine,
                          "say_team ^3Dynamite was Defused at: ^7Bridge."))
      << sim.Describe();
}

}  // namespace
}  // namespace boom::e2e
