// Boomcount.exe's start: with and without the game's console, with a text on the clipboard, and a
// start after another run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/end_to_end.h"
#include "tests/support/announcements.h"
#include "tests/support/clipboard.h"
#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"
#include "ui/layout.h"

namespace boom::e2e {
namespace {

using namespace boom::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Startup = EndToEnd;

TEST_F(Startup, WithTheConsoleOpenTheLaunchLineIsEnteredOnceAndTheOutputIsLeftAlone) {
  ConsoleSim sim({"--script", WriteSimScript({{0, "Server: welcome\\n"}})});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(sim.WaitForPrint("Server: welcome", kReplyWithinMs)) << sim.Describe();
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ASSERT_TRUE(LaunchedAndReading(sim)) << sim.Describe();
  // A while of reads, in which a second launch line would have come.
  PumpMessagesFor(2000);

  EXPECT_THAT(sim.TextsOf("exec"), ElementsAre(kLaunchLine)) << sim.Describe();
  for (const char* kind : {"copy", "clear"}) {
    EXPECT_THAT(sim.EventsOf(kind), IsEmpty()) << kind << "\n" << sim.Describe();
  }
  EXPECT_EQ(TextOf(SimOutputOf(sim.Window())),
            std::string("Server: welcome\r\n") + kLaunchEcho + "\r\n" + kLaunchPrint + "\r\n");
}

// What the clipboard holds when Boomcount starts is another program's, never read: a plant there
// arms nothing, and the text stays as it was put.
TEST_F(Startup, TheClipboardsTextAtStartUpIsLeftAloneAndNeverExamined) {
  const std::string plant = GameLine("plant the Depot") + "\r\n";
  ASSERT_TRUE(SetClipboardText(plant));
  const DWORD sequence = GetClipboardSequenceNumber();
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  PumpMessagesFor(1000);
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(ToolHasRead(sim)) << sim.Describe();
  PumpMessagesFor(10000 + 1500);
  EXPECT_THAT(sim.TextsOf("exec"), IsEmpty()) << sim.Describe();
  EXPECT_EQ(ClipboardText(), plant);
  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
}

TEST_F(Startup, WithoutTheConsoleTheWindowOpensShowsNothingElseAndReadsAConsoleThatOpens) {
  Boomcount app;
  const HWND form = app.WaitForForm();
  ASSERT_NE(form, nullptr) << app.Describe();
  // A while with nobody to read or type into and the launch line lost: no box, no other window.
  PumpMessagesFor(1500);
  EXPECT_THAT(app.VisibleWindows(), ElementsAre(form)) << app.Describe();

  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(ToolHasRead(sim)) << sim.Describe();
  const std::optional<std::int64_t> printedMs = sim.PlayedAt("plant the Depot");
  ASSERT_TRUE(printedMs) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("exec", 1, 10000 + kReplyWithinMs)) << sim.Describe();
  EXPECT_EQ(CheckExecs(sim.EventsOf("exec"), *printedMs,
                       {{10000, "say_team ^320 sec to Explosion ^7Depot."}}, kAnnouncedAfterPrint),
            "")
      << sim.Describe();
  EXPECT_THAT(app.VisibleWindows(), ElementsAre(form)) << app.Describe();
}

TEST_F(Startup, AfterARunOnGlobalTheNextRunShowsTeamAndAnnouncesWithSayTeam) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  {
    Boomcount first;
    ASSERT_NE(first.WaitForForm(), nullptr) << first.Describe();
    ASSERT_TRUE(LaunchedAndReading(sim)) << sim.Describe();
    ASSERT_TRUE(PickChannel(first, "Global"));
    // A plant and its defusal read together: the defusal is announced at once.
    ASSERT_TRUE(sim.PlayedTogetherAt({"plant the Depot", "defuse the Depot"})) << sim.Describe();
    ASSERT_TRUE(sim.WaitForCount("exec", 2)) << sim.Describe();
    EXPECT_TRUE(first.CloseAndWait())
        << "closing the window ends the program; " << first.Describe();
  }
  const std::int64_t secondMs = MonotonicMs();
  Boomcount second;
  ASSERT_NE(second.WaitForForm(), nullptr) << second.Describe();
  ASSERT_TRUE(LaunchedAndReading(sim, secondMs)) << sim.Describe();
  const HWND combo = second.Control(ui::kComboBox1);
  EXPECT_EQ(TextOf(combo), "Team");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  ASSERT_TRUE(sim.PlayedTogetherAt({"plant the Bridge", "defuse the Bridge"})) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("exec", 4)) << sim.Describe();
  PumpMessagesFor(kNothingMoreWithinMs);
  EXPECT_THAT(sim.TextsOf("exec"),
              ElementsAre(kLaunchLine, "say ^3Dynamite was Defused at: ^7Depot.", kLaunchLine,
                          "say_team ^3Dynamite was Defused at: ^7Bridge."))
      << sim.Describe();
}

}  // namespace
}  // namespace boom::e2e
