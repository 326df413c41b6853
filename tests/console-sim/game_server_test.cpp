// The server a round trip away, in virtual time: the packets' trips, the stamps behind the
// server's clock, a command's way there under the flood rule and a chat line's way back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/console-sim/agenda.h"
#include "tools/console-sim/commands.h"
#include "tools/console-sim/console_text.h"
#include "tools/console-sim/game_server.h"

namespace boom::sim {
namespace {

TEST(ConsoleSimLink, EachWayHalfTheRoundTripTheOddMillisecondUp) {
  Link even(100);
  Link odd(101);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(even.UpMs(), 50);
    EXPECT_EQ(even.DownMs(), 50);
    EXPECT_EQ(odd.UpMs(), 51);
    EXPECT_EQ(odd.DownMs(), 50);
  }
  Link none;
  EXPECT_EQ(none.UpMs() + none.DownMs(), 0);
}

// Each trip within half the jitter of its half, never below 0, spread over the whole range, and
// the same sequence from the same seed.
TEST(ConsoleSimLink, AJitteredTripStaysWithinHalfTheJitterAndRepeatsFromItsSeed) {
  Link link(100, 40, 5);
  Link again(100, 40, 5);
  Link other(100, 40, 6);
  std::set<std::int64_t> seen;
  bool differs = false;
  for (int i = 0; i < 400; ++i) {
    const std::int64_t up = link.UpMs();
    EXPECT_GE(up, 30);
    EXPECT_LE(up, 70);
    EXPECT_EQ(again.UpMs(), up);
    differs = differs || other.UpMs() != up;
    seen.insert(up);
  }
  EXPECT_TRUE(differs) << "another seed, another sequence";
  EXPECT_EQ(seen.size(), 41u) << "every millisecond of the range comes";
  Link close(10, 40, 1);
  for (int i = 0; i < 200; ++i) {
    EXPECT_GE(close.DownMs(), 0) << "a trip takes no time less than none";
  }
}

// Everything the agenda holds up to `untilMs`, in order.
std::vector<Due> Drain(Agenda& agenda, std::int64_t untilMs) {
  std::vector<Due> out;
  while (std::optional<Due> due = agenda.TakeDue(untilMs)) {
    if (due->action != Action::kOpen) {
      out.push_back(*due);
    }
  }
  return out;
}

// A plant's popup reaches the console a trip down after its server frame, which its stamp shows;
// the console's own prints are stamped with that newest snapshot too.
TEST(ConsoleSimGameServer, APopupComesATripDownAfterItsServerFrameWhichItsStampShows) {
  GameServer server({.atStartMs = 100000, .link = Link(80)});
  EXPECT_EQ(server.ServerMs(5000), 105000);
  const GameServer::Packet plant = server.EventPacket(5000);
  EXPECT_EQ(plant.frameMs, 104960) << "the plant's server frame";
  EXPECT_EQ(plant.arrivesMs, 5000) << "without frames, as it is played";
  EXPECT_EQ(server.StampMs(5000), 104960) << "half a round trip behind the server";
  EXPECT_EQ(server.StampMs(6000), 105960);
}

TEST(ConsoleSimGameServer, AMapChangeStampsZeroUntilItsFirstSnapshotAndTheClockRunsOn) {
  GameServer server({.link = Link(100)});
  server.EventPacket(1000);
  EXPECT_EQ(server.StampMs(1000), 950);
  server.Step(SnapshotStep::kDrop, std::nullopt, 1000);
  EXPECT_EQ(server.StampMs(1500), 0);
  server.Step(SnapshotStep::kResume, std::nullopt, 2230);
  EXPECT_EQ(server.StampMs(2230), 2180) << "the same server's clock, not from 0";
  server.Step(SnapshotStep::kDrop, std::nullopt, 3000);
  server.Step(SnapshotStep::kResume, 70, 4000);
  EXPECT_EQ(server.ServerMs(4000), 70) << "another server's clock";
  EXPECT_EQ(server.StampMs(4100), 120);
}

// A chat command reaches the server a trip up after the console ran it, which logs the server's
// time then; its line comes back a trip down later, stamped with the frame that relayed it.
TEST(ConsoleSimGameServer, AChatCommandIsTakenATripUpLaterAndItsLineComesBackATripDownAfter) {
  GameServer server({.atStartMs = 20000, .link = Link(120)});
  Agenda agenda(Options{}, {});
  EXPECT_TRUE(server.Sent("say_team ^310 sec to Explosion ^7the Depot.", 1000, agenda));
  std::vector<Due> due = Drain(agenda, 100000);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].action, Action::kServerTakes);
  EXPECT_EQ(due[0].atMs, 1060);
  EXPECT_EQ(due[0].forMs, 21060) << "its server time";
  EXPECT_EQ(server.Takes(due[0], Flavour::kLegacy, agenda), 21060);
  due = Drain(agenda, 100000);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].action, Action::kRelay);
  EXPECT_EQ(due[0].atMs, 1120) << "a round trip after the console ran it";
  EXPECT_EQ(ConsoleText(due[0].text, Flavour::kLegacy),
            "(Player)(Command Post): 10 sec to Explosion the Depot.\r\n");
  server.Relayed(due[0], 1123);
  EXPECT_EQ(server.StampMs(1123), 21060) << "the server frame that relayed it, late or not";
  EXPECT_EQ(server.StampMs(1200), 21137);
}

