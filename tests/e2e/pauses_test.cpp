// The game as it is played today: a pause freezes the countdowns where they stand and "FIGHT!"
// after the unpause resumes them on the fuse's own time; the modern client's lines in the
// player's language, read in the system's code page.
#include <gmock/gmock.h>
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

// The countdown of a dynamite printed at `plantedMs`, paused at `pausedMs` and resumed by the
// "FIGHT!" at `fightMs`: every announcement due after the pause comes as much later as the fuse
// stood frozen; none comes while it stands.
void ExpectTheRoadOfAPausedDynamite(const ConsoleSim& sim, std::int64_t plantedMs,
                                    std::int64_t pausedMs, std::int64_t fightMs) {
  std::vector<Expected> expected = Countdown(kDefaultTexts, "Depot.", kLastAnnouncementMs);
  for (Expected& e : expected) {
    if (plantedMs + e.afterMs > pausedMs) {
      e.afterMs += fightMs - pausedMs;
    }
  }
  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, "Depot."), plantedMs, expected, kAnnouncedAfterPrint),
            "")
      << sim.Describe();
  for (const LogEvent& exec : execs) {
    EXPECT_FALSE(exec.ms > pausedMs + kAnnouncedAfterPrint.lateMs && exec.ms < fightMs)
        << "announced while the match was paused: " << exec.text;
  }
}

// The game's own order: paused 8.5 s after the plant, between two of its ticks and before its
// 20-second line, which the pause holds back; unpaused two seconds later and "FIGHT!" two seconds
// after that (the game waits ten; anything within fifteen resumes).
constexpr std::int64_t kPauseAfterPlantMs = 8500;
constexpr std::int64_t kUnpauseAfterPauseMs = 2000;
constexpr std::int64_t kFightAfterUnpauseMs = 2000;

struct PausedRoad {
  std::int64_t plantedMs = 0;
  std::int64_t pausedMs = 0;
  std::int64_t fightMs = 0;
};

// Plays a plant of the Depot, a pause of the kind `pause` and its unpause `unpause`, and FIGHT!,
// then waits past the countdown's end.
PausedRoad PlayAPausedRoad(const ConsoleSim& sim, const std::string& pause,
                           const std::string& unpause) {
  PausedRoad road;
  const std::optional<std::int64_t> planted = sim.PlayedAt("plant the Depot");
  EXPECT_TRUE(planted) << sim.Describe();
  road.plantedMs = planted.value_or(0);
  PumpMessagesUntil(road.plantedMs + kPauseAfterPlantMs);
  const std::optional<std::int64_t> paused = sim.PlayedAt(pause);
  EXPECT_TRUE(paused) << sim.Describe();
  road.pausedMs = paused.value_or(0);
  PumpMessagesUntil(road.pausedMs + kUnpauseAfterPauseMs);
  const std::optional<std::int64_t> unpaused = sim.PlayedAt(unpause);
  EXPECT_TRUE(unpaused) << sim.Describe();
  PumpMessagesUntil(unpaused.value_or(0) + kFightAfterUnpauseMs);
  const std::optional<std::int64_t> fight = sim.PlayedAt("fight");
  EXPECT_TRUE(fight) << sim.Describe();
  road.fightMs = fight.value_or(0);
  PumpMessagesUntil(road.plantedMs + kLastAnnouncementMs + (road.fightMs - road.pausedMs) + 1500);
  return road;
}

// Boomcount first, then the original game's console, in English.
class TeamPause : public ToolThenConsole {};

TEST_F(TeamPause, FreezesTheCountdownUntilFightAndResumesItOnTheFusesTime) {
  const PausedRoad road = PlayAPausedRoad(*sim_, "pause team Axis 2", "unpause team");
  ASSERT_FALSE(HasFailure());
  ExpectTheRoadOfAPausedDynamite(*sim_, road.plantedMs, road.pausedMs, road.fightMs);
}

struct LanguageCase {
  const char* name;
  const char* code;  // the simulator's --language
};

// Boomcount first, then the modern client's console in the player's language. Each case runs
// under the locale whose code page its language needs (see CMakeLists.txt).
class TranslatedRoad : public EndToEnd, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(TranslatedRoad, APopupAndARefereesPauseInThePlayersLanguageAreFollowedOnTheFusesTime) {
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ConsoleSim sim({"--flavour", "legacy", "--language", GetParam().code});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(ToolHasRead(sim)) << sim.Describe();
  const PausedRoad road = PlayAPausedRoad(sim, "pause referee", "unpause referee");
  ASSERT_FALSE(HasFailure());
  // Announced with the place as the English client names it.
  ExpectTheRoadOfAPausedDynamite(sim, road.plantedMs, road.pausedMs, road.fightMs);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedRoad,
                         ::testing::Values(LanguageCase{"French", "fr"},
                                           LanguageCase{"Polish", "pl"},
                                           LanguageCase{"Russian", "ru"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace boom::e2e
