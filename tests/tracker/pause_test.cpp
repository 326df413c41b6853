// Pauses freeze the countdowns where they stand and "FIGHT!" after an unpause resumes them, as the
// server holds and resumes the fuse; a "FIGHT!" of a new match, the marker or a pause that never
// ends stops them.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tracker/tracker_fixture.h"

namespace boom {
namespace {

using ::testing::ElementsAre;
using testing::Heard;
using ::testing::IsEmpty;
using testing::Joined;
using testing::kMinute;
using testing::Says;
using testing::Team;
using testing::TrackerTest;

// One dynamite armed at 0 says its seven lines at these times when nothing pauses.
const std::pair<Millis, int> kRoad[] = {{10000, 20}, {20000, 10}, {25000, 5}, {26000, 4},
                                        {27000, 3},  {28000, 2},  {29000, 1}};

struct FreezeCase {
  const char* name;
  Millis pauseAt;
  Millis fightAfter;  // the "FIGHT!" after the pause line
};

class FreezeTest : public TrackerTest, public ::testing::WithParamInterface<FreezeCase> {};

// Every line due from the pause on comes once, as late as the pause lasted: the fuse stood still
// from the pause line to "FIGHT!". A tick due in the very instant of the pause comes in the instant
// of the resume.
TEST_P(FreezeTest, EveryLineFromThePauseOnComesOnceAsLateAsThePauseLasted) {
  const FreezeCase& c = GetParam();
  Plant("Depot.");
  ReadAt(c.pauseAt);
  PauseLine();
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
  const Millis fightAt = c.pauseAt + c.fightAfter;
  ReadAt(std::max(c.pauseAt, fightAt - 10'000));
  Unpause();
  ReadAt(fightAt);
  Fight();
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
  RunTo(fightAt + 40'000);
  Heard expected;
  for (const auto& [at, secondsLeft] : kRoad) {
    expected.emplace_back(at < c.pauseAt ? at : at + c.fightAfter, Says(secondsLeft, "Depot."));
  }
  EXPECT_EQ(TakeTimed(), expected);
  EXPECT_FALSE(Counting(TimerId::kDynamit1)) << "the fuse ended";
}

INSTANTIATE_TEST_SUITE_P(
    Points, FreezeTest,
    ::testing::Values(FreezeCase{"BeforeThe20SecondLineFor3s", 5'500, 3'000},
                      FreezeCase{"BeforeThe20SecondLineFor10min", 5'500, 10 * kMinute},
                      FreezeCase{"AMillisecondBeforeALineFor3s", 9'999, 3'000},
                      FreezeCase{"Between5And4SecondsFor3s", 25'500, 3'000},
                      FreezeCase{"Between5And4SecondsFor10min", 25'500, 10 * kMinute},
                      FreezeCase{"InTheInstantALineFallsDueFor3s", 25'000, 3'000},
                      FreezeCase{"InTheInstantALineFallsDueFor10min", 25'000, 10 * kMinute},
                      FreezeCase{"AfterTheLastLineFor3s", 29'500, 3'000}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TrackerTest, AResumeStartsTheTimerForTheTimeLeftAfterFight) {
  Plant("Depot.");
  ReadAt(5'300);
  const Effects frozen = PauseLine();
  ASSERT_EQ(frozen.size(), 1u);
  EXPECT_EQ(std::get<StopTimer>(frozen[0]).timer, TimerId::kDynamit1);
  ReadAt(60'000);
  EXPECT_THAT(Unpause(), IsEmpty());
  ReadAt(70'000);
  const Effects resumed = Fight();
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(std::get<StartTimer>(resumed[0]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<StartTimer>(resumed[0]).dueMs, 70'700);
}

// Both dynamites freeze and resume together, so their lines keep the rhythm they had: the tick
// the pacer said ahead before the pause is not said again after it, and the ones after the resume
// join as they did.
TEST_F(TrackerTest, BothSlotsResumeTogetherUnderThePacersRules) {
  Plant("A");
  now = 300;
  Plant("B");
  RunTo(10'100);  // "20 sec" of A at 10 s, with B's due at 10.3 s said ahead
  PauseLine();
  Unpause();
  ReadAt(13'100);
  Fight();
  RunTo(60'000);
  EXPECT_EQ(TakeTimed(), (Heard{{10'000, Joined(20, "A", 20, "B")},
                                {23'000, Joined(10, "A", 10, "B")},
                                {28'000, Joined(5, "A", 5, "B")},
                                {29'000, Joined(4, "A", 4, "B")},
                                {30'000, Joined(3, "A", 3, "B")},
                                {31'000, Joined(2, "A", 2, "B")},
                                {32'000, Joined(1, "A", 1, "B")}}));
}

TEST_F(TrackerTest, WhatThePacerHeldGoesOutDuringTheFreezeAndNothingJoinsIt) {
  Plant("A");
  now = 500;
  Plant("B");
  RunTo(10'200);
  Take();  // "20 sec" of both at 10 s
  Defuse("B");
  now = 10'500;
  PauseLine();
  RunTo(11'000);
  EXPECT_EQ(TakeTimed(), (Heard{{10'900, Team("^3Dynamite was Defused at: ^7", "B")}}))
      << "A's tick due at 11 s is frozen: it does not join";
  Unpause();
  ReadAt(20'500);
  Fight();
  RunTo(31'000);
  EXPECT_EQ(TakeTimed(), (Heard{{30'000, Says(10, "A")}}));
}

// The pause in one text with a plant: each line counts after the ones above it.
TEST_F(TrackerTest, APlantBelowAPauseLineCountsAndOneAboveItIsFrozenAtOnce) {
  Text("[skipnotify]Match is PAUSED!\r\nPlanted at the Depot.\r\n");
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
  Text("Planted at the Bank.\r\n[skipnotify]Referee PAUSED the match!\r\n");
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
  EXPECT_FALSE(Counting(TimerId::kDynamit2));
  ASSERT_TRUE(tracker.Slot2.Frozen);
  EXPECT_EQ(tracker.Slot2.Frozen->leftMs, 1000) << "frozen the instant it was armed";
}

TEST_F(TrackerTest, ASecondPauseWhileFrozenChangesNothing) {
  Plant("Depot.");
  ReadAt(5'500);
  PauseLine();
  ReadAt(8'000);
  EXPECT_THAT(PauseLine(), IsEmpty());
  ReadAt(9'000);
  Unpause();
  Fight();
  RunTo(13'500);
  EXPECT_EQ(TakeTimed(), (Heard{{13'500, Says(20, "Depot.")}}))
      << "the time left is the first pause's";
}

// The shell's thread was held up past several due times when the pause line came: they count as
// a late tick would count them (the ones passed over silently), and the last of them comes in
// the instant of the resume.
TEST_F(TrackerTest, APauseReadWhileTicksAreOwedCountsThemAsALateTickWould) {
  Plant("Depot.");
  now = 12'500;  // no tick delivered since the plant
  PauseLine();
  ASSERT_TRUE(tracker.Slot1.Frozen);
  EXPECT_EQ(tracker.Slot1.Frozen->leftMs, 0);
  EXPECT_EQ(tracker.Slot1.Ticks, 11);
  ReadAt(20'000);
  Unpause();
  Fight();
  RunTo(60'000);
  const Heard heard = TakeTimed();
  ASSERT_EQ(heard.size(), 6u) << "the 20-second line was passed over";
  EXPECT_EQ(heard.front(), std::pair(Millis{28'000}, Says(10, "Depot.")));
}

struct ResumeWindowCase {
  const char* name;
  std::optional<Millis> unpauseBeforeFight;  // none: no unpause line
  bool resumes;
};

class ResumeWindowTest : public TrackerTest,
                         public ::testing::WithParamInterface<ResumeWindowCase> {};

// "FIGHT!" resumes what froze only when an unpause line came within 15 s before it (inclusive);
// any other is a match starting after its warm-up, whose map restart removed every dynamite.
TEST_P(ResumeWindowTest, FightResumesOnlyWithinFifteenSecondsOfAnUnpause) {
  Plant("A");
  Plant("B");
  RunTo(3'000);
  PauseLine();
  const Millis fightAt = 60'000;
  if (const auto before = GetParam().unpauseBeforeFight) {
    ReadAt(fightAt - *before);
    Unpause();
  }
  ReadAt(fightAt);
  Fight();
  EXPECT_EQ(Counting(TimerId::kDynamit1), GetParam().resumes);
  EXPECT_EQ(Counting(TimerId::kDynamit2), GetParam().resumes);
  EXPECT_EQ(tracker.Slot1.Following(), GetParam().resumes);
  RunTo(fightAt + 40'000);
  EXPECT_EQ(Take().size(), GetParam().resumes ? 7u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ResumeWindowTest,
                         ::testing::Values(ResumeWindowCase{"InTheSameInstant", 0, true},
                                           ResumeWindowCase{"TenSeconds", 10'000, true},
                                           ResumeWindowCase{"FifteenSeconds", 15'000, true},
                                           ResumeWindowCase{"JustOverFifteen", 15'001, false},
                                           ResumeWindowCase{"NoUnpause", std::nullopt, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TrackerTest, FightOfANewMatchEndsCountingAndFrozenSlotsAlike) {
  Plant("A");
  Plant("B");
  Seconds(3);
  PauseLine();
  Seconds(1);
  Plant("C");  // slot 1 is frozen: C arms slot 2 anew, counting
  EXPECT_FALSE(tracker.Slot2.Frozen);
  EXPECT_TRUE(Counting(TimerId::kDynamit2));
  Seconds(2);
  const Effects effects = Fight();
  ASSERT_EQ(effects.size(), 1u) << "slot 1's timer stood already";
  EXPECT_EQ(std::get<StopTimer>(effects[0]).timer, TimerId::kDynamit2);
  EXPECT_FALSE(tracker.Slot1.Following());
  Seconds(40);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(TrackerTest, FightWithNothingPausedStopsACountdown) {
  Plant("A");
  Seconds(5);
  Fight();
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
  Seconds(40);
  EXPECT_THAT(Take(), IsEmpty());
}

// A plant while slot 1 is frozen goes to slot 2; one into a frozen slot 2 arms it anew, counting
// at once, and the resume leaves it alone.
TEST_F(TrackerTest, AFrozenSlotCountsForTheChoiceAndArmsAnewWhenPlantedInto) {
  Plant("A");
  Plant("B");
  ReadAt(2'500);
  PauseLine();
  ReadAt(4'000);
  const Effects armed = Plant("C");
  EXPECT_EQ(tracker.Slot1.Place, "A");
  EXPECT_EQ(tracker.Slot2.Place, "C");
  ASSERT_EQ(armed.size(), 1u);
  EXPECT_EQ(std::get<StartTimer>(armed[0]).dueMs, 5'000);
  EXPECT_EQ(tracker.Slot2.Ticks, 0);
  ReadAt(7'000);
  Unpause();
  Fight();
  RunTo(15'000);
  EXPECT_EQ(TakeTimed(), (Heard{{14'000, Joined(20, "C", 20, "A")}}))
      << "A's tick, due 500 ms later, joins C's line";
}

struct LimitCase {
  const char* name;
  Millis after;  // after the pause line that froze the slot
  bool stillFrozen;
};

class FrozenLimitTest : public TrackerTest, public ::testing::WithParamInterface<LimitCase> {};

// A frozen slot not resumed 15 minutes after its pause stops; a line read in that very instant
// still finds it frozen. A second pause line does not move the limit.
TEST_P(FrozenLimitTest, AFrozenSlotStopsFifteenMinutesAfterItsPause) {
  Plant("A");
  ReadAt(2'500);
  PauseLine();
  ReadAt(2'500 + 5 * kMinute);
  PauseLine();
  ReadAt(2'500 + GetParam().after - 10'000);
  Unpause();
  ReadAt(2'500 + GetParam().after);
  Fight();
  EXPECT_EQ(Counting(TimerId::kDynamit1), GetParam().stillFrozen);
  Seconds(40);
  EXPECT_EQ(Take().size(), GetParam().stillFrozen ? 7u : 0u);
}

TEST_P(FrozenLimitTest, APlantAtTheLimitFindsSlot1StillFrozen) {
  Plant("A");
  ReadAt(2'500);
  PauseLine();
  ReadAt(2'500 + GetParam().after);
  Plant("B");
  EXPECT_EQ(tracker.Slot2.Place, GetParam().stillFrozen ? "B" : "");
  EXPECT_EQ(tracker.Slot1.Place, GetParam().stillFrozen ? "A" : "B");
}

INSTANTIATE_TEST_SUITE_P(Limits, FrozenLimitTest,
                         ::testing::Values(LimitCase{"TenMinutes", 10 * kMinute, true},
                                           LimitCase{"FifteenMinutes", 15 * kMinute, true},
                                           LimitCase{"JustOverFifteen", 15 * kMinute + 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TrackerTest, ADefusalDuringAPauseIsAnnouncedAndNothingResumesIt) {
  Plant("North Gate.");
  ReadAt(12'500);
  PauseLine();
  Take();
  Seconds(5);
  const Effects effects = Defuse("Gate.");
  ASSERT_EQ(effects.size(), 1u) << "only the announcement: the timer stood already";
  EXPECT_EQ(std::get<TypeCommand>(effects[0]).command,
            Team("^3Dynamite was Defused at: ^7", "North Gate."));
  Unpause();
  EXPECT_THAT(Fight(), IsEmpty());
  Seconds(40);
  EXPECT_THAT(Take(), ElementsAre(Team("^3Dynamite was Defused at: ^7", "North Gate.")));
}

TEST_F(TrackerTest, ADefusalAfterTheResumeEndsTheCountdownAsEver) {
  Plant("North Gate.");
  ReadAt(12'500);
  PauseLine();
  ReadAt(20'000);
  Unpause();
  ReadAt(30'000);
  Fight();
  RunTo(37'000);  // 12.5 s and 6.5 s counted: the "10 sec" is still to come
  Defuse("North Gate.");
  Seconds(40);
  EXPECT_THAT(Take(), ElementsAre(Says(20, "North Gate."),
                                  Team("^3Dynamite was Defused at: ^7", "North Gate.")));
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
}

TEST_F(TrackerTest, TheMarkerStopsFrozenSlotsTooAndNothingResumesThem) {
  Plant("A");
  Plant("B");
  ReadAt(3'500);
  PauseLine();
  EXPECT_THAT(Marker(), IsEmpty()) << "both timers stood already";
  Unpause();
  EXPECT_THAT(Fight(), IsEmpty());
  EXPECT_FALSE(tracker.Slot1.Following());
  EXPECT_FALSE(tracker.Slot2.Following());
}

// The lines as the console prints them, in one text: an unpause above "FIGHT!" resumes, one below
// it comes too late.
TEST_F(TrackerTest, InOneTextTheUnpauseMustComeAboveFight) {
  Plant("A");
  ReadAt(2'500);
  Text("[skipnotify]Match is PAUSED!\r\n[Axis: - 2 Timeouts Remaining]\r\n");
  ReadAt(20'000);
  Text("[skipnotify]Match is UNPAUSED ... resuming in 10 seconds!\r\n[skipnotify]FIGHT!\r\n");
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
  ReadAt(22'500);
  Text("[skipnotify]Match is PAUSED!\r\n");
  ReadAt(40'000);  // 20 s after the last unpause
  Text("[skipnotify]FIGHT!\r\n[skipnotify]Match resuming in 10 seconds!\r\n");
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
  EXPECT_FALSE(tracker.Slot1.Following()) << "ended by the FIGHT! of a new match";
}

}  // namespace
}  // namespace boom