TEST(ConsoleSimGameServer, WhatStaysOnTheConsoleNeverTravelsAndNothingIsRelayedUnlessAsked) {
  GameServer server({.link = Link(100)});
  Agenda agenda(Options{}, {});
  for (const char* local : {"echo ^310 sec to Explosion", "clear", ""}) {
    EXPECT_TRUE(server.Sent(local, 0, agenda)) << local;
  }
  EXPECT_TRUE(Drain(agenda, 100000).empty()) << "echo travels no network";
  GameServer silent({.link = Link(100), .relaysChat = false});
  EXPECT_TRUE(silent.Sent("say_team hi", 0, agenda));
  const std::vector<Due> due = Drain(agenda, 100000);
  ASSERT_EQ(due.size(), 1u);
  silent.Takes(due[0], Flavour::kOriginal, agenda);
  EXPECT_TRUE(Drain(agenda, 100000).empty()) << "a server that relays nothing";
  EXPECT_TRUE(server.Sent("kill", 0, agenda));
  const std::vector<Due> other = Drain(agenda, 100000);
  ASSERT_EQ(other.size(), 1u);
  server.Takes(other[0], Flavour::kOriginal, agenda);
  EXPECT_TRUE(Drain(agenda, 100000).empty()) << "only chat comes back as a line";
}

// The flood rule counts the times commands arrive, in the order they were sent (none overtakes
// the one before): with trips that vary, a command 850 ms after the last taken one may arrive
// within 800 ms of it and be dropped, or one 750 ms after it arrive later and be taken.
TEST(ConsoleSimGameServer, TheFloodRuleAppliesToTheArrivalsInTheOrderSent) {
  constexpr std::uint64_t kSeed = 11;
  GameServer server({.link = Link(200, 160, kSeed), .floods = true});
  Link twin(200, 160, kSeed);  // the same trips up, drawn in the same order
  Agenda agenda(Options{}, {});
  std::optional<std::int64_t> lastTaken;
  std::int64_t lastArrival = 0;
  int droppedAtSendsPace = 0;  // dropped though sent 800 ms or more after the last taken
  int takenAtSendsPace = 0;    // taken though sent less than 800 ms after the last taken's send
  std::int64_t lastTakenSent = -kFloodIntervalMs;
  for (std::int64_t i = 0; i < 300; ++i) {
    const std::int64_t runMs = i * 800 + (i % 3 == 0 ? 50 : -30);
    EXPECT_TRUE(server.Sent("echo between", runMs, agenda)) << "an echo is never dropped";
    const std::int64_t arrival = std::max(lastArrival, runMs + twin.UpMs());
    lastArrival = arrival;
    const bool taken = !lastTaken || arrival - *lastTaken >= kFloodIntervalMs;
    ASSERT_EQ(server.Sent("say_team x", runMs, agenda), taken) << "command " << i;
    const std::vector<Due> due = Drain(agenda, 1000000);
    ASSERT_EQ(due.size(), taken ? 1u : 0u) << "command " << i;
    if (!taken) {
      droppedAtSendsPace += runMs - lastTakenSent >= kFloodIntervalMs;
      continue;
    }
    EXPECT_EQ(due[0].atMs, arrival) << "command " << i;
    takenAtSendsPace += runMs - lastTakenSent < kFloodIntervalMs;
    lastTaken = arrival;
    lastTakenSent = runMs;
  }
  EXPECT_GT(droppedAtSendsPace, 0) << "the trips moved a command inside the interval";
  EXPECT_GT(takenAtSendsPace, 0) << "the trips moved a command past the interval";
}

