// Dynamites from the game's console to the team chat: the countdowns of two at once, a defusal
// and a pause, as the console simulator sees Boomcount type them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// The announcements of one executed line: a shared line holds several, parted by " ^7| ".
std::vector<std::string> PartsOf(const std::string& line) {
  constexpr std::string_view kSeparator = " ^7| ";
  const std::size_t space = line.find(' ');
  const std::string word = line.substr(0, space + 1);
  std::vector<std::string> parts;
  std::string_view rest = std::string_view(line).substr(space + 1);
  for (;;) {
    const std::size_t bar = rest.find(kSeparator);
    parts.push_back(word + std::string(rest.substr(0, bar)));
    if (bar == std::string_view::npos)
      return parts;
    rest.remove_prefix(bar + kSeparator.size());
  }
}

// Two dynamites 2.5 s apart, beside a console that applies the server's flood rule: the ticks
// that fall within 900 ms of each other share a line, and the server drops none.
TEST_F(Road, TwoDynamitesAtOnceAreEachAnnouncedAtTheirSevenSecondsAndNoneIsDropped) {
  sim_.reset();
  sim_.emplace(std::vector<std::string>{"--server"});
  ASSERT_TRUE(sim_->Ready()) << sim_->Describe();
  const Dynamite first = Plant("North Gate.");
  PumpMessagesFor(2500);
  const Dynamite second = Plant("Old Depot.");
  ASSERT_FALSE(HasFailure());

  // The tick 31 seconds after arming ends a countdown; anything more would have come by then.
  PumpMessagesUntil(second.seenMs + 32000);
  EXPECT_THAT(sim_->TextsOf("dropped"), IsEmpty()) << sim_->Describe();

  const std::vector<LogEvent> execs = sim_->EventsOf("exec");
  for (std::size_t i = 1; i < execs.size(); ++i) {
    EXPECT_GE(execs[i].ms - execs[i - 1].ms, 800) << "closer than the server allows\n"
                                                  << sim_->Describe();
  }
  // One that shares an earlier line of the other dynamite's goes out up to 900 ms early.
  constexpr Tolerance kOnItsOwnOrASharedLine{kAnnouncedAfterCopy.earlyMs + 900,
                                             kAnnouncedAfterCopy.lateMs};
  for (const Dynamite& dynamite : {first, second}) {
    SCOPED_TRACE(dynamite.place);
    // Each announcement of the place, at the time of the line that carried it.
    std::vector<LogEvent> ofPlace;
    for (const LogEvent& exec : execs) {
      for (const std::string& part : PartsOf(exec.text)) {
        if (part.ends_with(dynamite.place)) {
          ofPlace.push_back({exec.ms, exec.kind, part, part});
        }
      }
    }
    EXPECT_EQ(CheckExecs(ofPlace, dynamite.seenMs,
                         Countdown(kDefaultTexts, dynamite.place, kLastAnnouncementMs),
                         kOnItsOwnOrASharedLine),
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
