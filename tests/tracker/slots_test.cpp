// The two slots and their countdown, fed times and read back as effects.
#include <gtest/gtest.h>

#include "tests/tracker/tracker_fixture.h"

namespace boom {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Team;
using testing::TrackerTest;

// Written out here and not taken from the default templates, so a changed default shows up as a
// failure.
const std::string kDefusedAt = "^3Dynamite was Defused at: ^7";

// What the countdown templates announce: seconds left before the explosion, by template index.
constexpr int kSecondsLeft[] = {20, 10, 5, 4, 3, 2, 1};

// The fuse is 30 seconds from arming, and the tick that finds the ticks at k comes k + 1 seconds
// after it: each countdown template is announced once, in order, at the tick that comes its
// seconds before the explosion, and no other tick announces anything.
TEST(ScheduledTemplate, AnnouncesEachMomentOnceInOrderAtItsSecondsBeforeTheExplosion) {
  // Collects the indexes in the order of the ticks, so the final check sees a repeated or swapped
  // announcement as well as a missing one.
  std::vector<TemplateIndex> announced;
  // Starts below zero and runs past the end of the fuse, so an announcement outside the countdown
  // would be caught too.
  for (int k = -2; k < 40; ++k) {
    if (const auto index = ScheduledTemplate(k)) {
      announced.push_back(*index);
      // Must come before the next line, which uses the index to read kSecondsLeft and would go
      // past its end for a larger one.
      ASSERT_LT(*index, std::size(kSecondsLeft)) << "the defusal's template is no tick's";
      // With k at 9 the tick comes 10 seconds after arming, and 30 - 10 = 20 is the first entry;
      // with k at 28 it is 30 - 29 = 1, the last.
      EXPECT_EQ(30 - (k + 1), kSecondsLeft[*index]) << "tick " << k;
    }
  }
  EXPECT_THAT(announced, ElementsAre(kTemplate20Sec, kTemplate10Sec, kTemplate5Sec, kTemplate4Sec,
                                     kTemplate3Sec, kTemplate2Sec, kTemplate1Sec));
}

TEST_F(TrackerTest, APlantStartsDynamit1ForItsFirstTickASecondLater) {
  now = 1234;
  const Effects effects = Plant("North Gate.");
  ASSERT_EQ(effects.size(), 1u);
  const auto* start = std::get_if<StartTimer>(&effects[0]);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->timer, TimerId::kDynamit1);
  EXPECT_EQ(start->dueMs, 2234);
}

// The tick at 30 seconds still leaves the timer running, and the one at 31 stops it. Running on to
// 40 seconds shows that nothing is said afterwards and that the count stays at 31.
TEST_F(TrackerTest, OneDynamiteAnnouncesSevenTimesAtItsSecondsAndStopsAt31) {
  Plant("North Gate.");
  RunTo(30000);
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
  RunTo(31000);
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
  RunTo(40000);
  const std::vector<std::pair<Millis, std::string>> expected{
      {10000, "say_team ^320 sec to Explosion ^7North Gate."},
      {20000, "say_team ^310 sec to Explosion ^7North Gate."},
      {25000, "say_team ^35 sec to Explosion ^7North Gate."},
      {26000, "say_team ^34 sec to Explosion ^7North Gate."},
      {27000, "say_team ^33 sec to Explosion ^7North Gate."},
      {28000, "say_team ^32 sec to Explosion ^7North Gate."},
      {29000, "say_team ^31 sec to Explosion ^7North Gate."}};
  EXPECT_EQ(TakeTimed(), expected);
  EXPECT_EQ(tracker.Slot1.Ticks, 31);
}

