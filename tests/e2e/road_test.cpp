// Dynamites from the game's console to the team chat: a defusal and a pause, as the console
// simulator sees Boomcount type them.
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
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Boomcount first, then the console: no launch line.
class Road : public ToolThenConsole {};

TEST_F(Road, ADefusalIsAnnouncedAtOnceAndEndsTheCountdown) {
  const Dynamite planted = Plant(*sim_, "North Gate");
  PumpMessagesFor(2000);
  const std::optional<std::int64_t> defusedMs = sim_->PlayedAt("defuse the North Gate");
  ASSERT_TRUE(defusedMs) << sim_->Describe();
  ASSERT_TRUE(sim_->WaitForCount("exec", 1)) << sim_->Describe();
  EXPECT_LE(sim_->EventsOf("exec").front().ms - *defusedMs, kAnnouncedAfterPrint.lateMs);

  // Past the time of the 20-second line.
  PumpMessagesUntil(planted.printedMs + 10000 + 1500);
  EXPECT_THAT(sim_->TextsOf("exec"),
              ElementsAre("say_team ^3Dynamite was Defused at: ^7North Gate."))
      << sim_->Describe();
}

TEST_F(Road, APauseStopsBothCountdownsAndKeepsTheirPlaces) {
  Plant(*sim_, "North Gate");
  const Dynamite second = Plant(*sim_, "Old Depot");
  ASSERT_TRUE(sim_->PlayedAt("info pause")) << sim_->Describe();
  PumpMessagesUntil(second.printedMs + 10000 + 1500);
  EXPECT_THAT(sim_->TextsOf("exec"), IsEmpty()) << sim_->Describe();

  // Both dynamites were followed: a defusal still finds each paused slot's place.
  ASSERT_TRUE(sim_->PlayedAt("defuse the Old Depot")) << sim_->Describe();
  ASSERT_TRUE(sim_->WaitForCount("exec", 1)) << sim_->Describe();
  ASSERT_TRUE(sim_->PlayedAt("defuse the North Gate")) << sim_->Describe();
  ASSERT_TRUE(sim_->WaitForCount("exec", 2)) << sim_->Describe();
  PumpMessagesFor(kNothingMoreWithinMs);
  EXPECT_THAT(sim_->TextsOf("exec"),
              ElementsAre("say_team ^3Dynamite was Defused at: ^7Old Depot.",
                          "say_team ^3Dynamite was Defused at: ^7North Gate."))
      << sim_->Describe();
}

}  // namespace
}  // namespace boom::e2e
