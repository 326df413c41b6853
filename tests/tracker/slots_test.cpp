#include <gtest/gtest.h>

#include "tests/tracker/tracker_fixture.h"

namespace boom {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TrackerTest;

std::string Line(const char* templateText, const char* place) {
  return std::string("say_team ") + templateText + place;
}

TEST(ScheduledTemplate, AnnouncesAtTheSevenTicksOnly) {
  const std::vector<std::pair<int, TemplateIndex>> expected{
      {9, kTemplate20Sec}, {19, kTemplate10Sec}, {24, kTemplate5Sec}, {25, kTemplate4Sec},
      {26, kTemplate3Sec}, {27, kTemplate2Sec},  {28, kTemplate1Sec}};
  std::vector<std::pair<int, TemplateIndex>> found;
  for (int k = -2; k < 40; ++k) {
    if (auto index = ScheduledTemplate(k))
      found.emplace_back(k, *index);
  }
  EXPECT_EQ(found, expected);
}

TEST_F(TrackerTest, OneDynamiteAnnouncesSevenTimesAtItsSecondsAndStopsAt31) {
  tracker.PlantDynamite("North Gate.");
  std::vector<std::pair<int, std::string>> heard;
  for (int s = 1; s <= 40; ++s) {
    Second();
    for (auto& line : Take()) heard.emplace_back(now, line);
    if (s == 30) {
      EXPECT_TRUE(dynamit1.Running());
    }
    if (s == 31) {
      EXPECT_FALSE(dynamit1.Running());
    }
  }
  const std::vector<std::pair<int, std::string>> expected{
      {10, "say_team ^320 sec to Explosion ^7North Gate."},
      {20, "say_team ^310 sec to Explosion ^7North Gate."},
      {25, "say_team ^35 sec to Explosion ^7North Gate."},
      {26, "say_team ^34 sec to Explosion ^7North Gate."},
      {27, "say_team ^33 sec to Explosion ^7North Gate."},
      {28, "say_team ^32 sec to Explosion ^7North Gate."},
      {29, "say_team ^31 sec to Explosion ^7North Gate."}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(tracker.Slot1.Ticks, 31);
}

TEST_F(TrackerTest, FirstPlantArmsSlot1SecondArmsSlot2ThirdRearmsSlot2) {
  tracker.PlantDynamite("A");
  EXPECT_TRUE(dynamit1.Running());
  EXPECT_FALSE(dynamit2.Running());
  Seconds(3);
  tracker.PlantDynamite("B");
  EXPECT_TRUE(dynamit2.Running());
  EXPECT_EQ(tracker.Slot2.Place, "B");
  Seconds(2);
  tracker.PlantDynamite("C");
  EXPECT_EQ(tracker.Slot1.Place, "A");
  EXPECT_EQ(tracker.Slot2.Place, "C");
  EXPECT_EQ(tracker.Slot2.Ticks, 0);
  EXPECT_EQ(dynamit2.starts, 1) << "re-arming a counting slot keeps its timer's rhythm";
  Seconds(40);
  for (const auto& line : Take()) {
    EXPECT_EQ(line.find('B'), std::string::npos) << "forgotten dynamite announced: " << line;
  }
}

TEST_F(TrackerTest, PlantWhileSlot1IdleArmsSlot1AndSlot2GoesOn) {
  tracker.Slot2Event("B", ekPlanted);
  Seconds(5);
  tracker.PlantDynamite("A");
  EXPECT_EQ(tracker.Slot1.Place, "A");
  EXPECT_EQ(tracker.Slot2.Place, "B");
  EXPECT_EQ(tracker.Slot2.Ticks, 5);
  EXPECT_TRUE(dynamit2.Running());
}

TEST_F(TrackerTest, DefusalAnnouncesTheSlotsOwnPlaceAndStopsIt) {
  tracker.PlantDynamite("North Gate.");
  Seconds(4);
  tracker.DefuseDynamite("Gate.");
  EXPECT_FALSE(dynamit1.Running());
  EXPECT_THAT(Take(), ElementsAre(Line("^3Dynamite was Defused at: ^7", "North Gate.")));
  Seconds(30);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(TrackerTest, DefusalFoundInBothSlotsStopsSlot1Only) {
  tracker.PlantDynamite("East Door");
  tracker.PlantDynamite("West Door");
  tracker.DefuseDynamite("Door");
  EXPECT_FALSE(dynamit1.Running());
  EXPECT_TRUE(dynamit2.Running());
  EXPECT_THAT(Take(), ElementsAre(Line("^3Dynamite was Defused at: ^7", "East Door")));
}

TEST_F(TrackerTest, DefusalNotInSlot1PassesToSlot2) {
  tracker.PlantDynamite("East Door");
  tracker.PlantDynamite("West Door");
  tracker.DefuseDynamite("West");
  EXPECT_TRUE(dynamit1.Running());
  EXPECT_FALSE(dynamit2.Running());
  EXPECT_THAT(Take(), ElementsAre(Line("^3Dynamite was Defused at: ^7", "West Door")));
}

struct MatchCase {
  const char* slotPlace;
  const char* defusedPlace;
  bool matches;
};

class DefusalMatchTest : public TrackerTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(DefusalMatchTest, MatchesWhenTheDefusedPlaceIsASubstringOfTheSlotsPlace) {
  tracker.PlantDynamite(GetParam().slotPlace);
  tracker.DefuseDynamite(GetParam().defusedPlace);
  EXPECT_EQ(!dynamit1.Running(), GetParam().matches);
  EXPECT_EQ(Take().size(), GetParam().matches ? 1u : 0u);
}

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
  tracker.PlantDynamite("A");
  tracker.PlantDynamite("B");
  Seconds(2);
  tracker.DefuseDynamite("Z");
  EXPECT_TRUE(dynamit1.Running());
  EXPECT_TRUE(dynamit2.Running());
  EXPECT_EQ(tracker.Slot1.Ticks, 2);
  EXPECT_EQ(tracker.Slot2.Ticks, 2);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(TrackerTest, PlaceIsStoredWithoutBlanksAndControlsAtItsEnds) {
  tracker.PlantDynamite(" \t North Gate. \r\n");
  EXPECT_EQ(tracker.Slot1.Place, "North Gate.");
  tracker.PlantDynamite(std::string("\0X\x7f", 3));
  EXPECT_EQ(tracker.Slot2.Place, "X\x7f") << "only codes 0 to 32 are trimmed";
}

TEST_F(TrackerTest, PauseStopsBothAndNothingResumes) {
  tracker.PlantDynamite("A");
  tracker.PlantDynamite("B");
  Seconds(3);
  tracker.PauseAll();
  EXPECT_FALSE(dynamit1.Running());
  EXPECT_FALSE(dynamit2.Running());
  Seconds(40);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(tracker.Slot1.Place, "A");
  EXPECT_EQ(tracker.Slot1.Ticks, 3);
}

TEST_F(TrackerTest, DefusalAfterPauseStillAnnounces) {
  tracker.PlantDynamite("North Gate.");
  tracker.PauseAll();
  tracker.DefuseDynamite("North Gate.");
  EXPECT_THAT(Take(), ElementsAre(Line("^3Dynamite was Defused at: ^7", "North Gate.")));
}

TEST_F(TrackerTest, AnnouncementsUseTheTextsAndChannelInForceAtEachTick) {
  tracker.PlantDynamite("X");
  Seconds(10);
  tracker.SelectChannel(1);
  fields.Set(kTemplate5Sec, "five ");
  Seconds(15);
  const auto heard = Take();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], "say_team ^320 sec to Explosion ^7X");
  EXPECT_EQ(heard[1], "say_buddy ^310 sec to Explosion ^7X");
  EXPECT_EQ(heard[2], "say_buddy five X");
}

TEST_F(TrackerTest, AnnouncementDropsCommandCharactersFromThePlaceButMatchingUsesItWhole) {
  tracker.PlantDynamite("Gate;quit");
  Seconds(10);
  EXPECT_THAT(Take(), ElementsAre("say_team ^320 sec to Explosion ^7Gatequit"));
  tracker.DefuseDynamite("e;q");
  EXPECT_THAT(Take(), ElementsAre("say_team ^3Dynamite was Defused at: ^7Gatequit"));
}

TEST_F(TrackerTest, RearmingAfterTheCountdownEndedStartsAFreshCount) {
  tracker.PlantDynamite("A");
  Seconds(31);
  Take();
  tracker.PlantDynamite("B");
  EXPECT_EQ(tracker.Slot1.Place, "B");
  Seconds(10);
  EXPECT_THAT(Take(), ElementsAre("say_team ^320 sec to Explosion ^7B"));
}

// A tick delivered late, standing for several due times: the ones it passed over are counted
// silently and the tick itself announces what is due at its own second.
struct LateCase {
  const char* name;
  int onTimeFirst;        // ticks delivered on time after arming
  std::int64_t dueTimes;  // the late tick stands for this many due times
  std::vector<std::string> heardAtLateTick;
  std::int32_t ticksAfter;
  bool runningAfter;
};

class LateTickTest : public TrackerTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateTickTest, CountsPassedDueTimesWithoutTheirAnnouncements) {
  const LateCase& c = GetParam();
  tracker.PlantDynamite("Depot");
  Seconds(c.onTimeFirst);
  Take();
  tracker.Dynamit1Timer(c.dueTimes);
  EXPECT_EQ(Take(), c.heardAtLateTick);
  EXPECT_EQ(tracker.Slot1.Ticks, c.ticksAfter);
  EXPECT_EQ(dynamit1.Running(), c.runningAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateTickTest,
    ::testing::Values(
        LateCase{"OnTimeIsAPlainTick", 9, 1, {Line("^320 sec to Explosion ^7", "Depot")}, 10, true},
        LateCase{"AnnouncementAtItsOwnSecondIsSaid",
                 8,
                 2,
                 {Line("^320 sec to Explosion ^7", "Depot")},
                 10,
                 true},
        LateCase{"PassedAnnouncementIsNotSaidLate", 8, 3, {}, 11, true},
        LateCase{"SeveralPassedOnlyTheCurrentIsSaid",
                 23,
                 4,
                 {Line("^33 sec to Explosion ^7", "Depot")},
                 27,
                 true},
        LateCase{"FuseEndingAmongThePassedStopsTheTimer", 28, 5, {}, 31, false}),
    [](const ::testing::TestParamInfo<LateCase>& c) { return std::string(c.param.name); });

TEST_F(TrackerTest, AfterALateTickLaterAnnouncementsKeepTheirSeconds) {
  tracker.PlantDynamite("Depot");
  Seconds(5);
  tracker.Dynamit1Timer(6);  // held up over seconds 6 to 11: the 20-second line is lost
  now += 6;
  std::vector<std::pair<int, std::string>> heard;
  while (dynamit1.Running()) {
    Second();
    for (auto& line : Take()) heard.emplace_back(now, line);
  }
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_EQ(heard.front(), std::pair(20, Line("^310 sec to Explosion ^7", "Depot")));
  EXPECT_EQ(heard.back(), std::pair(29, Line("^31 sec to Explosion ^7", "Depot")));
  EXPECT_EQ(now, 31);
}

}  // namespace
}  // namespace boom
