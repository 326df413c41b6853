// The console simulator as the game's side of the tool's road: the player's Clear and `clear`,
// the game's events as its console shows them, and the game's costs in the frame loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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
// How late a step the simulator planned (a packet's arrival) may come on a loaded machine.
constexpr std::int64_t kTripLateMs = 150;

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

// Types `command` as the tool does, WM_SETTEXT then a posted Enter, and waits for it to run (or
// for the flood rule to drop it, a run all the same for the console).
bool TypeAsTool(const ConsoleSim& sim, const std::string& command) {
  const auto ran = [&] { return sim.EventsOf("exec").size() + sim.EventsOf("dropped").size(); };
  const std::size_t before = ran();
  const HWND input = SimInputOf(sim.Window());
  return SetTextOf(input, command) && PostMessageA(input, WM_KEYDOWN, VK_RETURN, 0) &&
         PumpUntil([&] { return ran() > before; }, kLogWaitMs);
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
        // An admin's map restart prints only everyone entering the game again; the kill feed
        // and the chat are the game's prints all the same, stamped in the modern client.
        EventsCase{"OriginalKillFeedChatAndMapRestart",
                   {},
                   {"kill ^1Bob ^4Alice", "map restart", "chat Bob hi all"},
                   "Bob was killed by Alice\r\n[skipnotify]Player entered the game\r\n"
                   "[skipnotify]Bob entered the game\r\n[skipnotify]Alice entered the game\r\n"
                   "Bob: hi all\r\n",
                   0},
        EventsCase{"LegacyKillFeedChatAndMapRestart",
                   {"--flavour", "legacy", "--language", "fr", "--untagged"},
                   {"kill Bob Alice", "map restart", "chat Bob hi all"},
                   "Bob was killed by Alice\r\nPlayer entered the game\r\n"
                   "Bob entered the game\r\nAlice entered the game\r\nBob: hi all\r\n",
                   5},
        // The end of a map and of a round: the shutdown line and a map's load, the time limit in
        // the console's language.
        EventsCase{"OriginalMapChangeAndTimeLimit",
                   {"--language", "fr"},
                   {"time limit", "map change 0"},
                   "[skipnotify]Timelimit hit.\r\nRE_Shutdown( 0 )\r\n----- R_Init -----\r\n"
                   "GL_VENDOR: Simulated\r\nGL_RENDERER: console-sim\r\n"
                   "------- sound initialization -------\r\n"
                   "------------------------------------\r\nCL_InitCGame: 0.00 seconds\r\n"
                   "[skipnotify]Player entered the game\r\n[skipnotify]Bob entered the game\r\n"
                   "[skipnotify]Alice entered the game\r\n",
                   0},
        EventsCase{"LegacySecondRendererVideoRestartTimeLimitAndDisconnect",
                   {"--flavour", "legacy", "--language", "fr", "--renderer", "2"},
                   {"video restart 0", "time limit", "disconnect"},
                   "RE_Shutdown( destroyWindow = 1 )\r\n----- R_Init -----\r\n"
                   "GL_VENDOR: Simulated\r\nGL_RENDERER: console-sim\r\n"
                   "------- sound initialization -------\r\n"
                   "------------------------------------\r\nCL_InitCGame: 0.00 seconds\r\n"
                   "[skipnotify]Player entered the game\r\n[skipnotify]Bob entered the game\r\n"
                   "[skipnotify]Alice entered the game\r\n[skipnotify]Limite de temps atteint.\r\n"
                   "********************\r\nERROR: Disconnected from server\r\n"
                   "********************\r\nRE_Shutdown( destroyWindow = 0 )\r\n",
                   13}),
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

// The stamps of the output's lines, and each line without its stamp, in order.
struct StampedLines {
  std::vector<std::optional<std::int64_t>> stamps;
  std::vector<std::string> lines;
};

StampedLines StampedLinesOf(const ConsoleSim& sim) {
  StampedLines out;
  for (const std::string& line : SimLinesOf(OutputOf(sim))) {
    out.stamps.push_back(SimStampOf(line));
    out.lines.emplace_back(SimUnstamped(line));
  }
  return out;
}