// B starts slot 2's timer at 3 s and has two ticks when C replaces it at 5.5 s. C's count begins
// at 0, but the next tick still comes at 6 s.
TEST_F(TrackerTest, FirstPlantArmsSlot1SecondArmsSlot2ThirdRearmsSlot2) {
  Plant("A");
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
  EXPECT_FALSE(Counting(TimerId::kDynamit2));
  Seconds(3);
  Plant("B");
  EXPECT_TRUE(Counting(TimerId::kDynamit2));
  EXPECT_EQ(tracker.Slot2.Place, "B");
  RunTo(5500);
  EXPECT_THAT(Plant("C"), IsEmpty()) << "re-arming a counting slot keeps its timer's rhythm";
  EXPECT_EQ(tracker.Slot1.Place, "A");
  EXPECT_EQ(tracker.Slot2.Place, "C");
  EXPECT_EQ(tracker.Slot2.Ticks, 0);
  RunTo(16000);
  // Slot 2's rhythm is still that of B's start at 3 s: C's tenth tick comes at 15 s, not 15.5 s.
  const auto heard = TakeTimed();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], std::pair(Millis{10000}, Team("^320 sec to Explosion ^7", "A")));
  EXPECT_EQ(heard[1], std::pair(Millis{15000}, Team("^320 sec to Explosion ^7", "C")));
  RunTo(60000);
  for (const auto& line : Take()) {
    // Searching for a capital B is enough, since the announcement texts contain none themselves.
    EXPECT_EQ(line.find('B'), std::string::npos) << "forgotten dynamite announced: " << line;
  }
}

// Slot 1 is free again after its defusal, so Z goes there although slot 2 is still counting. Slot
// 2 keeps its place and its five ticks.
TEST_F(TrackerTest, PlantWhileSlot1IdleArmsSlot1AndSlot2GoesOn) {
  Plant("A");
  Plant("B");
  Defuse("A");
  Seconds(5);
  Plant("Z");
  EXPECT_EQ(tracker.Slot1.Place, "Z");
  EXPECT_EQ(tracker.Slot2.Place, "B");
  EXPECT_EQ(tracker.Slot2.Ticks, 5);
  EXPECT_TRUE(Counting(TimerId::kDynamit2));
}

