// Dynamites from the game's console to the team chat: the countdowns of two at once, a defusal
// and a pause, as the console simulator sees Boomcount type them.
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
#include "tracker/templates.h"

namespace boom::e2e {
namespace {

using namespace boom::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tick 31 seconds after arming ends a countdown: its last announcement is due at 29.
constexpr std::int64_t kLastAnnouncementMs = 29000;

// The texts Boomcount announces with when no settings file was there.
const TemplateSet kDefaultTexts{
    "^320 sec to Explosion ^7", "^310 sec to Explosion ^7",      "^35 sec to Explosion ^7",
    "^34 sec to Explosion ^7",  "^33 sec to Explosion ^7",       "^32 sec to Explosion ^7",
    "^31 sec to Explosion ^7",  "^3Dynamite was Defused at: ^7",
};

struct Dynamite {
  std::string place;
  std::int64_t seenMs = 0;  // the copy that held the plant
};

class Road : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    app_.emplace();
    ASSERT_NE(app_->WaitForForm(), nullptr) << app_->Describe();
    // Started after Boomcount, so that the console holds no launch line.
    sim_.emplace();
    ASSERT_TRUE(sim_->Ready()) << sim_->Describe();
  }

  // Plants a dynamite at `place` (a place after "the ") and returns it as seen.
  Dynamite Plant(const std::string& place) {
    Dynamite dynamite{place};
    const std::optional<std::int64_t> seen = sim_->PrintSeen("Planted at the " + place + "\n");
    EXPECT_TRUE(seen) << sim_->Describe();
    dynamite.seenMs = seen.value_or(0);
    return dynamite;
  }

  // Made in SetUp, after the prefix is clean; the console ends before Boomcount.
  std::optional<Boomcount> app_;
  std::optional<ConsoleSim> sim_;
};

TEST_F(Road, TwoDynamitesAtOnceAreEachAnnouncedAtTheirSevenSecondsAndNoMore) {
  const Dynamite first = Plant("North Gate.");
  PumpMessagesFor(2500);
  const Dynamite second = Plant("Old Depot.");
  ASSERT_FALSE(HasFailure());

  const std::vector<Expected> countdown = Countdown(kDefaultTexts, "", kLastAnnouncementMs);
  ASSERT_TRUE(
      sim_->WaitForCount("exec", 2 * countdown.size(), 2500 + kLastAnnouncementMs + kReplyWithinMs))
      << sim_->Describe();
  // The tick 31 seconds after arming ends a countdown; anything more would have come by then.
  PumpMessagesUntil(second.seenMs + 32000);

  const std::vector<LogEvent> execs = sim_->EventsOf("exec");
  EXPECT_EQ(execs.size(), 2 * countdown.size()) << sim_->Describe();
  for (const Dynamite& dynamite : {first, second}) {
    SCOPED_TRACE(dynamite.place);
    std::vector<LogEvent> ofPlace;
    for (const LogEvent& exec : execs) {
      if (exec.text.ends_with(dynamite.place)) {
        ofPlace.push_back(exec);
      }
    }
    EXPECT_EQ(CheckExecs(ofPlace, dynamite.seenMs,
                         Countdown(kDefaultTexts, dynamite.place, kLastAnnouncementMs),
                         kAnnouncedAfterCopy),
              "")
        << sim_->Describe();
  }
}

TEST_F(Road, ADefusalIsAnnouncedAtOnceAndEndsTheCountdown) {
  const Dynamite planted = Plant("North Gate.");
  PumpMessagesFor(2000);
  const std::optional<std::int64_t> defusedMs = sim_->PrintSeen("Defused at the North Gate.\n");
  ASSERT_TRUE(defusedMs) << sim_->Describe();
  ASSERT_TRUE(sim_->WaitForCount("exec", 1)) << sim_->Describe();
  EXPECT_LE(sim_->EventsOf("exec").front().ms - *defusedMs, kAnnouncedAfterCopy.lateMs);

  // Past the time of the 20-second line.
  PumpMessagesUntil(planted.seenMs + 10000 + 1500);
  EXPECT_THAT(sim_->TextsOf("exec"),
              ElementsAre("say_team ^3Dynamite was Defused at: ^7North Gate."))
      << sim_->Describe();
}

TEST_F(Road, APauseStopsBothCountdownsAndKeepsTheirPlaces) {
  Plant("North Gate.");
  const Dynamite second = Plant("Old Depot.");
  ASSERT_TRUE(sim_->PrintSeen("*** INFO: Match is PAUSED! \n")) << sim_->Describe();
  PumpMessagesUntil(second.seenMs + 10000 + 1500);
  EXPECT_THAT(sim_->TextsOf("exec"), IsEmpty()) << sim_->Describe();

  // Both dynamites were followed: a defusal still finds each paused slot's place.
  ASSERT_TRUE(sim_->PrintSeen("Defused at the Old Depot.\n")) << sim_->Describe();
  ASSERT_TRUE(sim_->WaitForCount("exec", 1)) << sim_->Describe();
  ASSERT_TRUE(sim_->PrintSeen("Defused at the North Gate.\n")) << sim_->Describe();
  ASSERT_TRUE(sim_->WaitForCount("exec", 2)) << sim_->Describe();
  PumpMessagesFor(500);
  EXPECT_THAT(sim_->TextsOf("exec"),
              ElementsAre("say_team ^3Dynamite was Defused at: ^7Old Depot.",
                          "say_team ^3Dynamite was Defused at: ^7North Gate."))
      << sim_->Describe();
}

}  // namespace
}  // namespace boom::e2e