// The server's time, which the modern client stamps: a server that has run a while stamps with
// many digits, unpadded, and its clock runs on across a map restart and a change of map; only
// the prints of a map's load, from the client dropping its state to the new map's first
// snapshot, are stamped 0.
TEST(GameEventsWine, TheServersClockRunsOnAcrossAMapRestartAndAMapChangeWhoseLoadIsStampedZero) {
  constexpr std::int64_t kServerAtStartMs = 123456789;
  constexpr std::int64_t kLoadMs = 600;
  ConsoleSim sim({"--flavour", "legacy", "--server-time", std::to_string(kServerAtStartMs)});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const std::optional<std::int64_t> killedMs = sim.PlayedAt("kill Bob Alice");
  ASSERT_TRUE(killedMs) << sim.Describe();
  PumpMessagesFor(300);
  const std::optional<std::int64_t> restartedMs = sim.PlayedAt("map restart");
  ASSERT_TRUE(restartedMs) << sim.Describe();
  PumpMessagesFor(300);
  const std::optional<std::int64_t> changedMs =
      sim.PlayedAt("map change " + std::to_string(kLoadMs));
  ASSERT_TRUE(changedMs) << sim.Describe();
  // The kill, the restart's three, the shutdown, five of the load's, CL_InitCGame and three.
  ASSERT_TRUE(sim.WaitForCount("print", 14, kLogWaitMs)) << sim.Describe();
  const std::optional<std::int64_t> killedAgainMs = sim.PlayedAt("kill Alice Bob");
  ASSERT_TRUE(killedAgainMs) << sim.Describe();

  const StampedLines out = StampedLinesOf(sim);
  const std::vector<std::string> expected = {"Bob was killed by Alice",
                                             "[skipnotify]Player entered the game",
                                             "[skipnotify]Bob entered the game",
                                             "[skipnotify]Alice entered the game",
                                             "RE_Shutdown( 0 )",
                                             "----- R_Init -----",
                                             "GL_VENDOR: Simulated",
                                             "GL_RENDERER: console-sim",
                                             "------- sound initialization -------",
                                             "------------------------------------",
                                             "CL_InitCGame: 0.60 seconds",
                                             "[skipnotify]Player entered the game",
                                             "[skipnotify]Bob entered the game",
                                             "[skipnotify]Alice entered the game",
                                             "Alice was killed by Bob"};
  ASSERT_EQ(out.lines, expected) << OutputOf(sim);
  for (const auto& stamp : out.stamps) {
    ASSERT_TRUE(stamp.has_value()) << "one stamp a print, each print one line: " << OutputOf(sim);
  }
  const std::int64_t first = *out.stamps[0];
  // The server's time then: its start value and the time since the simulator started, which was
  // after this test started it and before it was ready.
  EXPECT_LE(first, kServerAtStartMs + *killedMs - sim.StartedMs() + kStampBesideItsLogLineMs);
  EXPECT_GE(first, kServerAtStartMs + *killedMs - sim.ReadyMs() - kStampBesideItsLogLineMs);
  // Each later stamp on the same clock: the first one's and the time between their log lines.
  const auto onTheSameClock = [&](std::size_t line, std::int64_t sinceKillMs) {
    EXPECT_NEAR(static_cast<double>(*out.stamps[line] - first), static_cast<double>(sinceKillMs),
                kStampBesideItsLogLineMs)
        << "line " << line << ": " << out.lines[line];
  };
  onTheSameClock(1, *restartedMs - *killedMs);
  onTheSameClock(4, *changedMs - *killedMs);
  for (std::size_t line = 5; line <= 10; ++line) {
    EXPECT_EQ(out.stamps[line], 0) << "the load's line " << out.lines[line];
  }
  onTheSameClock(11, *changedMs + kLoadMs - *killedMs);
  onTheSameClock(14, *killedAgainMs - *killedMs);
}

