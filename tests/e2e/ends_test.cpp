// A countdown ends when its dynamite is gone: a change of map, a disconnect and the round's time
// limit end it silently, a video restart ends nothing, and a plant after the end is counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/end_to_end.h"
#include "tests/support/announcements.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"

namespace boom::e2e {
namespace {

using namespace boom::testing;

// The end comes 12 s after the plant: after its 20-second line (at 10 s), before its 10-second one.
constexpr std::int64_t kEndAfterPlantMs = 12000;
// Past the last moment a countdown that was not ended would have announced.
constexpr std::int64_t kPastTheCountdownMs = kLastAnnouncementMs + 1500;

// Plants the Depot, plays `end` 12 s later and waits past the Depot's countdown: the Depot's
// announcements were those due before the end, and no other came for it.
void ExpectTheEndToStopTheCountdown(const ConsoleSim& sim, const std::string& end) {
  const Dynamite depot = Plant(sim, "Depot");
  ASSERT_FALSE(::testing::Test::HasFailure());
  PumpMessagesUntil(depot.printedMs + kEndAfterPlantMs);
  const std::optional<std::int64_t> endedMs = sim.PlayedAt(end);
  ASSERT_TRUE(endedMs) << sim.Describe();
  PumpMessagesUntil(depot.printedMs + kPastTheCountdownMs);
  EXPECT_EQ(CheckExecs(AnnouncementsOf(sim.EventsOf("exec"), depot.place), depot.printedMs,
                       Countdown(kDefaultTexts, depot.place, *endedMs - depot.printedMs),
                       kAnnouncedAfterPrint),
            "")
      << "only the 20-second line, before the end: " << sim.Describe();
}

struct ClientCase {
  const char* name;
  std::vector<std::string> args;
  const char* load;  // the game event that loads the new map
};

class MapChange : public EndToEnd, public ::testing::WithParamInterface<ClientCase> {};

// The client loads a new map 12 s after a plant: the old map's dynamite is gone, its countdown
// ends without a word, and a plant on the new map is followed from its print, on both clients
// (the modern one stamps the load's lines 0 and carries on from the server's clock after it, or
// from another server's, lower, after a connection to it).
TEST_P(MapChange, EndsTheOldMapsCountdownSilentlyAndCountsAPlantOnTheNewMap) {
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ConsoleSim sim(GetParam().args);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(ToolHasRead(sim)) << sim.Describe();
  const Dynamite depot = Plant(sim, "Depot");
  ASSERT_FALSE(HasFailure());
  PumpMessagesUntil(depot.printedMs + kEndAfterPlantMs);
  const std::optional<std::int64_t> changedMs = sim.PlayedAt(GetParam().load);
  ASSERT_TRUE(changedMs) << sim.Describe();
  // The new map's first snapshot announces everyone; the new map's first plant comes after it.
  ASSERT_TRUE(sim.WaitForPrint("CL_InitCGame", kReplyWithinMs)) << sim.Describe();
  PumpMessagesFor(1000);
  const Dynamite gate = Plant(sim, "North Gate");
  ASSERT_FALSE(HasFailure());
  PumpMessagesUntil(gate.printedMs + kPastTheCountdownMs);

  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, depot.place), depot.printedMs,
                       Countdown(kDefaultTexts, depot.place, *changedMs - depot.printedMs),
                       kAnnouncedAfterPrint),
            "")
      << "the 20-second line only: " << sim.Describe();
  EXPECT_EQ(
      CheckExecs(AnnouncementsOf(execs, gate.place), gate.printedMs,
                 Countdown(kDefaultTexts, gate.place, kLastAnnouncementMs), kAnnouncedAfterPrint),
      "")
      << "the new map's dynamite, whole: " << sim.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Clients, MapChange,
    ::testing::Values(ClientCase{"Original", {}, "map change"},
                      ClientCase{"Legacy", {"--flavour", "legacy"}, "map change"},
                      ClientCase{"LegacySecondRenderer",
                                 {"--flavour", "legacy", "--renderer", "2"},
                                 "map change"},
                      ClientCase{"LegacyToAnotherServer",
                                 {"--flavour", "legacy", "--server-time", "900000"},
                                 "connect 5000"}),
    [](const auto& tested) { return std::string(tested.param.name); });

class VideoRestart : public ToolThenConsole {
 protected:
  std::vector<std::string> ConsoleArgs() const override {
    return {"--flavour", "legacy", "--renderer", "2"};
  }
};

// A video restart 12 s after the plant reloads the renderer on the same map: the fuse runs on and
// every announcement comes on time.
TEST_F(VideoRestart, ChangesNothing) {
  const Dynamite depot = Plant(*sim_, "Depot");
  ASSERT_FALSE(HasFailure());
  PumpMessagesUntil(depot.printedMs + kEndAfterPlantMs);
  ASSERT_TRUE(sim_->PlayedAt("video restart")) << sim_->Describe();
  PumpMessagesUntil(depot.printedMs + kPastTheCountdownMs);
  EXPECT_EQ(
      CheckExecs(AnnouncementsOf(sim_->EventsOf("exec"), depot.place), depot.printedMs,
                 Countdown(kDefaultTexts, depot.place, kLastAnnouncementMs), kAnnouncedAfterPrint),
      "")
      << sim_->Describe();
}

class Disconnect : public ToolThenConsole {};

// The player's /disconnect 12 s after the plant: the map is no longer the player's.
TEST_F(Disconnect, EndsTheCountdownSilently) {
  ExpectTheEndToStopTheCountdown(*sim_, "disconnect");
}

class TimeLimit : public ToolThenConsole {
 protected:
  std::vector<std::string> ConsoleArgs() const override {
    return {"--flavour", "legacy", "--language", "ru"};
  }
};

// The round's time runs out 12 s after the plant, said in the player's language (Russian, read in
// the Cyrillic code page: see CMakeLists.txt): the explosion can change nothing any more.
TEST_F(TimeLimit, InThePlayersLanguageEndsTheCountdownSilently) {
  ExpectTheEndToStopTheCountdown(*sim_, "time limit");
}

}  // namespace
}  // namespace boom::e2e