TEST(ConsoleSimGameServer, CommandsArriveInTheOrderSentWhateverTheirTrips) {
  GameServer server({.link = Link(100, 100, 3)});
  Agenda agenda(Options{}, {});
  for (std::int64_t run = 0; run < 2000; run += 10) {
    EXPECT_TRUE(server.Sent("say x", run, agenda));
  }
  const std::vector<Due> due = Drain(agenda, 100000);
  ASSERT_EQ(due.size(), 200u);
  std::int64_t last = 0;
  int heldBehind = 0;  // arrived later than its own trip would have brought it
  Link twin(100, 100, 3);
  for (std::size_t i = 0; i < due.size(); ++i) {
    const std::int64_t own = static_cast<std::int64_t>(i) * 10 + twin.UpMs();
    EXPECT_EQ(due[i].atMs, std::max(last, own)) << i;
    heldBehind += due[i].atMs > own;
    last = due[i].atMs;
  }
  EXPECT_GT(heldBehind, 0) << "a short trip waits behind a long one";
}

TEST(ConsoleSimServerFrame, ATimeFallsInTheFrameThatStartsAtOrBeforeIt) {
  const struct {
    std::int64_t serverMs;
    std::int64_t frameMs;
    std::int64_t before;
    std::int64_t after;
  } cases[] = {
      {1000, 50, 1000, 1000}, {1001, 50, 1000, 1050}, {1049, 50, 1000, 1050},
      {0, 50, 0, 0},          {-1, 50, -50, 0},       {-50, 50, -50, -50},
      {1234, 0, 1234, 1234},  {1234, 1, 1234, 1234},  {123456789, 50, 123456750, 123456800},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameAtOrBefore(c.serverMs, c.frameMs), c.before) << c.serverMs << "/" << c.frameMs;
    EXPECT_EQ(FrameAtOrAfter(c.serverMs, c.frameMs), c.after) << c.serverMs << "/" << c.frameMs;
  }
}

// In server frames: a popup's and a snapshot's time is a frame's, and each comes a trip after it;
// a command is taken at the start of the first frame after it arrived, and its line is relayed in
// that frame.
TEST(ConsoleSimServerFrame, PopupsSnapshotsAndCommandsKeepToTheServersFrames) {
  GameServer server({.link = Link(100), .frameMs = 50});
  Agenda agenda(Options{}, {});
  const struct {
    std::int64_t runMs;
    std::int64_t takenAtMs;
  } sent[] = {{1000, 1050}, {1010, 1100}, {1049, 1100}, {1051, 1150}};
  for (const auto& c : sent) {
    EXPECT_TRUE(server.Sent("say_team x", c.runMs, agenda));
    std::vector<Due> due = Drain(agenda, 1000000);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].atMs, c.takenAtMs) << c.runMs;
    EXPECT_EQ(server.Takes(due[0], Flavour::kLegacy, agenda), c.takenAtMs) << c.runMs;
    due = Drain(agenda, 1000000);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].atMs, c.takenAtMs + 50) << "a trip down after its frame";
    server.Relayed(due[0], due[0].atMs + 3);
    EXPECT_EQ(server.StampMs(due[0].atMs + 3), c.takenAtMs) << "the frame that relayed it";
  }
  // A popup played at 5030 would have left at 4980, inside a frame: it leaves at the next frame
  // and comes a trip later, as a relayed line does.
  const GameServer::Packet popup = server.EventPacket(5030);
  EXPECT_EQ(popup.frameMs, 5000);
  EXPECT_EQ(popup.arrivesMs, 5050);
  EXPECT_EQ(server.StampMs(5049), 4950);
  EXPECT_EQ(server.StampMs(popup.arrivesMs), popup.frameMs) << "the popup's own snapshot";
  // One played as a frame's packet arrives comes then.
  const GameServer::Packet onTime = server.EventPacket(6050);
  EXPECT_EQ(onTime.frameMs, 6000);
  EXPECT_EQ(onTime.arrivesMs, 6050);
}

// The flood rule counts the frames that take the commands: two sent 760 ms apart may be taken
// 800 ms apart.
TEST(ConsoleSimServerFrame, TheFloodRuleCountsTheFramesThatTakeTheCommands) {
  ServerSetup framed;
  framed.floods = true;
  framed.frameMs = 50;
  GameServer server(framed);
  Agenda agenda(Options{}, {});
  EXPECT_TRUE(server.Sent("say_team a", 0, agenda));
  EXPECT_TRUE(server.Sent("say_team b", 760, agenda)) << "taken at 800";
  EXPECT_FALSE(server.Sent("say_team c", 1550, agenda)) << "taken at 1550, 750 after";
  EXPECT_TRUE(server.Sent("say_team d", 1560, agenda)) << "taken at 1600";
}

