// How Boomcount reads the game's console: where it stands by default, history never taken for
// news, the player's clipboard and console left alone, every line read once however the console
// holds it; and through the clipboard when the player picks that road in the system menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console_window.h"
#include "tests/e2e/end_to_end.h"
#include "tests/support/announcements.h"
#include "tests/support/clipboard.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"

namespace boom::e2e {
namespace {

using namespace boom::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string TwentyOf(const std::string& place) {
  return "say_team " + kDefaultTexts[kTemplate20Sec] + place;
}

struct FlavourCase {
  const char* name;
  std::vector<std::string> args;
};

class DefaultRoad : public EndToEnd, public ::testing::WithParamInterface<FlavourCase> {};

// A player starts Boomcount while the game has been running: its console holds the session's
// lines, plants, a defusal and a pause of earlier rounds among them, and the clipboard holds what
// the player copied. None of it is news, and the change of map that ended those rounds leaves no
// dynamite of theirs to pick up. A plant printed after the start gives its whole road on time,
// and what another program puts on the clipboard mid-countdown is never read. At the end the
// player's clipboard and the console's text are as they were left.
TEST_P(DefaultRoad, HistoryIsNotNewsAndTheClipboardAndTheConsolesTextStayThePlayers) {
  ConsoleSim sim(GetParam().args);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  for (const char* event : {"plant the North Gate", "plant the Old Depot", "defuse the Old Depot",
                            "info pause", "plant the Side Entrance", "map change 0"}) {
    ASSERT_TRUE(sim.PlayedAt(event)) << sim.Describe();
  }
  const std::string copiedBefore =
      "connect 192.0.2.7:27960\r\n" + GameLine("plant the Clipboard") + "\r\n";
  ASSERT_TRUE(SetClipboardText(copiedBefore));

  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ASSERT_TRUE(LaunchedAndReading(sim)) << sim.Describe();
  const Dynamite depot = Plant(sim, "Depot");
  ASSERT_FALSE(HasFailure());
  PumpMessagesUntil(depot.printedMs + 12000);
  const std::string copiedMidway = GameLine("defuse the Depot") + "\r\nhttps://example.org/\r\n";
  ASSERT_TRUE(SetClipboardText(copiedMidway));
  PumpMessagesUntil(depot.printedMs + kLastAnnouncementMs + 2000);

  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  ASSERT_FALSE(execs.empty()) << sim.Describe();
  EXPECT_EQ(execs.front().text, kLaunchLine);
  EXPECT_EQ(
      CheckExecs(execs, depot.printedMs, Countdown(kDefaultTexts, depot.place, kLastAnnouncementMs),
                 kAnnouncedAfterPrint),
      "")
      << sim.Describe();
  EXPECT_EQ(ClipboardText(), copiedMidway) << "the player's clipboard was touched";
  for (const char* kind : {"copy", "clear"}) {
    EXPECT_THAT(sim.EventsOf(kind), IsEmpty()) << kind;
  }
  const std::optional<std::string> output = TextOf(SimOutputOf(sim.Window()));
  ASSERT_TRUE(output);
  for (const std::string& line : {sim.ShownLine("plant the North Gate"),
                                  sim.ShownLine("info pause"), sim.ShownLine("plant the Depot"),
                                  // The echo of the last announcement, its colour codes dropped as
                                  // the console drops them.
                                  std::string("]say_team 1 sec to Explosion Depot.")}) {
    EXPECT_NE(output->find(ThroughWindow(line)), std::string::npos)
        << "the console's text lost " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flavours, DefaultRoad,
    // A server that has run a while: its stamps before the restart are far above those after it.
    ::testing::Values(FlavourCase{"Original", {}},
                      FlavourCase{"Legacy", {"--flavour", "legacy", "--server-time", "123456789"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct InPlaceCase {
  const char* name;
  std::vector<std::string> args;
  // How many characters the console's output takes before its next print replaces it.
  std::size_t limit;
  // What the console counts towards the limit for each print beyond its characters: the modern
  // client's stamp, and one more.
  std::size_t countedPerPrint;
};

// Boomcount first, then the console of either client.
class InPlace : public ToolThenConsole, public ::testing::WithParamInterface<InPlaceCase> {
 protected:
  std::vector<std::string> ConsoleArgs() const override { return GetParam().args; }
};

// The first line of the console's output, without the modern client's time stamp.
std::string FirstLineOf(const ConsoleSim& sim) {
  const std::optional<std::string> output = TextOf(SimOutputOf(sim.Window()));
  if (!output) {
    return {};
  }
  const std::string line = output->substr(0, output->find("\r\n"));
  return std::string(SimUnstamped(line));
}

TEST_P(InPlace, TheSamePlantLinePrintedTwiceSecondsApartIsReadTwice) {
  const Dynamite first = Plant(*sim_, "Depot");
  PumpMessagesUntil(first.printedMs + 3000);
  const Dynamite second = Plant(*sim_, "Depot");
  ASSERT_FALSE(HasFailure());
  PumpMessagesUntil(second.printedMs + 10000 + 1000);
  // Two dynamites at one place: slot 1's and slot 2's 20-second lines, three seconds apart.
  EXPECT_EQ(CheckExecs(sim_->EventsOf("exec"), first.printedMs,
                       {{10000, TwentyOf("Depot.")},
                        {10000 + second.printedMs - first.printedMs, TwentyOf("Depot.")}},
                       kAnnouncedAfterPrint),
            "")
      << sim_->Describe();
}

// The console replaces its whole text by the print that takes it past its limit: a plant that is
// that print is found once, and nothing the output held before is read again.
TEST_P(InPlace, APlantInThePrintThatReplacesTheConsolesTextIsFoundOnce) {
  // Chat that leaves the output a few characters short of the limit: each line counts with its
  // CR LF.
  constexpr std::size_t kShortBy = 5;
  const auto counted = [&](const std::string& text) {
    return text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
           GetParam().countedPerPrint;
  };
  const std::string line = "Player: a line of chat among the many of a match\n";
  std::string chat;
  while (counted(chat + line + line) < GetParam().limit) {
    chat += line;
  }
  chat += std::string(GetParam().limit - kShortBy - 2 - counted(chat), '-') + "\n";
  ASSERT_EQ(counted(chat), GetParam().limit - kShortBy);
  ASSERT_TRUE(sim_->PrintedAt(chat)) << sim_->Describe(200);
  const std::optional<std::int64_t> printedMs = sim_->PlayedAt("plant the Depot");
  ASSERT_TRUE(printedMs) << sim_->Describe(200);
  ASSERT_EQ(FirstLineOf(*sim_), sim_->ShownLine("plant the Depot")) << "the console kept its text";
  PumpMessagesUntil(*printedMs + 10000 + 1500);
  EXPECT_EQ(CheckExecs(sim_->EventsOf("exec"), *printedMs, {{10000, TwentyOf("Depot.")}},
                       kAnnouncedAfterPrint),
            "")
      << sim_->Describe(200);
}

// The game prints a line in pieces, one a frame, its break in the last: the line is read once it
// is whole, once, and the countdown counts from then.
TEST_P(InPlace, APlantPrintedInPiecesIsReadOnceWhole) {
  const std::optional<std::int64_t> wholeMs = sim_->PlayedInPiecesAt("plant the Depot", 3);
  ASSERT_TRUE(wholeMs) << sim_->Describe();
  PumpMessagesUntil(*wholeMs + 10000 + 1500);
  EXPECT_EQ(CheckExecs(sim_->EventsOf("exec"), *wholeMs, {{10000, TwentyOf("Depot.")}},
                       kAnnouncedAfterPrint),
            "")
      << sim_->Describe();
}

// One print ends a chat line and begins the plant's, whose rest the game prints a character a
// frame: the line count that grew with the chat line has the text read while the plant's line is
// open. The plant is read once its break is there, as its whole line, never as "Planted at the
// Dep", and its announcement names the Depot.
TEST_P(InPlace, AnOpenLineReadWithTheLineBeforeItWaitsForItsBreak) {
  const std::optional<std::int64_t> wholeMs =
      sim_->PlayedOpenAfterLineAt("plant the Depot", "Alice: go go\n", "Dep");
  ASSERT_TRUE(wholeMs) << sim_->Describe();
  PumpMessagesUntil(*wholeMs + 10000 + 1500);
  EXPECT_EQ(CheckExecs(sim_->EventsOf("exec"), *wholeMs, {{10000, TwentyOf("Depot.")}},
                       kAnnouncedAfterPrint),
            "")
      << sim_->Describe();
}

// The player empties the console mid-match with its Clear button, as it holds a match's lines: a
// defusal printed right after is read, and ends the countdown.
TEST_P(InPlace, ThePlayersClearMidMatchLosesNothingPrintedAfterIt) {
  ASSERT_TRUE(
      sim_->PrintedAt("Server: Allies have 20 minutes to escape.\n"
                      "Player: going for the gate\n"))
      << sim_->Describe();
  const Dynamite depot = Plant(*sim_, "Depot");
  PumpMessagesUntil(depot.printedMs + 2000);
  ASSERT_TRUE(sim_->PressClear()) << sim_->Describe();
  const std::optional<std::int64_t> defusedMs = sim_->PlayedAt("defuse the Depot");
  ASSERT_TRUE(defusedMs) << sim_->Describe();
  PumpMessagesUntil(depot.printedMs + 10000 + 1500);
  EXPECT_EQ(CheckExecs(sim_->EventsOf("exec"), *defusedMs,
                       {{0, "say_team " + kDefaultTexts[kTemplateDefused] + "Depot."}},
                       kAnnouncedAfterPrint),
            "")
      << sim_->Describe();
}

// The player picks the clipboard road in the system menu, and later picks it again to leave it:
// each switch takes what the console holds then as history, and the clipboard road copies and
// clears as it did before the tool read in place.
TEST_P(InPlace, TheSystemMenuSwitchesRoadsAndEachSwitchTakesTheConsolesTextAsHistory) {
  const Dynamite gate = Plant(*sim_, "North Gate");
  PumpMessagesUntil(gate.printedMs + 1000);

  ClickClipboardRoadItem(*app_);
  ASSERT_TRUE(sim_->WaitForCount("clear", 1)) << sim_->Describe();
  // Its first copy holds the North Gate's plant, which must not arm a second countdown.
  EXPECT_NE(sim_->EventsOf("copy").front().text.find(sim_->ShownLine("plant the North Gate")),
            std::string::npos)
      << sim_->Describe();
  PumpMessagesFor(500);
  const std::optional<std::int64_t> depotMs = sim_->PlayedCopiedAt("plant the Depot");
  ASSERT_TRUE(depotMs) << sim_->Describe();
  PumpMessagesUntil(*depotMs + 1000);
  const std::optional<std::int64_t> defusedMs = sim_->PlayedCopiedAt("defuse the North Gate");
  ASSERT_TRUE(defusedMs) << sim_->Describe();

  PumpMessagesUntil(*defusedMs + 1000);
  ClickClipboardRoadItem(*app_);
  PumpMessagesFor(500);  // the copies still on their way land
  const std::size_t clears = sim_->EventsOf("clear").size();
  const std::size_t copies = sim_->EventsOf("copy").size();
  // Slot 1 is free again: the Bank's countdown keeps its own rhythm.
  const Dynamite bank = Plant(*sim_, "Bank");
  ASSERT_FALSE(HasFailure());
  PumpMessagesUntil(bank.printedMs + 10000 + 1500);

  EXPECT_EQ(sim_->EventsOf("clear").size(), clears) << "cleared after the switch back";
  EXPECT_EQ(sim_->EventsOf("copy").size(), copies) << "copied after the switch back";
  const std::vector<LogEvent> execs = sim_->EventsOf("exec");
  EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, "North Gate."), *defusedMs,
                       {{0, "say_team " + kDefaultTexts[kTemplateDefused] + "North Gate."}},
                       kAnnouncedAfterCopy),
            "")
      << sim_->Describe();
  EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, "Depot."), *depotMs, {{10000, TwentyOf("Depot.")}},
                       kAnnouncedAfterCopy),
            "")
      << sim_->Describe();
  EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, "Bank."), bank.printedMs,
                       {{10000, TwentyOf("Bank.")}}, kAnnouncedAfterPrint),
            "")
      << sim_->Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Flavours, InPlace,
    ::testing::Values(InPlaceCase{"Original", {}, 16384, 0},
                      InPlaceCase{"Legacy", {"--flavour", "legacy"}, 32768, kSimStampSize + 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace boom::e2e
