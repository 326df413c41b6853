#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tracker/tracker_fixture.h"
#include "tracker/recogniser.h"

namespace boom {

// So that a failing table case prints its events.
void PrintTo(const ConsoleEvent& e, std::ostream* os) {
  *os << (e.kind == ekPlanted ? "planted '" : "defused '") << e.place << "'";
}
bool operator==(const ConsoleEvent& a, const ConsoleEvent& b) {
  return a.kind == b.kind && a.place == b.place;
}

namespace {

using ::testing::ElementsAre;
using testing::Team;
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

struct StampCase {
  const char* line;
  const char* read;
};

class TimeStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(TimeStampTest, OnlySpacesThenDigitsOfAtLeastEightThenASpaceAreAStamp) {
  EXPECT_EQ(WithoutTimeStamp(GetParam().line), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeStampTest,
    ::testing::Values(StampCase{"  123456 Planted at X", "Planted at X"},
                      StampCase{"       0 Planted at X", "Planted at X"},
                      StampCase{"12345678 Planted at X", "Planted at X"},
                      StampCase{"123456789 Planted at X", "Planted at X"},
                      StampCase{"  123456  Planted at X", " Planted at X"},
                      StampCase{"  123456 ", ""},
                      StampCase{" 12345 Planted at X", " 12345 Planted at X"},
                      StampCase{"         Planted at X", "         Planted at X"},
                      StampCase{"  123456Planted at X", "  123456Planted at X"},
                      StampCase{"  12 3456 Planted at X", "  12 3456 Planted at X"},
                      StampCase{"  123456", "  123456"}, StampCase{"1234567a X", "1234567a X"},
                      StampCase{"]say_team hi", "]say_team hi"}, StampCase{"", ""}));

struct TextCase {
  const char* name;
  const char* text;
  std::vector<ConsoleEvent> lines;
  bool paused;
};

class ReadConsoleEventsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReadConsoleEventsTest, FindsTheEventsOfEveryLineInOrderThenThePause) {
  const ConsoleEvents found = ReadConsoleEvents(GetParam().text);
  EXPECT_EQ(found.lines, GetParam().lines);
  EXPECT_EQ(found.paused, GetParam().paused);
}

const ConsoleEvent Planted(const char* place) {
  return {ekPlanted, place};
}
const ConsoleEvent Defused(const char* place) {
  return {ekDefused, place};
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadConsoleEventsTest,
    ::testing::Values(
        TextCase{"PlantOnLine0", "Planted at the North Gate.\r\n", {Planted("North Gate.")}, false},
        TextCase{"PlantOnLine1", "hello\r\nPlanted at Depot\r\n", {Planted("Depot")}, false},
        TextCase{"PlantBelowEchoLines",
                 "]say_team ^35 sec to Explosion ^7A\r\n]say_team ^35 sec to Explosion "
                 "^7B\r\nPlanted at the Depot.\r\n",
                 {Planted("Depot.")},
                 false},
        TextCase{"DefusalBelowChat",
                 "Bob: hi\r\nAlice: go\r\nDefused at the Depot.\r\n",
                 {Defused("Depot.")},
                 false},
        TextCase{"EveryLineInOrder",
                 "Planted at A\r\nx\r\nDefused at B\r\ny\r\nPlanted at C\r\nDefused at D",
                 {Planted("A"), Defused("B"), Planted("C"), Defused("D")},
                 false},
        TextCase{"NameBeforePrefix", "Bob: Planted at Depot\r\n", {}, false},
        TextCase{"LeadingSpace", " Planted at Depot\r\n", {}, false},
        TextCase{"EmptyPlace", "Planted at \r\n", {Planted("")}, false},
        TextCase{"LoneLfIsNoLineBreak", "a\nPlanted at Depot", {}, false},
        TextCase{"DoubleSpaceVoidsEveryPlant",
                 "Planted at Depot\r\nx Planted at  y\r\nDefused at Bank\r\nPlanted at Bank",
                 {Defused("Bank")},
                 false},
        TextCase{"DoubleSpaceVoidsEveryDefusal",
                 "Defused at Depot\r\nPlanted at Bank\r\nDefused at  Depot\r\n",
                 {Planted("Bank")},
                 false},
        TextCase{"PlantThenDefuse",
                 "Planted at Depot\r\nDefused at Depot\r\n",
                 {Planted("Depot"), Defused("Depot")},
                 false},
        TextCase{"PlantWithPause",
                 "Planted at Depot\r\n*** INFO: Match is PAUSED! \r\n",
                 {Planted("Depot")},
                 true},
        TextCase{"PauseAnywhere", "a *** INFO: Match is PAUSED! b", {}, true},
        TextCase{"PauseWithoutFinalSpace", "*** INFO: Match is PAUSED!", {}, false},
        TextCase{"PauseInOtherCase", "*** info: match is paused! ", {}, false},
        TextCase{"LowerCasePrefix", "planted at Depot\r\n", {}, false},
        TextCase{"StampedLines",
                 "  123456 Planted at the North Gate.\r\n]say_team x\r\n  123999 Defused at "
                 "the Bank.\r\n",
                 {Planted("North Gate."), Defused("Bank.")},
                 false},
        TextCase{"StampTooShort", " 12345 Planted at Depot\r\n", {}, false},
        TextCase{"PrefixInChatThenAPlantBelow",
                 "Bob: Planted at X Defused at Y\r\nPlanted at Z\r\n",
                 {Planted("Z")},
                 false},
        TextCase{"DefusalLineHoldingAPlantPrefix",
                 "Defused at A Planted at B\r\n",
                 {Defused("A Planted at B")},
                 false},
        TextCase{"PlantLineHoldingADefusalPrefix",
                 "Planted at A Defused at B",
                 {Planted("A Defused at B")},
                 false},
        TextCase{"LoneCrIsNoLineBreak", "a\rPlanted at Depot\r\n", {}, false},
        TextCase{"Empty", "", {}, false}),
    [](const auto& p) { return std::string(p.param.name); });

// The events as the rule states them: every line in order, the plant test and then the defusal
// test, each after the line's time stamp, and the kinds an exclusion phrase voids left out.
ConsoleEvents EventsLineByLine(std::string_view text) {
  ConsoleEvents found;
  const bool plantsVoid = text.find(kPlantedExclusion) != std::string_view::npos;
  const bool defusalsVoid = text.find(kDefusedExclusion) != std::string_view::npos;
  for (std::string_view rest = text;;) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = WithoutTimeStamp(rest.substr(0, end));
    if (!plantsVoid && line.starts_with(kPlantedPrefix)) {
      found.lines.push_back({ekPlanted, ExtractPlace(line)});
    } else if (!defusalsVoid && line.starts_with(kDefusedPrefix)) {
      found.lines.push_back({ekDefused, ExtractPlace(line)});
    }
    if (end == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(end + 2);
  }
  found.paused = text.find(kPauseMarker) != std::string_view::npos;
  return found;
}

// Texts stitched from the pieces that matter to the search (prefixes anywhere in a line, breaks
// whole and lone, stamps, exclusions, the pause marker) find what reading every line finds.
TEST(ReadConsoleEvents, FindsWhatReadingEveryLineFindsInStitchedTexts) {
  const std::vector<std::string_view> pieces = {"Planted at ",
                                                "Defused at ",
                                                "\r\n",
                                                "\r",
                                                "\n",
                                                "  1234567 ",
                                                "the ",
                                                "Depot",
                                                " ",
                                                "Bob: ",
                                                "Planted at  ",
                                                "Defused at  ",
                                                "Planted at",
                                                "*** INFO: Match is PAUSED! "};
  std::mt19937 random(12345);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      // The exclusions and the pause are rarer, so that most texts keep their events.
      const std::size_t index = random() % (random() % 4 == 0 ? pieces.size() : pieces.size() - 3);
      text += pieces[index];
    }
    SCOPED_TRACE(::testing::PrintToString(text));
    const ConsoleEvents expected = EventsLineByLine(text);
    const ConsoleEvents found = ReadConsoleEvents(text);
    ASSERT_EQ(found.lines, expected.lines);
    ASSERT_EQ(found.paused, expected.paused);
  }
}

