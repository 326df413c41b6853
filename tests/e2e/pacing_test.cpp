// How announcements are paced: beside a console with the server's flood rule, and on the Echo
// channel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/end_to_end.h"
#include "tests/support/announcements.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"

namespace boom::e2e {
namespace {

using namespace boom::testing;
using ::testing::IsEmpty;

// The server ignores a chat command that comes within this time of the last one it accepted.
constexpr std::int64_t kServerFloodMs = 800;
// Boomcount keeps its chat lines this far apart: a tick due within that time of a line it sends
// shares the line, said early, and anything else waits for the time to pass.
constexpr std::int64_t kChatSpacingMs = 900;
constexpr Tolerance kOnItsOwnOrASharedLine{kAnnouncedAfterPrint.earlyMs + kChatSpacingMs,
                                           kAnnouncedAfterPrint.lateMs};
constexpr Tolerance kAtOnceOrAfterTheSpacing{kAnnouncedAfterPrint.earlyMs,
                                             kAnnouncedAfterPrint.lateMs + kChatSpacingMs};

constexpr std::string_view kPlant = "plant the ";
constexpr std::string_view kDefuse = "defuse the ";

// Boomcount first, then a console that applies the server's flood rule: no launch line.
class Pacing : public ToolThenConsole {
 protected:
  std::vector<std::string> ConsoleArgs() const override { return {"--server"}; }
};

// Game events of a case, played together `afterMs` after their anchor: the events before them,
// or, when `afterExecs` is set, the exec that made that many.
struct TimedEvents {
  std::int64_t afterMs;
  std::vector<std::string> events;  // "plant the X" and "defuse the X"
  std::size_t afterExecs = 0;
};

struct ServerCase {
  const char* name;
  std::vector<TimedEvents> played;
  // How long after the last print the run is watched: past every tick that could come.
  std::int64_t watchMs;
};

// What became of one place, as Boomcount announces it: when its plant and its defusal were
// printed.
struct PlaceSeen {
  std::optional<std::int64_t> plantedMs;
  std::optional<std::int64_t> defusedMs;
};

// Each of `events`, printed at `printedMs`, at its place.
void Record(std::map<std::string, PlaceSeen>& places, const std::vector<std::string>& events,
            std::int64_t printedMs) {
  for (const std::string_view event : events) {
    if (event.starts_with(kPlant)) {
      places[Announced(std::string(event.substr(kPlant.size())))].plantedMs = printedMs;
    } else if (event.starts_with(kDefuse)) {
      places[Announced(std::string(event.substr(kDefuse.size())))].defusedMs = printedMs;
    }
  }
}

class BesideTheServer : public Pacing, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(BesideTheServer, EveryAnnouncementGoesOutOnceNoneIsDroppedAndLinesKeepTheirDistance) {
  std::map<std::string, PlaceSeen> places;
  std::int64_t lastPrintedMs = 0;
  for (const TimedEvents& played : GetParam().played) {
    SCOPED_TRACE(played.events.front());
    std::int64_t anchorMs = lastPrintedMs;
    if (played.afterExecs > 0) {
      const std::optional<LogEvent> exec =
          sim_->WaitForCount("exec", played.afterExecs, kCountdownEndsWithinMs);
      ASSERT_TRUE(exec) << sim_->Describe();
      anchorMs = exec->ms;
    }
    PumpMessagesUntil(anchorMs + played.afterMs);
    const std::optional<std::int64_t> printed = sim_->PlayedTogetherAt(played.events);
    ASSERT_TRUE(printed) << sim_->Describe();
    Record(places, played.events, *printed);
    lastPrintedMs = *printed;
  }
  PumpMessagesUntil(lastPrintedMs + GetParam().watchMs);

