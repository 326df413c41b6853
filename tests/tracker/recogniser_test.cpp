#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tracker/tracker_fixture.h"
#include "tracker/recogniser.h"

namespace boom {
namespace {

using testing::TrackerTest;

struct PlaceCase {
  const char* line;
  const char* place;
};

class ExtractPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ExtractPlaceTest, DropsPrefixAndLowerCaseArticleOnly) {
  EXPECT_EQ(ExtractPlace(GetParam().line), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractPlaceTest,
    ::testing::Values(PlaceCase{"Planted at the North Gate.", "North Gate."},
                      PlaceCase{"Planted at The North Gate.", "The North Gate."},
                      PlaceCase{"Defused at the North Gate.", "North Gate."},
                      PlaceCase{"Planted at ", ""}, PlaceCase{"Planted at the ", ""},
                      PlaceCase{"Planted at there", "there"}, PlaceCase{"Planted at  x ", " x "},
                      PlaceCase{"Short", ""}));

TEST(LineOf, SplitsAtCrLfAndMissingLinesAreEmpty) {
  EXPECT_EQ(LineOf("a\r\nb\r\nc", 0), "a");
  EXPECT_EQ(LineOf("a\r\nb\r\nc", 1), "b");
  EXPECT_EQ(LineOf("a\r\nb\r\nc", 2), "c");
  EXPECT_EQ(LineOf("a\r\n", 1), "");
  EXPECT_EQ(LineOf("a", 1), "");
  EXPECT_EQ(LineOf("", 0), "");
}

// What one current text does to the slots, observed from both timers and the sink.
struct TextCase {
  const char* name;
  const char* text;
  const char* slot1Place;  // nullptr: slot 1 never armed
  bool slot1Running;
  int announcements;
};

class Memo2ChangeTest : public TrackerTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(Memo2ChangeTest, ActsOnLines0And1Only) {
  const TextCase& c = GetParam();
  Memo2Change(c.text, tracker);
  if (c.slot1Place) {
    EXPECT_EQ(dynamit1.starts, 1);
    EXPECT_EQ(tracker.Slot1.Place, c.slot1Place);
  } else {
    EXPECT_EQ(dynamit1.starts, 0);
  }
  EXPECT_EQ(dynamit1.Running(), c.slot1Running);
  EXPECT_FALSE(dynamit2.Running());
  EXPECT_EQ(static_cast<int>(sink.sent.size()), c.announcements);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Memo2ChangeTest,
    ::testing::Values(
        TextCase{"PlantOnLine0", "Planted at the North Gate.\r\n", "North Gate.", true, 0},
        TextCase{"PlantOnLine1", "hello\r\nPlanted at Depot\r\n", "Depot", true, 0},
        TextCase{"PlantOnLine2Ignored", "a\r\nb\r\nPlanted at Depot\r\n", nullptr, false, 0},
        TextCase{"NameBeforePrefix", "Bob: Planted at Depot\r\n", nullptr, false, 0},
        TextCase{"LeadingSpace", " Planted at Depot\r\n", nullptr, false, 0},
        TextCase{"EmptyPlace", "Planted at \r\n", "", true, 0},
        TextCase{"DoubleSpaceVoidsBothLines",
                 "Planted at Depot\r\nx Planted at  y\r\nPlanted at Bank", nullptr, false, 0},
        TextCase{"PlantThenDefuseSameText", "Planted at Depot\r\nDefused at Depot\r\n", "Depot",
                 false, 1},
        TextCase{"PlantWithPauseStopsAtOnce", "Planted at Depot\r\n*** INFO: Match is PAUSED! \r\n",
                 "Depot", false, 0},
        TextCase{"PauseWithoutFinalSpace", "Planted at Depot\r\n*** INFO: Match is PAUSED!",
                 "Depot", true, 0},
        TextCase{"PauseInOtherCase", "Planted at Depot\r\n*** info: match is paused! ", "Depot",
                 true, 0},
        TextCase{"LowerCasePrefix", "planted at Depot\r\n", nullptr, false, 0},
        TextCase{"Empty", "", nullptr, false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TrackerTest, DefusalIsActedOnEvenWhenPlantsAreVoided) {
  tracker.PlantDynamite("Depot");
  Memo2Change("Planted at Bank\r\nDefused at Depot\r\nPlanted at  x\r\n", tracker);
  EXPECT_EQ(tracker.Slot2.Place, "") << "the plant on line 0 was voided";
  EXPECT_FALSE(dynamit1.Running());
  EXPECT_THAT(sink.sent, ::testing::ElementsAre("say_team ^3Dynamite was Defused at: ^7Depot"));
}

TEST_F(TrackerTest, DefusalDoubleSpaceVoidsDefusalsOnly) {
  tracker.PlantDynamite("Depot");
  Memo2Change("Defused at Depot\r\nDefused at  Depot\r\n", tracker);
  EXPECT_TRUE(dynamit1.Running());
  EXPECT_TRUE(sink.sent.empty());
}

TEST_F(TrackerTest, TwoPlantsInOneTextFillBothSlots) {
  Memo2Change("Planted at the Depot\r\nPlanted at the Bank\r\n", tracker);
  EXPECT_EQ(tracker.Slot1.Place, "Depot");
  EXPECT_EQ(tracker.Slot2.Place, "Bank");
  EXPECT_TRUE(dynamit2.Running());
}

}  // namespace
}  // namespace boom
