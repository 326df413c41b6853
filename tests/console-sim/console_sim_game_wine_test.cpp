// The console simulator as the game's side of the tool's road: the player's Clear and `clear`,
// the game's events as its console shows them, and the game's costs in the frame loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"
#include "tools/console-sim/cost_model.h"

namespace boom::testing {
namespace {

constexpr DWORD kLogWaitMs = 5000;

struct FlavourCase {
  const char* name;
  std::vector<std::string> args;
  bool modern;
};

const FlavourCase kFlavours[] = {
    {"Original", {}, false},
    {"Legacy", {"--flavour", "legacy"}, true},
};

std::string NameOf(const ::testing::TestParamInfo<FlavourCase>& info) {
  return info.param.name;
}

// The output with each line's stamp taken away, and how many lines had one.
struct Unstamped {
  std::string text;
  int stamps = 0;
};

Unstamped WithoutStamps(std::string_view output) {
  Unstamped out;
  for (const std::string& line : SimLinesOf(output)) {
    const bool stamped = SimStampOf(line).has_value();
    out.stamps += stamped ? 1 : 0;
    out.text += line.substr(stamped ? kSimStampSize : 0) + "\r\n";
  }
  return out;
}

std::string OutputOf(const ConsoleSim& sim) {
  return TextOf(SimOutputOf(sim.Window())).value_or("(no answer)");
}

// Prints and waits until the print landed: in the frame loop it lands in the frame's work after
// the pump that received it, after what that pump received later.
bool PrintLanded(const ConsoleSim& sim, const std::string& text) {
  const std::size_t before = sim.EventsOf("print").size();
  return sim.Print(text) && sim.WaitForCount("print", before + 1, kLogWaitMs);
}

// Types `command` as the tool does, WM_SETTEXT then a posted Enter, and waits for it to run.
bool TypeAsTool(const ConsoleSim& sim, const std::string& command) {
  const std::size_t before = sim.EventsOf("exec").size();
  const HWND input = SimInputOf(sim.Window());
  return SetTextOf(input, command) && PostMessageA(input, WM_KEYDOWN, VK_RETURN, 0) &&
         sim.WaitForCount("exec", before + 1, kLogWaitMs);
}

class PlayersClear : public ::testing::TestWithParam<FlavourCase> {};

// The player empties the output with the Clear button or the `clear` command: logged
// "player-clear", never the tool's "clear", and not one of the tool's messages in the cost log.
TEST_P(PlayersClear, ButtonAndCommandEmptyTheOutput) {
  const std::string costLog = TempFilePath("console-sim-cost");
  std::vector<std::string> args = GetParam().args;
  args.insert(args.end(), {"--frame-ms", "8", "--cost-log", costLog});
  ConsoleSim sim(args);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();

  ASSERT_TRUE(PrintLanded(sim, "Planted at the Depot.\n"));
  ASSERT_TRUE(sim.PressClear());
  const std::optional<LogEvent> button = sim.WaitForCount("player-clear", 1, kLogWaitMs);
  ASSERT_TRUE(button) << sim.Describe();
  EXPECT_EQ(button->text, "button");

  ASSERT_TRUE(PrintLanded(sim, "Planted at the Depot.\n"));
  ASSERT_TRUE(sim.EnterAsPlayer("clear"));
  const std::optional<LogEvent> command = sim.WaitForCount("player-clear", 2, kLogWaitMs);
  ASSERT_TRUE(command) << sim.Describe();
  EXPECT_EQ(command->text, "command");
  EXPECT_EQ(sim.TextsOf("exec"), std::vector<std::string>{"clear"});
  // The player's Clear comes from the console's own thread: the cost log has none of the
  // tool's messages so far (WM_COPYDATA, by which the test plays the game, counts for neither).
  const std::int64_t playerOnlyUntilMs = MonotonicMs();
  ASSERT_TRUE(PumpUntil(
      [&] {
        const std::vector<SimCostLine> lines = ReadSimCostLog(costLog);
        return !lines.empty() &&
               lines.back().at("start_ms") > static_cast<double>(playerOnlyUntilMs) + 1000;
      },
      10000));
  for (const SimCostLine& line : ReadSimCostLog(costLog)) {
    if (line.at("start_ms") + 1000 < static_cast<double>(playerOnlyUntilMs)) {
      EXPECT_EQ(line.at("tool_msgs"), 0) << "second " << line.at("second");
    }
  }
  EXPECT_EQ(OutputOf(sim), "") << "the echo ]clear went with the rest";

  // Typed by another program, `clear` empties the output all the same.
  ASSERT_TRUE(PrintLanded(sim, "Planted at the Depot.\n"));
  ASSERT_TRUE(TypeAsTool(sim, "clear")) << sim.Describe();
  const std::optional<LogEvent> typed = sim.WaitForCount("player-clear", 3, kLogWaitMs);
  ASSERT_TRUE(typed) << sim.Describe();
  EXPECT_EQ(typed->text, "command");
  EXPECT_EQ(OutputOf(sim), "");
  EXPECT_TRUE(sim.EventsOf("clear").empty()) << "the tool's clear is another kind";

  // The tool's clear stays its own kind.
  ASSERT_TRUE(PrintLanded(sim, "Planted at the Depot.\n"));
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonClear, kLogWaitMs)) << sim.Describe();
  EXPECT_EQ(sim.EventsOf("player-clear").size(), 3u);
  EXPECT_EQ(OutputOf(sim), "");
  DeleteFileA(costLog.c_str());
}