  EXPECT_THAT(sim_->TextsOf("dropped"), IsEmpty()) << sim_->Describe();
  const std::vector<LogEvent> execs = sim_->EventsOf("exec");
  for (std::size_t i = 1; i < execs.size(); ++i) {
    EXPECT_GE(execs[i].ms - execs[i - 1].ms, kServerFloodMs) << "closer than the server allows\n"
                                                             << sim_->Describe();
  }
  std::size_t announced = 0;
  for (const LogEvent& exec : execs) {
    announced += PartsOf(exec.text).size();
  }
  std::size_t expected = 0;
  for (const auto& [place, seen] : places) {
    SCOPED_TRACE(place);
    ASSERT_TRUE(seen.plantedMs);
    // The ticks that came before the defusal was read, then the defusal.
    const std::int64_t untilMs =
        seen.defusedMs ? *seen.defusedMs - *seen.plantedMs : kLastAnnouncementMs;
    const std::vector<Expected> ticks = Countdown(kDefaultTexts, place, untilMs);
    const std::string defusal = "say_team " + kDefaultTexts[kTemplateDefused] + place;
    std::vector<LogEvent> ofTicks;
    std::vector<LogEvent> ofDefusal;
    for (LogEvent& said : AnnouncementsOf(execs, place)) {
      (said.text == defusal ? ofDefusal : ofTicks).push_back(std::move(said));
    }
    EXPECT_EQ(CheckExecs(ofTicks, *seen.plantedMs, ticks, kOnItsOwnOrASharedLine), "")
        << sim_->Describe();
    expected += ticks.size();
    if (seen.defusedMs) {
      EXPECT_EQ(CheckExecs(ofDefusal, *seen.defusedMs, {{0, defusal}}, kAtOnceOrAfterTheSpacing),
                "")
          << sim_->Describe();
      ++expected;
    } else {
      EXPECT_THAT(ofDefusal, IsEmpty());
    }
  }
  // Nothing beside the places' announcements.
  EXPECT_EQ(announced, expected) << sim_->Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Events, BesideTheServer,
    ::testing::Values(
        // Every tick of the second falls within the spacing of the first's: they share lines.
        ServerCase{"TwoPlants300MsApart",
                   {{0, {"plant the North Gate"}}, {300, {"plant the Old Depot"}}},
                   32000},
        // The seconds from 25 on fall within 900 ms of each other; the ticks before do not.
        ServerCase{"TwoPlants2500MsApart",
                   {{0, {"plant the North Gate"}}, {2500, {"plant the Old Depot"}}},
                   32000},
        // The second's 20-second line falls on the first's 5-second one.
        ServerCase{"TwoPlants5000MsApart",
                   {{0, {"plant the North Gate"}}, {5000, {"plant the Old Depot"}}},
                   32000},
        // Read 300 ms after the 20-second line went out: it waits for the spacing. Watched past
        // the 10-second line, which no longer comes.
        ServerCase{"ADefusal300MsAfterATick",
                   {{0, {"plant the North Gate"}}, {300, {"defuse the North Gate"}, 1}},
                   11500},
        // Both defusals of one read fall due together and share a line. Watched past both
        // 20-second lines, which no longer come.
        ServerCase{"TwoDefusalsReadTogether",
                   {{0, {"plant the North Gate"}},
                    {300, {"plant the Old Depot"}},
                    {2000, {"defuse the North Gate", "defuse the Old Depot"}}},
                   11000}),
    [](const ::testing::TestParamInfo<ServerCase>& tested) {
      return std::string(tested.param.name);
    });

// Echo lines never reach the server: each announcement goes out alone, at its own time, even
// where the ticks of two dynamites are 300 ms apart.
TEST_F(Pacing, OnTheEchoChannelEveryAnnouncementGoesOutAloneOnTime) {
  ASSERT_TRUE(PickChannel(*app_, "Echo"));
  const Dynamite first = Plant(*sim_, "North Gate");
  PumpMessagesUntil(first.printedMs + 300);
  const Dynamite second = Plant(*sim_, "Old Depot");
  ASSERT_FALSE(HasFailure());
  PumpMessagesUntil(second.printedMs + kLastAnnouncementMs + 3000);

  EXPECT_THAT(sim_->TextsOf("dropped"), IsEmpty()) << sim_->Describe();
  const std::vector<LogEvent> execs = sim_->EventsOf("exec");
  for (const LogEvent& exec : execs) {
    EXPECT_TRUE(exec.text.starts_with("echo ")) << exec.text;
    EXPECT_EQ(exec.text.find(" ^7| "), std::string::npos) << "a shared line: " << exec.text;
  }
  std::size_t expected = 0;
  for (const Dynamite& dynamite : {first, second}) {
    SCOPED_TRACE(dynamite.place);
    const std::vector<Expected> countdown =
        Countdown(kDefaultTexts, dynamite.place, kLastAnnouncementMs, "echo");
    EXPECT_EQ(CheckExecs(AnnouncementsOf(execs, dynamite.place), dynamite.printedMs, countdown,
                         kAnnouncedAfterPrint),
              "")
        << sim_->Describe();
    expected += countdown.size();
  }
  EXPECT_EQ(execs.size(), expected) << sim_->Describe();
}

// A server a round trip away, on each client: Boomcount measures the round trip on its own
// 20-second line coming back and types every later line that far ahead, so that each reaches the
// server within one server frame of its moment on the fuse.
class AheadOfTheRoundTrip : public ToolThenConsole,
                            public ::testing::WithParamInterface<const char*> {
 protected:
  static constexpr std::int64_t kRoundTripMs = 100;
  std::vector<std::string> ConsoleArgs() const override {
    return {"--server", "--round-trip", std::to_string(kRoundTripMs), "--flavour", GetParam()};
  }
};

TEST_P(AheadOfTheRoundTrip, EveryLineAfterTheFirstReachesTheServerOnItsMoment) {
  // One server frame: what the bench allows each announcement after the first.
  constexpr std::int64_t kAtTheServerMs = 50;
  const Dynamite dynamite = Plant(*sim_, "Depot");
  ASSERT_FALSE(HasFailure());
  PumpMessagesUntil(dynamite.printedMs + kLastAnnouncementMs + 2000);

  EXPECT_THAT(sim_->TextsOf("dropped"), IsEmpty()) << sim_->Describe();
  const std::vector<LogEvent> plants = sim_->EventsOf("server-plant");
  ASSERT_EQ(plants.size(), 1u) << sim_->Describe();
  const std::optional<SimServerLine> planted = SimServerLineOf(plants[0]);
  ASSERT_TRUE(planted) << sim_->Describe();
  const std::vector<LogEvent> taken = sim_->EventsOf("server-command");
  const std::vector<Expected> countdown =
      Countdown(kDefaultTexts, dynamite.place, kLastAnnouncementMs);
  ASSERT_EQ(taken.size(), countdown.size()) << sim_->Describe();
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const std::optional<SimServerLine> at = SimServerLineOf(taken[i]);
    ASSERT_TRUE(at) << sim_->Describe();
    const std::string& command = at->text;
    EXPECT_EQ(command, countdown[i].command);
    const std::int64_t errorMs = at->serverMs - planted->serverMs - countdown[i].afterMs;
    if (i == 0) {
      // Typed at its own second, with no round trip to go by yet: a trip up and more late.
      EXPECT_GE(errorMs, kRoundTripMs / 2) << command;
    } else {
      EXPECT_LE(std::abs(errorMs), kAtTheServerMs) << command << "\n" << sim_->Describe();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Clients, AheadOfTheRoundTrip, ::testing::Values("original", "legacy"),
                         [](const auto& flavour) { return std::string(flavour.param); });

}  // namespace
}  // namespace boom::e2e
