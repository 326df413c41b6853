// The end of a map (the client's shutdown line) or of a round (the time limit) ends every followed
// dynamite silently, counting or frozen; a plant after it counts as any other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tracker/tracker_fixture.h"

namespace boom {
namespace {

using ::testing::ElementsAre;
using testing::Heard;
using ::testing::IsEmpty;
using testing::kMinute;
using testing::Says;
using testing::TrackerTest;

// The lines that end, as the consoles print them.
struct EndLine {
  const char* name;
  const char* text;
};
const EndLine kEnds[] = {
    {"Shutdown", "RE_Shutdown( 0 )\r\n"},
    {"StampedShutdown", "  150000 RE_Shutdown( 0 )\r\n"},
    {"SecondRenderersShutdownStampedZero", "       0 RE_Shutdown( destroyWindow = 0 )\r\n"},
    {"Disconnect",
     "********************\r\nERROR: Disconnected from server\r\n********************\r\n"
     "RE_Shutdown( 0 )\r\n"},
    {"TimeLimit", "  900000 [skipnotify]Timelimit hit.\r\n"},
    {"OriginalTimeLimit", "[skipnotify]Timelimit hit.\r\n"},
};

// What the console prints, read at `at`; "END" in it stands for the case's end line.
struct Printed {
  Millis at;
  std::string text;
};

struct EndCase {
  const char* name;
  std::vector<Printed> prints;
  Heard heard;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class EndTest : public TrackerTest,
                public ::testing::WithParamInterface<std::tuple<EndCase, EndLine>> {};

TEST_P(EndTest, EndsEveryFollowedDynamiteSilently) {
  const auto& [c, end] = GetParam();
  for (const Printed& print : c.prints) {
    ReadAt(print.at);
    std::string text = print.text;
    if (const std::size_t at = text.find("END"); at != std::string::npos) {
      text.replace(at, 3, end.text);
    }
    Text(text);
  }
  RunTo(now + kMinute);
  EXPECT_EQ(TakeTimed(), c.heard);
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
  EXPECT_FALSE(Counting(TimerId::kDynamit2));
  EXPECT_FALSE(tracker.Slot1.Following() || tracker.Slot2.Following());
  EXPECT_FALSE(tracker.Pacer.TimerRunning);
}

const std::string kDepot = "Planted at the Depot.\r\n";
const std::string kBank = "Planted at the Bank.\r\n";

INSTANTIATE_TEST_SUITE_P(
    Ends, EndTest,
    ::testing::Combine(
        ::testing::Values(
            // A map change 12 s after the plant: the 20-second line said, nothing after.
            EndCase{"Counting", {{0, kDepot}, {12'000, "END"}}, {{10'000, Says(20, "Depot.")}}},
            EndCase{"InTheInstantOfALine",
                    {{0, kDepot}, {25'000, "END"}},
                    {{10'000, Says(20, "Depot.")}, {20'000, Says(10, "Depot.")}}},
            // Nothing comes of the pause's resume.
            EndCase{"Frozen",
                    {{0, kDepot},
                     {12'000, "[skipnotify]Match is PAUSED!\r\n"},
                     {20'000, "END"},
                     {30'000, "[skipnotify]Match is UNPAUSED ... resuming in 10 seconds!\r\n"},
                     {40'000, "[skipnotify]FIGHT!\r\n"}},
                    {{10'000, Says(20, "Depot.")}}},
            EndCase{"TwoSlots",
                    {{0, kDepot}, {3'000, kBank}, {12'000, "END"}},
                    {{10'000, Says(20, "Depot.")}}},
            EndCase{"OneFrozenOneCounting",
                    {{0, kDepot},
                     {5'000, "[skipnotify]Referee PAUSED the match!\r\n"},
                     {6'000, kBank},
                     {12'000, "END"},
                     {13'000, "[skipnotify]Match resuming in 10 seconds!\r\n"},
                     {23'000, "[skipnotify]FIGHT!\r\n"}},
                    {}},
            // The pacer held the Bank's defusal for the chat spacing: it is not said either.
            EndCase{
                "WhatThePacerHolds",
                {{0, kDepot}, {300, kBank}, {10'200, "Defused at the Bank.\r\n"}, {10'500, "END"}},
                {{10'000, testing::Joined(20, "Depot.", 20, "Bank.")}}},
            EndCase{"ADefusalAboveItInTheSameRead",
                    {{0, kDepot}, {12'000, "Defused at the Depot.\r\nEND"}},
                    {{10'000, Says(20, "Depot.")}}},
            // Counted as any other, in slot 1, from its own print.
            EndCase{"APlantAfterIt",
                    {{0, kDepot}, {3'000, kBank}, {12'000, "END"}, {15'000, kBank}},
                    {{10'000, Says(20, "Depot.")},
                     {25'000, Says(20, "Bank.")},
                     {35'000, Says(10, "Bank.")},
                     {40'000, Says(5, "Bank.")},
                     {41'000, Says(4, "Bank.")},
                     {42'000, Says(3, "Bank.")},
                     {43'000, Says(2, "Bank.")},
                     {44'000, Says(1, "Bank.")}}},
            EndCase{"NothingToEnd", {{12'000, "END"}}, {}}),
        ::testing::ValuesIn(kEnds)),
    [](const auto& p) {
      return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
    });

// A plant below the end in one read counts; the end below a plant ends it at once.
TEST_F(TrackerTest, EachLineOfARead) {
  Text("RE_Shutdown( 0 )\r\nPlanted at the Depot.\r\n");
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
  Text("Planted at the Bank.\r\n[skipnotify]Timelimit hit.\r\n");
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
  EXPECT_FALSE(Counting(TimerId::kDynamit2));
  RunTo(kMinute);
  EXPECT_THAT(Take(), IsEmpty());
}

// Its timers stop as effects; a frozen slot, whose timer is stopped already, is let go.
TEST_F(TrackerTest, TheEndStopsTheTimersThatRun) {
  Plant("Depot.");
  ReadAt(300);
  Plant("Bank.");
  ReadAt(5'000);
  PauseLine();
  ReadAt(6'000);
  Plant("Tower.");  // slot 2, re-armed
  RunTo(16'000);    // the Tower's 20-second line goes out at 16 s
  const Effects ended = Shutdown();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(std::get<StopTimer>(ended[0]).timer, TimerId::kDynamit2);
  EXPECT_FALSE(tracker.Slot1.Frozen);
  RunTo(kMinute);
  EXPECT_EQ(TakeTimed(), (Heard{{16'000, Says(20, "Tower.")}}));
}

TEST_F(TrackerTest, TheEndStopsThePacersTimerWhenSomethingWaited) {
  Plant("Depot.");
  ReadAt(300);
  Plant("Bank.");
  RunTo(10'200);
  Defuse("Bank.");  // waits for 10.9 s
  ASSERT_THAT(tracker.Pacer.Waiting, ::testing::SizeIs(1));
  const Effects ended = TimeLimit();
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(std::get<StopTimer>(ended[0]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<StopTimer>(ended[1]).timer, TimerId::kPacer);
  EXPECT_THAT(tracker.Pacer.Waiting, IsEmpty());
}

// What is still to come after the end: a "FIGHT!" within the resume window of an unpause before
// the end starts the next match and resumes nothing, and the timers' late wakes say nothing.
TEST_F(TrackerTest, AfterTheEndNothingOfTheOldMapComesBack) {
  Plant("Depot.");
  ReadAt(5'000);
  PauseLine();
  ReadAt(6'000);
  Unpause();
  ReadAt(8'000);
  TimeLimit();
  ReadAt(9'000);
  Plant("Bank.");
  ReadAt(16'000);
  Fight();
  EXPECT_FALSE(tracker.Slot1.Following() || tracker.Slot2.Following())
      << "the new match's start stops the Bank's count";
  EXPECT_THAT(tracker.Dynamit1Timer(20'000), IsEmpty());
  EXPECT_THAT(tracker.Dynamit2Timer(20'000), IsEmpty());
  RunTo(kMinute);
  EXPECT_THAT(Take(), ElementsAre());
}

}  // namespace
}  // namespace boom
