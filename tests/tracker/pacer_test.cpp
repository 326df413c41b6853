// The send pacer: no two chat lines closer than the server allows, every announcement said once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/tracker/tracker_fixture.h"

namespace boom {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Team;
using testing::TrackerTest;

constexpr char k20[] = "^320 sec to Explosion ^7";
constexpr char k10[] = "^310 sec to Explosion ^7";
constexpr char k5[] = "^35 sec to Explosion ^7";
constexpr char k4[] = "^34 sec to Explosion ^7";
constexpr char kDefused[] = "^3Dynamite was Defused at: ^7";

std::string Joined(std::initializer_list<std::pair<const char*, const char*>> parts) {
  std::string line = "say_team ";
  bool first = true;
  for (const auto& [templateText, place] : parts) {
    if (!first)
      line += " ^7| ";
    first = false;
    line += std::string(templateText) + place;
  }
  return line;
}

using Heard = std::vector<std::pair<Millis, std::string>>;

TEST_F(TrackerTest, TicksOfTwoDynamitesWithinTheSpacingShareOneLine) {
  Plant("North Gate.");
  now = 300;
  Plant("Depot.");
  RunTo(20500);
  EXPECT_EQ(TakeTimed(), (Heard{{10000, Joined({{k20, "North Gate."}, {k20, "Depot."}})},
                                {20000, Joined({{k10, "North Gate."}, {k10, "Depot."}})}}))
      << "the second's tick is said with the first's and not again 300 ms later";
}

TEST_F(TrackerTest, TicksAtTheSameMomentShareOneLineInSlotOrder) {
  Plant("North Gate.");
  Plant("Depot.");
  RunTo(10000);
  EXPECT_THAT(Take(), ElementsAre(Joined({{k20, "North Gate."}, {k20, "Depot."}})));
}

struct PhaseCase {
  Millis apartMs;
  bool joined;
};

class SpacingPhaseTest : public TrackerTest, public ::testing::WithParamInterface<PhaseCase> {};

// Two dynamites planted `apartMs` apart: the second's 20-second tick joins the first's line when
// it falls due within the spacing after it, else goes out on its own at its own time.
TEST_P(SpacingPhaseTest, ASecondTickJoinsOnlyWithinTheSpacing) {
  Plant("A");
  now = GetParam().apartMs;
  Plant("B");
  RunTo(10000 + GetParam().apartMs);
  const Heard heard = TakeTimed();
  if (GetParam().joined) {
    EXPECT_EQ(heard, (Heard{{10000, Joined({{k20, "A"}, {k20, "B"}})}}));
  } else {
    EXPECT_EQ(heard,
              (Heard{{10000, Team(k20, "A")}, {10000 + GetParam().apartMs, Team(k20, "B")}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, SpacingPhaseTest,
                         ::testing::Values(PhaseCase{0, true}, PhaseCase{1, true},
                                           PhaseCase{450, true}, PhaseCase{899, true},
                                           PhaseCase{900, true}, PhaseCase{901, false},
                                           PhaseCase{999, false}));

TEST_F(TrackerTest, PlantsFiveSecondsApartShareOnlyTheLineWhereTheyMeet) {
  Plant("A");
  now = 5000;
  Plant("B");
  RunTo(40000);
  EXPECT_EQ(TakeTimed(), (Heard{{10000, Team(k20, "A")},
                                {15000, Team(k20, "B")},
                                {20000, Team(k10, "A")},
                                {25000, Joined({{k5, "A"}, {k10, "B"}})},
                                {26000, Team(k4, "A")},
                                {27000, Team("^33 sec to Explosion ^7", "A")},
                                {28000, Team("^32 sec to Explosion ^7", "A")},
                                {29000, Team("^31 sec to Explosion ^7", "A")},
                                {30000, Team(k5, "B")},
                                {31000, Team(k4, "B")},
                                {32000, Team("^33 sec to Explosion ^7", "B")},
                                {33000, Team("^32 sec to Explosion ^7", "B")},
                                {34000, Team("^31 sec to Explosion ^7", "B")}}));
}

TEST_F(TrackerTest, ADefusalSoonAfterAChatLineWaitsForTheSpacingThenJoinsTheNextTick) {
  Plant("A");
  now = 500;
  Plant("B");
  RunTo(25300);
  Take();  // A's "5 sec" at 25 s, with B's joined
  const Effects held = Defuse("B");
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(std::get<StopTimer>(held[0]).timer, TimerId::kDynamit2);
  const auto& wake = std::get<StartTimer>(held[1]);
  EXPECT_EQ(wake.timer, TimerId::kPacer);
  EXPECT_EQ(wake.dueMs, 25900);
  RunTo(29500);
  EXPECT_EQ(TakeTimed(), (Heard{{25900, Joined({{kDefused, "B"}, {k4, "A"}})},
                                {27000, Team("^33 sec to Explosion ^7", "A")},
                                {28000, Team("^32 sec to Explosion ^7", "A")},
                                {29000, Team("^31 sec to Explosion ^7", "A")}}))
      << "A's 4-second tick went out 100 ms early, with the defusal, and not again";
}

TEST_F(TrackerTest, ThePacersWakeBeforeTheSpacingHasPassedSendsNothingAndAsksAgain) {
  Plant("A");
  RunTo(10000);
  Take();
  now = 10300;
  Defuse("A");
  ASSERT_EQ(shell.DueOf(TimerId::kPacer), 10900);
  shell.DueOf(TimerId::kPacer).reset();
  const Effects again = Carry(tracker.PacerTimer(10899));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(std::get<StartTimer>(again[0]).timer, TimerId::kPacer);
  EXPECT_EQ(std::get<StartTimer>(again[0]).dueMs, 10900);
  RunTo(11000);
  EXPECT_EQ(TakeTimed(), (Heard{{10900, Team(kDefused, "A")}}));
}

TEST_F(TrackerTest, TwoDefusalsInOneTextShareOneLine) {
  Plant("North Gate.");
  Plant("Depot.");
  Seconds(3);
  Text("Defused at the Depot.\r\nDefused at the North Gate.\r\n");
  EXPECT_THAT(Take(), ElementsAre(Joined({{kDefused, "Depot."}, {kDefused, "North Gate."}})));
}

TEST_F(TrackerTest, AWaitingAnnouncementIsComposedWhenItGoesOut) {
  Plant("A");
  Seconds(10);
  Take();
  now = 10100;
  Defuse("A");
  EXPECT_THAT(Take(), IsEmpty());
  now = 10500;
  Channel(3);
  Template(kTemplateDefused, "gone: ");
  RunTo(11000);
  EXPECT_EQ(TakeTimed(), (Heard{{10900, "say gone: A"}}));
}

TEST_F(TrackerTest, WhatWaitsGoesOutFirstWithWhatFallsDueWhenItCanGo) {
  Plant("A");
  Plant("B");
  Plant("C");  // re-arms slot 2
  Seconds(10);
  Take();
  now = 10200;
  Defuse("A");
  now = 10600;
  Defuse("C");
  RunTo(12000);
  EXPECT_EQ(TakeTimed(), (Heard{{10900, Joined({{kDefused, "A"}, {kDefused, "C"}})}}));
}

TEST_F(TrackerTest, RearmingForgetsWhatWasSaidAheadForTheSlot) {
  Plant("A");
  now = 100;
  Plant("B");
  RunTo(25000);
  Take();      // "5 sec A | 5 sec B": B's tick at 25.1 s said ahead
  Plant("C");  // slot 1 counts: C re-arms slot 2, whose next tick counts from 0
  RunTo(26100);
  EXPECT_THAT(Take(), ElementsAre(Team(k4, "A"))) << "nothing left of B, nothing said for C";
  EXPECT_EQ(tracker.Slot2.Ticks, 2) << "C counted from 0 at 25.1 s and 26.1 s";
}

TEST_F(TrackerTest, WithEchoEveryAnnouncementGoesOnItsOwnAtItsOwnTime) {
  Channel(0);
  Plant("A");
  now = 300;
  Plant("B");
  RunTo(10300);
  EXPECT_EQ(TakeTimed(), (Heard{{10000, "echo " + std::string(k20) + "A"},
                                {10300, "echo " + std::string(k20) + "B"}}));
  Text("Defused at A\r\nDefused at B\r\n");
  EXPECT_THAT(Take(), ElementsAre("echo " + std::string(kDefused) + "A",
                                  "echo " + std::string(kDefused) + "B"));
}

TEST_F(TrackerTest, AnEchoDoesNotHoldBackTheNextChatLine) {
  Plant("A");
  Channel(0);
  RunTo(10000);
  Take();
  now = 10100;
  Channel(2);
  Defuse("A");
  EXPECT_EQ(TakeTimed(), (Heard{{10100, Team(kDefused, "A")}}));
}

TEST_F(TrackerTest, EchoPickedWhileAnAnnouncementWaitsSendsItAsAnEchoWhenItsTimeComes) {
  Plant("A");
  RunTo(10000);
  Take();
  now = 10200;
  Defuse("A");
  Channel(0);
  RunTo(11000);
  EXPECT_EQ(TakeTimed(), (Heard{{10900, "echo " + std::string(kDefused) + "A"}}));
}

TEST_F(TrackerTest, AJoinedLineIsCutToTheConsolesInputLine) {
  Template(kTemplate20Sec, std::string(200, 'x'));
  Plant("A");
  Plant("B");
  RunTo(10000);
  const auto heard = Take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].size(), kConsoleLineLimit);
  EXPECT_EQ(heard[0], ("say_team " + std::string(200, 'x') + "A ^7| " + std::string(200, 'x'))
                          .substr(0, kConsoleLineLimit));
}

// Random matches of plants, defusals, pauses and resumes, played twice: once on Echo, which the
// pacer leaves alone, and once on Team. On Team no two lines go out closer than the spacing, and
// every announcement of the Echo run is said exactly once, a tick no more than the spacing early
// (or before a pause that came within the spacing after it was said) and a defusal less than the
// spacing late.
struct MatchInput {
  Millis at;
  int what;  // 0-2 plant, 3-5 defuse (of places[what % 3]), 6 marker, 7 pause, 8 unpause, 9 FIGHT
};

constexpr LineKind kOtherKinds[] = {LineKind::kMarker, LineKind::kPause, LineKind::kUnpause,
                                    LineKind::kFight};

std::vector<std::pair<Millis, std::string>> Play(const std::vector<MatchInput>& inputs,
                                                 int channel) {
  VirtualShell shell;
  Tracker& tracker = shell.tracker;
  shell.Carry(0, tracker.SelectChannel(0, channel));
  const char* places[] = {"A", "B", "C"};
  for (const MatchInput& input : inputs) {
    shell.RunUntil(input.at);
    ConsoleEvents events;
    if (input.what < 6) {
      events.lines.push_back({input.what < 3 ? LineKind::kPlanted : LineKind::kDefused,
                              PlaceText(places[input.what % 3])});
    } else {
      events.lines.push_back({kOtherKinds[input.what - 6], {}});
    }
    shell.Carry(input.at, tracker.Memo2Change(input.at, std::move(events)));
  }
  shell.RunUntil(inputs.back().at + 40000);
  std::vector<std::pair<Millis, std::string>> parts;
  for (const SentCommand& sent : shell.sent) {
    std::string_view rest = sent.command;
    rest.remove_prefix(rest.find(' ') + 1);
    for (;;) {
      const std::size_t bar = rest.find(kAnnouncementSeparator);
      parts.emplace_back(sent.at, std::string(rest.substr(0, bar)));
      if (bar == std::string_view::npos)
        break;
      rest.remove_prefix(bar + kAnnouncementSeparator.size());
    }
  }
  return parts;
}

TEST(SendPacer, RandomMatchesKeepTheSpacingAndLoseNothing) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> gap(0, 3000);
  std::uniform_int_distribution<int> what(0, 9);
  for (int match = 0; match < 300; ++match) {
    std::vector<MatchInput> inputs;
    Millis t = 0;
    for (int step = 0; step < 30; ++step) {
      t += gap(random);
      inputs.push_back({t, what(random)});
    }
    const auto alone = Play(inputs, 0);
    auto paced = Play(inputs, 2);

    Millis lastLine = -kChatSpacingMs;
    Millis previous = -1;
    for (const auto& [at, part] : paced) {
      if (at != previous) {
        ASSERT_GE(at - lastLine, kChatSpacingMs) << "match " << match << " at " << at;
        lastLine = at;
        previous = at;
      }
    }
    // A tick said ahead stays said when a pause freezes its slot before it falls due.
    const auto pausedSoonAfter = [&inputs](Millis at) {
      return std::any_of(inputs.begin(), inputs.end(), [at](const MatchInput& input) {
        return input.what == 7 && input.at >= at && input.at <= at + kChatSpacingMs;
      });
    };
    std::vector<bool> used(paced.size(), false);
    for (const auto& [due, part] : alone) {
      const bool defusal = part.starts_with("^3Dynamite was Defused");
      bool found = false;
      for (std::size_t i = 0; i < paced.size() && !found; ++i) {
        const Millis at = paced[i].first;
        const bool inTime = defusal
                                ? at >= due && at < due + kChatSpacingMs
                                : at <= due && (at >= due - kChatSpacingMs || pausedSoonAfter(at));
        if (!used[i] && paced[i].second == part && inTime) {
          used[i] = true;
          found = true;
        }
      }
      ASSERT_TRUE(found) << "match " << match << ": '" << part << "' due at " << due;
    }
    // A tick said ahead is not taken back when its dynamite is stopped or re-armed before the
    // tick comes: only then may the paced run say more than the Echo run.
    for (std::size_t i = 0; i < paced.size(); ++i) {
      if (used[i])
        continue;
      // Named copies: clang 14 cannot capture a structured binding.
      const Millis at = paced[i].first;
      const std::string& part = paced[i].second;
      EXPECT_FALSE(part.starts_with("^3Dynamite was Defused")) << "match " << match << ": " << part;
      const bool stoppedSoonAfter = std::any_of(inputs.begin(), inputs.end(), [at](auto& input) {
        return input.at >= at && input.at <= at + kChatSpacingMs;
      });
      EXPECT_TRUE(stoppedSoonAfter)
          << "match " << match << ": '" << part << "' at " << at << " said for no tick";
    }
  }
}

}  // namespace
}  // namespace boom