// The warm-up's map restart between the match start and its "FIGHT!" leaves the server's time
// running: "FIGHT!" is stamped the time later.
TEST(GameEventsWine, AMatchStartsFightIsStampedOnTheSameClock) {
  ConsoleSim sim({"--flavour", "legacy", "--server-time", "600000"});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(sim.PlayedAt("match start 700")) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("print", 2, kLogWaitMs)) << sim.Describe();
  const std::vector<LogEvent> prints = sim.EventsOf("print");
  const std::vector<std::int64_t> stamps = StampsOf(sim);
  ASSERT_EQ(stamps.size(), 2u) << OutputOf(sim);
  EXPECT_GE(stamps[0], 600000);
  EXPECT_NEAR(static_cast<double>(stamps[1] - stamps[0]),
              static_cast<double>(prints[1].ms - prints[0].ms), kStampBesideItsLogLineMs);
  EXPECT_EQ(SimUnstamped(SimLinesOf(OutputOf(sim)).back()), "[skipnotify]FIGHT!");
}

// The server's log line of `event`: its time and text, none when malformed.
std::pair<std::int64_t, std::string> ServerLogged(const LogEvent& event) {
  const std::optional<SimServerLine> line = SimServerLineOf(event);
  EXPECT_TRUE(line) << event.text;
  return line ? std::pair{line->serverMs, line->text} : std::pair{std::int64_t{-1}, std::string()};
}

