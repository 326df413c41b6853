// Dynamites from the game's console to the team chat: the countdowns of two at once, a defusal
// and a pause, as the console simulator sees Boomcount type them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace boom::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct Line {
  std::int64_t second;  // after arming
  const char* templateText;
};

constexpr Line kRoad[] = {
    {10, "^320 sec to Explosion ^7"}, {20, "^310 sec to Explosion ^7"},
    {25, "^35 sec to Explosion ^7"},  {26, "^34 sec to Explosion ^7"},
    {27, "^33 sec to Explosion ^7"},  {28, "^32 sec to Explosion ^7"},
    {29, "^31 sec to Explosion ^7"},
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
    ASSERT_NE(app_->WaitForForm(), nullptr);
    // Started after Boomcount, so that the console holds no launch line.
    sim_.emplace();
    ASSERT_TRUE(sim_->Ready());
  }

  // Plants a dynamite at `place` (a place after "the ") and returns it as seen.
  Dynamite Plant(const std::string& place) {
    Dynamite dynamite{place};
    const std::optional<std::int64_t> seen = PrintSeen(*sim_, "Planted at the " + place + "\n");
    EXPECT_TRUE(seen);
    dynamite.seenMs = seen.value_or(0);
    return dynamite;
  }

  // Made in SetUp, after the prefix is clean; the console ends before Boomcount.
  std::optional<Boomcount> app_;
  std::optional<testing::ConsoleSim> sim_;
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
  ASSERT_TRUE(sim_->Ready());
  const Dynamite first = Plant("North Gate.");
  testing::PumpMessagesFor(2500);
  const Dynamite second = Plant("Old Depot.");
  ASSERT_FALSE(HasFailure());

  // The tick 31 seconds after arming ends a countdown; anything more would have come by then.
  testing::PumpMessagesUntil(second.seenMs + 32000);
  EXPECT_THAT(sim_->TextsOf("dropped"), IsEmpty()) << sim_->Describe();

  const std::vector<testing::LogEvent> execs = sim_->EventsOf("exec");
  for (std::size_t i = 1; i < execs.size(); ++i) {
    EXPECT_GE(execs[i].ms - execs[i - 1].ms, 800) << "closer than the server allows\n"
                                                  << sim_->Describe();
  }
  for (const Dynamite& dynamite : {first, second}) {
    SCOPED_TRACE(dynamite.place);
    std::vector<std::string> want;
    for (const Line& line : kRoad) {
      want.push_back("say_team " + std::string(line.templateText) + dynamite.place);
    }
    std::vector<std::string> got;
    std::vector<std::int64_t> afterMs;
    for (const testing::LogEvent& exec : execs) {
      for (const std::string& part : PartsOf(exec.text)) {
        if (part.ends_with(dynamite.place)) {
          got.push_back(part);
          afterMs.push_back(exec.ms - dynamite.seenMs);
        }
      }
    }
    ASSERT_THAT(got, ElementsAreArray(want)) << sim_->Describe();
    // One that shares an earlier line of the other dynamite's goes out up to 900 ms early.
    for (std::size_t i = 0; i < std::size(kRoad); ++i) {
      EXPECT_GE(afterMs[i], kRoad[i].second * 1000 - 900 - kEarlyMs) << got[i];
      EXPECT_LE(afterMs[i], kRoad[i].second * 1000 + kLateMs) << got[i];
    }
  }
}

TEST_F(Road, ADefusalIsAnnouncedAtOnceAndEndsTheCountdown) {
  const Dynamite planted = Plant("North Gate.");
  testing::PumpMessagesFor(2000);
  const std::optional<std::int64_t> defusedMs = PrintSeen(*sim_, "Defused at the North Gate.\n");
  ASSERT_TRUE(defusedMs);
  ASSERT_TRUE(sim_->WaitForCount("exec", 1, kAnswerTimeoutMs)) << sim_->Describe();
  EXPECT_LE(sim_->EventsOf("exec").front().ms - *defusedMs, kLateMs);

  // Past the time of the 20-second line.
  testing::PumpMessagesUntil(planted.seenMs + 10000 + 1500);
  EXPECT_THAT(Execs(*sim_), ElementsAre("say_team ^3Dynamite was Defused at: ^7North Gate."))
      << sim_->Describe();
}

TEST_F(Road, APauseStopsBothCountdownsAndKeepsTheirPlaces) {
  Plant("North Gate.");
  const Dynamite second = Plant("Old Depot.");
  ASSERT_TRUE(PrintSeen(*sim_, "*** INFO: Match is PAUSED! \n"));
  testing::PumpMessagesUntil(second.seenMs + 10000 + 1500);
  EXPECT_THAT(Execs(*sim_), IsEmpty()) << sim_->Describe();

  // Both dynamites were followed: a defusal still finds each paused slot's place.
  ASSERT_TRUE(PrintSeen(*sim_, "Defused at the Old Depot.\n"));
  ASSERT_TRUE(sim_->WaitForCount("exec", 1, kAnswerTimeoutMs)) << sim_->Describe();
  ASSERT_TRUE(PrintSeen(*sim_, "Defused at the North Gate.\n"));
  ASSERT_TRUE(sim_->WaitForCount("exec", 2, kAnswerTimeoutMs)) << sim_->Describe();
  testing::PumpMessagesFor(500);
  EXPECT_THAT(Execs(*sim_), ElementsAre("say_team ^3Dynamite was Defused at: ^7Old Depot.",
                                        "say_team ^3Dynamite was Defused at: ^7North Gate."))
      << sim_->Describe();
}

}  // namespace
}  // namespace boom::e2e