TEST_F(TrackerTest, APlantAndADefusalOfThePlaceInOneTextArmAndStopWithTheDefusal) {
  const Effects effects = Text("Planted at Depot\r\nDefused at Depot\r\n");
  ASSERT_EQ(effects.size(), 3u);
  EXPECT_EQ(std::get<StartTimer>(effects[0]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<StopTimer>(effects[1]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<TypeCommand>(effects[2]).command,
            Team("^3Dynamite was Defused at: ^7", "Depot"));
}

TEST_F(TrackerTest, APlantWithThePauseMarkerArmsAndStopsAtOnce) {
  Text("Planted at Depot\r\n*** INFO: Match is PAUSED! \r\n");
  EXPECT_EQ(tracker.Slot1.Place, "Depot");
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
}

TEST_F(TrackerTest, ThreePlantsInOneTextFillSlot1AndLeaveTheLastInSlot2) {
  Text("Planted at the Depot\r\nPlanted at the Bank\r\nPlanted at the Tower\r\n");
  EXPECT_EQ(tracker.Slot1.Place, "Depot");
  EXPECT_EQ(tracker.Slot2.Place, "Tower");
  EXPECT_TRUE(Counting(TimerId::kDynamit2));
}

TEST_F(TrackerTest, AMissedDefusalBelowChatNoLongerLeavesACountdownRunning) {
  Plant("Depot.");
  Seconds(20);
  Take();
  Text("Bob: hi\r\nAlice: go\r\nDefused at the Depot.\r\n");
  Seconds(10);
  EXPECT_THAT(Take(), ElementsAre(Team("^3Dynamite was Defused at: ^7", "Depot.")));
}

}  // namespace
}  // namespace boom