struct RoundTripCase {
  const char* name;
  std::vector<std::string> args;
  bool modern;
  const char* relayed;  // the chat line as shown, without a stamp
  std::int64_t jitterMs;
  std::int64_t serverFrameMs;  // 0: none
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// A server a round trip away: a plant's popup comes half of it after its server frame, which the
// modern client's stamp shows; a chat command is taken a trip up after the console ran it (its
// server time logged) and its line comes back a round trip after, stamped with the frame that
// relayed it; an echo travels nowhere, and the flood rule drops what arrives too soon.
TEST_P(RoundTrip, PopupsComeHalfOfItLateAndChatComesBackAfterAllOfIt) {
  constexpr std::int64_t kRoundTripMs = 200;
  constexpr std::int64_t kServerAtStartMs = 50000;
  std::vector<std::string> args = GetParam().args;
  const std::int64_t jitterMs = GetParam().jitterMs;
  // How far each trip may stray from half the round trip.
  const std::int64_t strayMs = jitterMs / 2;
  // How much later a command may be taken than it arrived. A popup comes a trip after its frame,
  // as a relayed line does: in frames up to a frame after it was played.
  const std::int64_t frameMs = GetParam().serverFrameMs;
  args.insert(args.end(),
              {"--round-trip", std::to_string(kRoundTripMs), "--jitter", std::to_string(jitterMs),
               "--server", "--server-time", std::to_string(kServerAtStartMs)});
  if (frameMs > 0) {
    args.insert(args.end(), {"--server-frame", std::to_string(frameMs)});
  }
  ConsoleSim sim(args);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const std::optional<std::int64_t> plantedMs = sim.PlayedAt("plant the Depot");
  ASSERT_TRUE(plantedMs) << sim.Describe();
  const std::optional<LogEvent> plant = sim.WaitForCount("server-plant", 1, kLogWaitMs);
  ASSERT_TRUE(plant) << sim.Describe();
  const auto [plantServerMs, track] = ServerLogged(*plant);
  EXPECT_EQ(track, "the Depot");
  EXPECT_LE(plantServerMs, kServerAtStartMs + *plantedMs - sim.StartedMs() - kRoundTripMs / 2 +
                               strayMs + kStampBesideItsLogLineMs);
  EXPECT_GE(plantServerMs, kServerAtStartMs + *plantedMs - sim.ReadyMs() - kRoundTripMs / 2 -
                               strayMs - kStampBesideItsLogLineMs);
  if (frameMs > 0) {
    EXPECT_EQ(plantServerMs % frameMs, 0) << "a frame's start";
  }

  ASSERT_TRUE(TypeAsTool(sim, "say_team ^310 sec to Explosion ^7the Depot.")) << sim.Describe();
  ASSERT_TRUE(TypeAsTool(sim, "say_team too soon")) << sim.Describe();
  const std::optional<std::int64_t> relayedMs = sim.WaitForPrint("(Player", kLogWaitMs);
  ASSERT_TRUE(relayedMs) << sim.Describe();
  ASSERT_TRUE(TypeAsTool(sim, "echo ^3only here")) << sim.Describe();
  PumpMessagesFor(2 * kRoundTripMs);

  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  ASSERT_EQ(execs.size(), 2u) << sim.Describe();
  EXPECT_EQ(sim.TextsOf("dropped"), std::vector<std::string>{"say_team too soon"})
      << "the flood rule at the server";
  const std::vector<LogEvent> taken = sim.EventsOf("server-command");
  ASSERT_EQ(taken.size(), 1u) << "only the chat command reaches the server: " << sim.Describe();
  const auto [takenServerMs, command] = ServerLogged(taken[0]);
  EXPECT_EQ(command, "say_team ^310 sec to Explosion ^7the Depot.");
  EXPECT_GE(taken[0].ms - execs[0].ms, kRoundTripMs / 2 - strayMs - 1);
  EXPECT_LE(taken[0].ms - execs[0].ms, kRoundTripMs / 2 + strayMs + frameMs + kTripLateMs);
  EXPECT_GE(*relayedMs - execs[0].ms, kRoundTripMs - 2 * strayMs - 1);
  EXPECT_LE(*relayedMs - execs[0].ms, kRoundTripMs + 2 * strayMs + frameMs + kTripLateMs);
  if (frameMs > 0) {
    EXPECT_EQ(takenServerMs % frameMs, 0) << "taken at a frame's start";
  }

  StampedLines out = StampedLinesOf(sim);
  // The chat line comes back after its command, among what the console printed meanwhile.
  const auto relayed = std::find(out.lines.begin(), out.lines.end(), GetParam().relayed);
  ASSERT_NE(relayed, out.lines.end()) << OutputOf(sim);
  const auto index = relayed - out.lines.begin();
  ASSERT_GE(index, 2) << OutputOf(sim);
  const std::optional<std::int64_t> relayedStamp = out.stamps[static_cast<std::size_t>(index)];
  out.lines.erase(relayed);
  out.stamps.erase(out.stamps.begin() + index);
  const std::vector<std::string> expected = {"Planted at the Depot.",
                                             "]say_team 10 sec to Explosion the Depot.",
                                             "]say_team too soon", "]echo only here", "only here"};
  ASSERT_EQ(out.lines, expected) << OutputOf(sim);
  if (GetParam().modern) {
    EXPECT_EQ(out.stamps[0], plantServerMs) << "the popup's stamp is its server frame";
    EXPECT_EQ(relayedStamp, takenServerMs) << "the chat line's is the frame that relayed it";
    ASSERT_TRUE(out.stamps[4]);
    EXPECT_NEAR(static_cast<double>(*out.stamps[4] - plantServerMs),
                static_cast<double>(execs[1].ms - *plantedMs),
                static_cast<double>(kStampBesideItsLogLineMs + 2 * strayMs + frameMs))
        << "the echo's print is stamped half a round trip behind the server, as the popup was";
  } else {
    EXPECT_FALSE(relayedStamp.has_value());
    for (const auto& stamp : out.stamps) {
      EXPECT_FALSE(stamp.has_value());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flavours, RoundTrip,
    ::testing::Values(
        RoundTripCase{
            "Original", {}, false, "(Player) (Command Post): 10 sec to Explosion the Depot.", 0, 0},
        RoundTripCase{"Legacy",
                      {"--flavour", "legacy"},
                      true,
                      "(Player)(Command Post): 10 sec to Explosion the Depot.",
                      0,
                      0},
        RoundTripCase{"LegacyJittered",
                      {"--flavour", "legacy", "--seed", "4"},
                      true,
                      "(Player)(Command Post): 10 sec to Explosion the Depot.",
                      60,
                      0},
        RoundTripCase{"LegacyInServerFrames",
                      {"--flavour", "legacy"},
                      true,
                      "(Player)(Command Post): 10 sec to Explosion the Depot.",
                      0,
                      50}),
    [](const auto& tested) { return std::string(tested.param.name); });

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