TEST_F(TrackerTest, DefusalAnnouncesTheSlotsOwnPlaceAndStopsIt) {
  Plant("North Gate.");
  Seconds(4);
  // "Gate." is only the end of the stored place, yet the announcement names "North Gate." in full.
  // It is due at 4000, the moment of the defusal.
  const Effects effects = Defuse("Gate.");
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(std::get<StopTimer>(effects[0]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<TypeCommand>(effects[1]).command, Team(kDefusedAt, "North Gate."));
  EXPECT_EQ(std::get<TypeCommand>(effects[1]).dueMs, 4000);
  Take();
  Seconds(30);
  EXPECT_THAT(Take(), IsEmpty());
}

// Both places contain "Door". Slot 1 is tried first and the defusal ends there, so one line is
// said and slot 2 counts on.
TEST_F(TrackerTest, DefusalFoundInBothSlotsStopsSlot1Only) {
  Plant("East Door");
  Plant("West Door");
  Defuse("Door");
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
  EXPECT_TRUE(Counting(TimerId::kDynamit2));
  EXPECT_THAT(Take(), ElementsAre(Team(kDefusedAt, "East Door")));
}

// "West" does not occur in "East Door", so slot 1 is passed over and goes on counting.
TEST_F(TrackerTest, DefusalNotInSlot1PassesToSlot2) {
  Plant("East Door");
  Plant("West Door");
  Defuse("West");
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
  EXPECT_FALSE(Counting(TimerId::kDynamit2));
  EXPECT_THAT(Take(), ElementsAre(Team(kDefusedAt, "West Door")));
}

struct MatchCase {
  const char* slotPlace;
  const char* defusedPlace;
  bool matches;
};

// WithParamInterface adds the parameter to a fixture that is already a gtest Test; TestWithParam
// would bring in a second Test base.
class DefusalMatchTest : public TrackerTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(DefusalMatchTest, MatchesWhenTheDefusedPlaceIsASubstringOfTheSlotsPlace) {
  Plant(GetParam().slotPlace);
  Defuse(GetParam().defusedPlace);
  // A fresh plant is counting in slot 1, so a stopped timer means that the defusal matched. The
  // next line checks that the announcement goes along with it.
  EXPECT_EQ(!Counting(TimerId::kDynamit1), GetParam().matches);
  EXPECT_EQ(Take().size(), GetParam().matches ? 1u : 0u);
}

// The stored place must contain the defused one, not the other way round, and case counts. Blanks
// are trimmed first, so "  Gate.\r\n" matches while " \r\n" becomes empty. An empty place would be
// a substring of any place, so it is refused outright, even against an empty slot.
INSTANTIATE_TEST_SUITE_P(Cases, DefusalMatchTest,
                         ::testing::Values(MatchCase{"North Gate.", "Gate.", true},
                                           MatchCase{"Gate.", "North Gate.", false},
                                           MatchCase{"north gate.", "North Gate.", false},
                                           MatchCase{"North Gate.", "North Gate.", true},
                                           MatchCase{"North Gate.", "", false},
                                           MatchCase{"North Gate.", " \r\n", false},
                                           MatchCase{"North Gate.", "  Gate.\r\n", true},
                                           MatchCase{"", "", false}));

TEST_F(TrackerTest, DefusalOfUnknownPlaceChangesNothing) {
  Plant("A");
  Plant("B");
  Seconds(2);
  EXPECT_THAT(Defuse("Z"), IsEmpty());
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
  EXPECT_TRUE(Counting(TimerId::kDynamit2));
  EXPECT_EQ(tracker.Slot1.Ticks, 2);
  EXPECT_EQ(tracker.Slot2.Ticks, 2);
}

TEST_F(TrackerTest, PlaceIsStoredWithoutBlanksAndControlsAtItsEnds) {
  Plant(" \t North Gate. \r\n");
  EXPECT_EQ(tracker.Slot1.Place, "North Gate.");
  // The length is given because a literal beginning with a NUL would otherwise become an empty
  // string. The NUL is trimmed, while \x7f is code 127 and stays. Slot 1 is still counting, so
  // this plant lands in slot 2.
  Plant(std::string("\0X\x7f", 3));
  EXPECT_EQ(tracker.Slot2.Place, "X\x7f") << "only codes 0 to 32 are trimmed";
}

// A pause keeps the places and the counts, here 3, but no timer starts again by itself. A second
// marker finds both timers stopped and gives no effects.
TEST_F(TrackerTest, PauseStopsBothAndNothingResumes) {
  Plant("A");
  Plant("B");
  Seconds(3);
  const Effects effects = Marker();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(std::get<StopTimer>(effects[0]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<StopTimer>(effects[1]).timer, TimerId::kDynamit2);
  Seconds(40);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(tracker.Slot1.Place, "A");
  EXPECT_EQ(tracker.Slot1.Ticks, 3);
  EXPECT_THAT(Marker(), IsEmpty()) << "stopping a stopped timer changes nothing";
}

// A slot is matched by its place whether or not its timer runs, so the defusal is still said.
TEST_F(TrackerTest, DefusalAfterPauseStillAnnounces) {
  Plant("North Gate.");
  Marker();
  EXPECT_EQ(Defuse("North Gate.").size(), 1u) << "only the announcement: the timer is stopped";
  EXPECT_THAT(Take(), ElementsAre(Team(kDefusedAt, "North Gate.")));
}

TEST_F(TrackerTest, ATickOnItsWayWhenTheTimerStoppedDoesNothing) {
  Plant("A");
  RunTo(9000);
  Defuse("A");
  Take();
  // Calls the handler directly, as a tick already under way would, although the timer has stopped.
  // The count must stay at 9, and the 20-second line due at this very moment must not be said.
  EXPECT_THAT(tracker.Dynamit1Timer(10000), IsEmpty());
  EXPECT_EQ(tracker.Slot1.Ticks, 9);
}

// The line at 10 s goes out before the channel changes. Those at 20 s and 25 s use the new
// channel, and the last one the new text too, so nothing is fixed when the plant arms.
TEST_F(TrackerTest, AnnouncementsUseTheTextsAndChannelInForceAtEachTick) {
  Plant("X");
  Seconds(10);
  Channel(1);
  Template(kTemplate5Sec, "five ");
  Seconds(15);
  EXPECT_THAT(Take(), ElementsAre("say_team ^320 sec to Explosion ^7X",
                                  "say_buddy ^310 sec to Explosion ^7X", "say_buddy five X"));
}

TEST_F(TrackerTest, ATemplateIsTakenUpToANul) {
  // The explicit length of 10 carries the text past the NUL; a plain literal would end there
  // before the tracker saw it.
  Template(kTemplate20Sec, std::string_view("ten\0hidden", 10));
  EXPECT_EQ(tracker.Templates[kTemplate20Sec], "ten");
  // kTemplateCount is one past the last template and must be ignored. Comparing the whole set
  // shows that no other text was changed by it.
  Template(kTemplateCount, "no such field");
  EXPECT_EQ(tracker.Templates, [] {
    TemplateSet t = DefaultTemplates();
    t[kTemplate20Sec] = "ten";
    return t;
  }());
}

// The slot keeps the semicolon, which is why "e;q" still matches, and the character is dropped
// only when a command is built. Both the countdown line and the defusal line go through that step.
TEST_F(TrackerTest, AnnouncementDropsCommandCharactersFromThePlaceButMatchingUsesItWhole) {
  Plant("Gate;quit");
  Seconds(10);
  EXPECT_THAT(Take(), ElementsAre("say_team ^320 sec to Explosion ^7Gatequit"));
  Seconds(1);
  Defuse("e;q");
  EXPECT_THAT(Take(), ElementsAre("say_team ^3Dynamite was Defused at: ^7Gatequit"));
}

TEST_F(TrackerTest, RearmingAfterTheCountdownEndedStartsAFreshCount) {
  Plant("A");
  Seconds(31);
  Take();
  const Effects effects = Plant("B");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(std::get<StartTimer>(effects[0]).dueMs, 32000);
  EXPECT_EQ(tracker.Slot1.Place, "B");
  Seconds(10);
  EXPECT_THAT(Take(), ElementsAre("say_team ^320 sec to Explosion ^7B"));
}

TEST_F(TrackerTest, StartUpSetsTheChatCommandAndSendsTheLaunchLineAsAnEcho) {
  // Picks another channel beforehand, so the check below proves that StartUp sets the command
  // itself.
  Channel(3);
  now = 5;
  const Effects effects = tracker.StartUp(now);
  EXPECT_EQ(tracker.ChatCommand, "say_team");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(std::get<TypeCommand>(effects[0]).command, "echo \"^3Boomcount ^7Launch\"");
  EXPECT_EQ(std::get<TypeCommand>(effects[0]).dueMs, 5);
}

// A countdown's wake that comes late stands for every due time it passed: the ones it passed over
// are counted silently and the wake itself announces what is due at its own second. One a
// millisecond early counts as its due time; one earlier stands for none. Whatever it found, the
// tracker asks for the wake of the next tick on the countdown's own rhythm, or of the same tick
// again.
struct LateCase {
  const char* name;
  int onTimeFirst;  // ticks woken on time after arming
  Millis lateMs;    // the next wake comes this long after its tick's due time
  std::vector<std::string> heardAtLateTick;
  std::int32_t ticksAfter;
  // The wake asked for next, after the late one's due time; none when the countdown ended.
  std::optional<Millis> nextWakeAfterDueMs;
};

class LateTickTest : public TrackerTest, public ::testing::WithParamInterface<LateCase> {
 protected:
  // The shell's thread was held up (or its timer woke early): the wake asked for comes lateMs
  // off its due time.
  void LateTick(Millis dueMs, Millis lateMs) {
    shell.DueOf(TimerId::kDynamit1).reset();
    now = dueMs + lateMs;
    Carry(tracker.Dynamit1Timer(now));
  }
};

TEST_P(LateTickTest, CountsPassedDueTimesWithoutTheirAnnouncementsAndKeepsTheRhythm) {
  const LateCase& c = GetParam();
  Plant("Depot");
  Seconds(c.onTimeFirst);
  Take();
  const Millis dueMs = *shell.DueOf(TimerId::kDynamit1);
  EXPECT_EQ(dueMs, (c.onTimeFirst + 1) * kCountdownPeriodMs);
  LateTick(dueMs, c.lateMs);
  EXPECT_EQ(Take(), c.heardAtLateTick);
  EXPECT_EQ(tracker.Slot1.Ticks, c.ticksAfter);
  EXPECT_EQ(Counting(TimerId::kDynamit1), c.nextWakeAfterDueMs.has_value());
  if (c.nextWakeAfterDueMs) {
    EXPECT_EQ(shell.DueOf(TimerId::kDynamit1), dueMs + *c.nextWakeAfterDueMs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateTickTest,
    ::testing::Values(
        LateCase{"OnTimeIsAPlainTick", 9, 0, {Team("^320 sec to Explosion ^7", "Depot")}, 10, 1000},
        LateCase{"AMillisecondEarlyCountsAsItsDueTime",
                 9,
                 -1,
                 {Team("^320 sec to Explosion ^7", "Depot")},
                 10,
                 1000},
        LateCase{"LateByLessThanAPeriodIsOneDueTime",
                 9,
                 998,
                 {Team("^320 sec to Explosion ^7", "Depot")},
                 10,
                 1000},
        LateCase{"AnnouncementAtItsOwnSecondIsSaid",
                 8,
                 1000,
                 {Team("^320 sec to Explosion ^7", "Depot")},
                 10,
                 2000},
        LateCase{"PassedAnnouncementIsNotSaidLate", 8, 2000, {}, 11, 3000},
        LateCase{"SeveralPassedOnlyTheCurrentIsSaid",
                 23,
                 3000,
                 {Team("^33 sec to Explosion ^7", "Depot")},
                 27,
                 4000},
        LateCase{"FuseEndingAmongThePassedStopsTheTimer", 28, 4000, {}, 31, std::nullopt},
        LateCase{"TwoMillisecondsEarlyStandsForNoDueTimeAndAsksForItAgain", 9, -2, {}, 9, 0}),
    [](const ::testing::TestParamInfo<LateCase>& c) { return std::string(c.param.name); });

// The countdown's rhythm, counted by the tracker alone: one moment of virtual time a step, at which
// a plant arms slot 1, a defusal stops it, or the wake it asked for comes (on time, early or
// late); after each step, the wake the tracker has asked for.
struct WakeStep {
  enum Kind { kPlant, kDefuse, kWake } kind;
  Millis at;
  std::optional<Millis> nextWakeMs;
  std::int32_t ticksAfter = 0;  // for a wake
};

struct RhythmCase {
  const char* name;
  std::vector<WakeStep> steps;
};

WakeStep PlantAt(Millis at, Millis nextWake) {
  return {WakeStep::kPlant, at, nextWake};
}
WakeStep DefuseAt(Millis at) {
  return {WakeStep::kDefuse, at, std::nullopt};
}
WakeStep Wake(Millis at, std::int32_t ticksAfter, Millis nextWake) {
  return {WakeStep::kWake, at, nextWake, ticksAfter};
}

class RhythmTest : public TrackerTest, public ::testing::WithParamInterface<RhythmCase> {};

TEST_P(RhythmTest, EachWakeAsksForTheNextTickOnTheArmingsRhythm) {
  int step = 0;
  for (const WakeStep& s : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(++step) + " at " + std::to_string(s.at) + " ms");
    now = s.at;
    switch (s.kind) {
      case WakeStep::kPlant:
        Plant("A");
        break;
      case WakeStep::kDefuse:
        Defuse("A");
        break;
      case WakeStep::kWake:
        shell.DueOf(TimerId::kDynamit1).reset();
        Carry(tracker.Dynamit1Timer(s.at));
        EXPECT_EQ(tracker.Slot1.Ticks, s.ticksAfter);
        break;
    }
    EXPECT_EQ(shell.DueOf(TimerId::kDynamit1), s.nextWakeMs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rhythms, RhythmTest,
    ::testing::Values(RhythmCase{"OnTimeWakesTickEveryPeriodFromThePlant",
                                 {PlantAt(5000, 6000), Wake(5998, 0, 6000), Wake(6000, 1, 7000),
                                  Wake(7000, 2, 8000), Wake(8000, 3, 9000)}},
                      RhythmCase{"LatenessNeverAccumulates",
                                 {PlantAt(0, 1000), Wake(1015, 1, 2000), Wake(2015, 2, 3000),
                                  Wake(3015, 3, 4000), Wake(4000, 4, 5000)}},
                      RhythmCase{"ALateWakeIsFollowedByOneOnTheRhythm",
                                 {PlantAt(0, 1000), Wake(1400, 1, 2000), Wake(1998, 1, 2000),
                                  Wake(2000, 2, 3000)}},
                      RhythmCase{"SeveralPassedDueTimesAreOneWake",
                                 {PlantAt(0, 1000), Wake(3500, 3, 4000), Wake(4000, 4, 5000)}},
                      // The wake asked for before the stop comes all the same: it counts nothing.
                      RhythmCase{"ARestartAfterAStopCountsAFullPeriodFromTheRestart",
                                 {PlantAt(0, 1000), Wake(1000, 1, 2000), DefuseAt(1700),
                                  PlantAt(1700, 2700), Wake(2000, 0, 2700), Wake(2700, 1, 3700),
                                  Wake(3700, 2, 4700)}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TrackerTest, AWakeTooEarlyCountsNothingAndTheOneOnTimeKeepsThePlantsRhythm) {
  Plant("Depot");
  Seconds(9);
  Take();
  shell.DueOf(TimerId::kDynamit1).reset();
  const Effects again = Carry(tracker.Dynamit1Timer(9998));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(std::get<StartTimer>(again[0]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<StartTimer>(again[0]).dueMs, 10000) << "the same tick, asked for again";
  EXPECT_EQ(tracker.Slot1.Ticks, 9);
  RunTo(10000);
  EXPECT_THAT(Take(), ElementsAre(Team("^320 sec to Explosion ^7", "Depot")));
  RunTo(20000);
  EXPECT_THAT(Take(), ElementsAre(Team("^310 sec to Explosion ^7", "Depot")))
      << "the rhythm is the plant's, whatever came early";
}

TEST_F(TrackerTest, AfterALateTickLaterAnnouncementsKeepTheirSeconds) {
  Plant("Depot");
  Seconds(5);
  // Held up over seconds 6 to 11: the wake due at 6 s comes at 11 s, and the 20-second line is
  // lost.
  shell.DueOf(TimerId::kDynamit1).reset();
  now = 11000;
  Carry(tracker.Dynamit1Timer(now));
  RunTo(40000);
  const auto heard = TakeTimed();
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_EQ(heard.front(), std::pair(Millis{20000}, Team("^310 sec to Explosion ^7", "Depot")));
  EXPECT_EQ(heard.back(), std::pair(Millis{29000}, Team("^31 sec to Explosion ^7", "Depot")));
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
}

}  // namespace
}  // namespace boom