INSTANTIATE_TEST_SUITE_P(Flavours, PlayersClear, ::testing::ValuesIn(kFlavours), NameOf);

// Game events by name, as each game code prints them: tag, line layout and one stamp a print
// in the modern client.
struct EventsCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> events;
  std::string output;  // without stamps
  int stamps;          // 0 for the original
};

class GameEvents : public ::testing::TestWithParam<EventsCase> {};

TEST_P(GameEvents, AppearInTheOutputAsTheGamePrintsThem) {
  ConsoleSim sim(GetParam().args);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  for (const std::string& event : GetParam().events) {
    ASSERT_TRUE(sim.Event(event)) << event;
  }
  ASSERT_TRUE(sim.WaitForCount("event", GetParam().events.size(), kLogWaitMs));
  EXPECT_EQ(sim.TextsOf("event"), GetParam().events);
  const Unstamped shown = WithoutStamps(OutputOf(sim));
  EXPECT_EQ(shown.text, GetParam().output);
  EXPECT_EQ(shown.stamps, GetParam().stamps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameEvents,
    ::testing::Values(
        EventsCase{"OriginalTeamPauseAndResume",
                   {},
                   {"plant ^1the Depot", "pause team Axis 2", "unpause team", "fight"},
                   "Planted at the Depot.\r\n"
                   "[skipnotify]Match is PAUSED!\r\n[Axis: - 2 Timeouts Remaining]\r\n"
                   "[skipnotify]\r\nMatch is UNPAUSED ... resuming in 10 seconds!\r\n\r\n"
                   "[skipnotify]FIGHT!\r\n",
                   0},
        EventsCase{"OriginalRefereeInEnglishWhateverTheLanguage",
                   {"--language", "fr"},
                   {"pause referee", "unpause ref", "defuse the Depot"},
                   "[skipnotify]Referee PAUSED the match!\r\n"
                   "[skipnotify]\r\nref UNPAUSES the match ... resuming in 10 seconds!\r\n\r\n"
                   "Defused at the Depot.\r\n",
                   0},
        EventsCase{"LegacyOneStampAPrint",
                   {"--flavour", "legacy"},
                   {"pause team Allies 1 Bob", "resuming", "fight"},
                   "[skipnotify]Match is PAUSED!\r\n[by Bob for Allies: - 1 Timeouts Remaining]\r\n"
                   "[skipnotify]Match resuming in 10 seconds!\r\n"
                   "[skipnotify]FIGHT!\r\n",
                   3},
        EventsCase{"LegacyUntagged",
                   {"--flavour", "legacy", "--untagged"},
                   {"pause ref", "unpause referee"},
                   "ref PAUSED the match!\r\n"
                   "Referee UNPAUSES the match ... resuming in 10 seconds!\r\n",
                   2},
        // A map restart prints nothing; the kill feed and the chat are the game's prints all the
        // same, stamped in the modern client.
        EventsCase{"OriginalKillFeedChatAndMapRestart",
                   {},
                   {"kill ^1Bob ^4Alice", "map restart", "chat Bob hi all"},
                   "Bob was killed by Alice\r\nBob: hi all\r\n",
                   0},
        EventsCase{"LegacyKillFeedChatAndMapRestart",
                   {"--flavour", "legacy", "--language", "fr"},
                   {"kill Bob Alice", "map restart", "chat Bob hi all"},
                   "Bob was killed by Alice\r\nBob: hi all\r\n",
                   2}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(GameEventsWine, MatchStartPrintsFightLaterAndScriptsPlayEventsByName) {
  const std::string script = TempFilePath("script");
  ASSERT_TRUE(WriteFileBytes(script,
                             "500:event match start 700\n"
                             "500:event plant the North Gate\n"));
  ConsoleSim sim({"--script", script});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("print", 3, kLogWaitMs)) << sim.Describe();
  const std::vector<LogEvent> prints = sim.EventsOf("print");
  EXPECT_EQ(prints[0].text, "[skipnotify]All players ready!\nMatch starting...\n");
  EXPECT_EQ(prints[1].text, "Planted at the North Gate.\n");
  EXPECT_EQ(prints[2].text, "[skipnotify]FIGHT!\n");
  EXPECT_GE(prints[2].ms - prints[0].ms, 650);
  EXPECT_EQ(sim.TextsOf("event"),
            (std::vector<std::string>{"match start 700", "plant the North Gate"}));
  EXPECT_FALSE(sim.Event("explode the Depot")) << "an unknown event is refused";
  EXPECT_FALSE(sim.Event("pause team Reds 2"));
}

// The stamps in the console's output, in order.
std::vector<std::int64_t> StampsOf(const ConsoleSim& sim) {
  std::vector<std::int64_t> stamps;
  for (const std::string& line : SimLinesOf(OutputOf(sim))) {
    if (const std::optional<std::int64_t> stamp = SimStampOf(line)) {
      stamps.push_back(*stamp);
    }
  }
  return stamps;
}

// The server's time, which the modern client stamps: a server that has run a while stamps with
// many digits, unpadded; after a map restart the stamps start again from 0 and the time since.
TEST(GameEventsWine, AKillLineIsStampedWithTheServersTimeWhichAMapRestartStartsAgain) {
  constexpr std::int64_t kServerAtStartMs = 123456789;
  ConsoleSim sim({"--flavour", "legacy", "--server-time", std::to_string(kServerAtStartMs)});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const std::optional<std::int64_t> killedMs = sim.PlayedAt("kill Bob Alice");
  ASSERT_TRUE(killedMs) << sim.Describe();
  PumpMessagesFor(1000);
  const std::optional<std::int64_t> restartedMs = sim.PlayedAt("map restart");
  ASSERT_TRUE(restartedMs) << sim.Describe();
  PumpMessagesFor(300);
  const std::optional<std::int64_t> killedAgainMs = sim.PlayedAt("kill Alice Bob");
  ASSERT_TRUE(killedAgainMs) << sim.Describe();

  const std::vector<std::string> lines = SimLinesOf(OutputOf(sim));
  ASSERT_EQ(lines.size(), 2u) << OutputOf(sim);
  EXPECT_EQ(SimUnstamped(lines[0]), "Bob was killed by Alice");
  EXPECT_EQ(SimUnstamped(lines[1]), "Alice was killed by Bob");
  EXPECT_TRUE(lines[0].starts_with("1234")) << "nine digits, no padding: " << lines[0];
  const std::vector<std::int64_t> stamps = StampsOf(sim);
  ASSERT_EQ(stamps.size(), 2u) << OutputOf(sim);
  // The server's time then: its start value and the time since the simulator started, which was
  // after this test started it and before it was ready.
  EXPECT_LE(stamps[0], kServerAtStartMs + *killedMs - sim.StartedMs() + kStampBesideItsLogLineMs);
  EXPECT_GE(stamps[0], kServerAtStartMs + *killedMs - sim.ReadyMs() - kStampBesideItsLogLineMs);
  EXPECT_NEAR(static_cast<double>(stamps[1]), static_cast<double>(*killedAgainMs - *restartedMs),
              kStampBesideItsLogLineMs)
      << "0 at the restart, and the time since";
}

// The warm-up's map restart comes with the match start's "FIGHT!", which the restarted map
// prints: stamped from 0, below the ready notice before it.
TEST(GameEventsWine, AMatchStartRestartsTheServersTimeForItsFight) {
  ConsoleSim sim({"--flavour", "legacy", "--server-time", "600000"});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(sim.PlayedAt("match start 700")) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("print", 2, kLogWaitMs)) << sim.Describe();
  const std::vector<std::int64_t> stamps = StampsOf(sim);
  ASSERT_EQ(stamps.size(), 2u) << OutputOf(sim);
  EXPECT_GE(stamps[0], 600000);
  EXPECT_LE(stamps[1], kStampBesideItsLogLineMs) << "FIGHT! at the restart";
  EXPECT_EQ(SimUnstamped(SimLinesOf(OutputOf(sim)).back()), "[skipnotify]FIGHT!");
}

// The game's costs in the frame loop: every message another program sends is held to what the
// game's console takes for it, and a copy that puts text on the clipboard holds the pump for
// as long as the game's. Lower bounds only: a loaded machine can only add to them.
TEST(GameCostsWine, TheToolsMessagesCostTheFrameLoopWhatTheyCostTheGame) {
  const std::string costLog = TempFilePath("console-sim-cost");
  ConsoleSim sim({"--frame-ms", "8", "--cost-log", costLog});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = sim.Window();
  const HWND output = SimOutputOf(console);
  // Line counts every 10 ms for a second, as the reading road asks them.
  for (const std::int64_t endMs = MonotonicMs() + 1000; MonotonicMs() < endMs;) {
    DWORD_PTR lines = 0;
    ASSERT_TRUE(
        SendMessageTimeoutA(output, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, kReplyWithinMs, &lines));
    PumpMessagesFor(10);
  }
  // A copy and clear of an empty output, then of one that holds text.
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonCopy, kLogWaitMs));
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonClear, kLogWaitMs));
  ASSERT_TRUE(PrintLanded(sim, "Planted at the Depot.\n"));
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonCopy, kLogWaitMs));
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonClear, kLogWaitMs));
  const std::int64_t doneMs = MonotonicMs();
  ASSERT_TRUE(PumpUntil(
      [&] {
        const std::vector<SimCostLine> lines = ReadSimCostLog(costLog);
        return !lines.empty() && lines.back().at("start_ms") > static_cast<double>(doneMs) + 1000;
      },
      10000));
  double messages = 0;
  double writes = 0;
  double longestHandling = 0;
  double longestPump = 0;
  for (const SimCostLine& line : ReadSimCostLog(costLog)) {
    EXPECT_GE(line.at("tool_us"), line.at("tool_msgs") * boom::sim::kForeignMessageUs)
        << "second " << line.at("second");
    messages += line.at("tool_msgs");
    writes += line.at("clipboard_writes");
    longestHandling = std::max(longestHandling, line.at("max_tool_us"));
    longestPump = std::max(longestPump, line.at("max_pump_us"));
  }
  EXPECT_GE(messages, 50) << "line counts";
  EXPECT_EQ(writes, 1) << "only the copy of an output with text writes the clipboard";
  EXPECT_GE(longestHandling, 20000) << "a copy holds the game's pump 20 to 30 ms";
  EXPECT_GE(longestPump, longestHandling);
  DeleteFileA(costLog.c_str());
}

}  // namespace
}  // namespace boom::testing