// Without a round trip the server is its clock and its flood rule only: a command reaches it as
// the console runs it, and nothing is planned, taken or relayed.
TEST(ConsoleSimGameServer, ANearServerFloodsAtTheConsolesPaceAndPlansNothing) {
  ServerSetup local;
  local.floods = true;
  GameServer server(local);
  EXPECT_FALSE(server.Remote());
  Agenda agenda(Options{}, {});
  EXPECT_TRUE(server.Sent("say_team a", 0, agenda));
  EXPECT_FALSE(server.Sent("say_team b", 799, agenda));
  EXPECT_TRUE(server.Sent("say_team c", 800, agenda));
  EXPECT_TRUE(Drain(agenda, 100000).empty());
  GameServer open;
  EXPECT_TRUE(open.Sent("say_team a", 0, agenda));
  EXPECT_TRUE(open.Sent("say_team b", 1, agenda)) << "no flood rule without --server";
}

// From the client dropping its state to its next snapshot it plays on no server: a command goes
// nowhere, comes back as nothing and starts no flood interval.
TEST(ConsoleSimGameServer, ACommandWhileTheClientHasDroppedItsStateGoesNowhere) {
  GameServer server({.link = Link(100), .floods = true});
  Agenda agenda(Options{}, {});
  server.Step(SnapshotStep::kDrop, std::nullopt, 0);
  EXPECT_TRUE(server.Sent("say_team lost", 100, agenda));
  EXPECT_TRUE(Drain(agenda, 100000).empty());
  server.Step(SnapshotStep::kFreeze, std::nullopt, 200);
  EXPECT_TRUE(server.Sent("say_team lost too", 300, agenda)) << "a load after the drop";
  EXPECT_TRUE(Drain(agenda, 100000).empty());
  server.Step(SnapshotStep::kResume, std::nullopt, 400);
  EXPECT_TRUE(server.Sent("say_team heard", 500, agenda)) << "no interval from the lost ones";
  const std::vector<Due> due = Drain(agenda, 100000);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].text, "say_team heard");
  GameServer restarting({.link = Link(100)});
  restarting.Step(SnapshotStep::kFreeze, std::nullopt, 0);
  EXPECT_TRUE(restarting.Sent("say_team during a video restart", 100, agenda));
  EXPECT_EQ(Drain(agenda, 100000).size(), 1u) << "a video restart keeps the client's server";
}

TEST(ConsoleSimGameServer, AnotherServerHasTakenNothingOfTheClientsYet) {
  GameServer server({.link = Link(0), .floods = true});
  Agenda agenda(Options{}, {});
  EXPECT_TRUE(server.Sent("say a", 0, agenda));
  EXPECT_FALSE(server.Sent("say b", 100, agenda));
  server.Step(SnapshotStep::kResume, 5000, 200);
  EXPECT_TRUE(server.Sent("say c", 300, agenda)) << "the new server's flood rule starts afresh";
}

// The chat line the server relays back for each chat command, in each game code's shape, as the
// console shows it once its colours are stripped.
TEST(ConsoleSimRelayedChat, EachChatCommandComesBackInItsGameCodesShape) {
  const struct {
    const char* command;
    Flavour flavour;
    std::optional<std::string> shown;
  } cases[] = {
      {"say hi all", Flavour::kOriginal, "Player: hi all\r\n"},
      {"say hi all", Flavour::kLegacy, "Player: hi all\r\n"},
      {"say_team ^320 sec to Explosion ^7North Gate.", Flavour::kOriginal,
       "(Player) (Command Post): 20 sec to Explosion North Gate.\r\n"},
      {"say_team ^320 sec to Explosion ^7North Gate.", Flavour::kLegacy,
       "(Player)(Command Post): 20 sec to Explosion North Gate.\r\n"},
      {"say_buddy 10 sec", Flavour::kOriginal, "(Player) (Command Post): 10 sec\r\n"},
      {"say_buddy 10 sec", Flavour::kLegacy, "(Player): 10 sec\r\n"},
      {"SAY_TEAM \"Defused at: the Depot\"", Flavour::kLegacy,
       "(Player)(Command Post): Defused at: the Depot\r\n"},
      {"  say   two   words", Flavour::kOriginal, "Player: two words\r\n"},
      {"say", Flavour::kOriginal, std::nullopt},
      {"say_team   ", Flavour::kLegacy, std::nullopt},
      {"echo say_team hi", Flavour::kOriginal, std::nullopt},
      {"sayteam hi", Flavour::kOriginal, std::nullopt},
      {"say_teams hi", Flavour::kLegacy, std::nullopt},
      {"vsay_team hi", Flavour::kLegacy, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> line = RelayedChat(c.command, c.flavour);
    ASSERT_EQ(line.has_value(), c.shown.has_value()) << c.command;
    if (line) {
      EXPECT_EQ(ConsoleText(*line, c.flavour), *c.shown) << c.command;
    }
  }
}

}  // namespace
}  // namespace boom::sim
