// A dynamite planted before the tool took the console's text as history: the history read in the
// server's clock, and the pickup at the first stamped print after it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tracker/tracker_fixture.h"
#include "tracker/pickup.h"
#include "tracker/recogniser.h"

namespace boom {

bool operator==(const DynamiteCandidate& a, const DynamiteCandidate& b) {
  return a.place == b.place && a.plantedAtMs == b.plantedAtMs && a.explodesAtMs == b.explodesAtMs &&
         a.pausedAtMs == b.pausedAtMs;
}
void PrintTo(const DynamiteCandidate& c, std::ostream* os) {
  *os << "'" << c.place << "' planted " << c.plantedAtMs << " explodes " << c.explodesAtMs;
  if (c.pausedAtMs) {
    *os << " held since " << *c.pausedAtMs;
  }
}

namespace {

using testing::DefusedAt;
using testing::Heard;
using ::testing::IsEmpty;
using testing::Joined;
using testing::kMinute;
using testing::Says;
using testing::TrackerTest;
using testing::WesternPhrases;

// One print of the modern client: its stamp on its first line only.
struct Print {
  ServerMillis stamp;
  std::string_view text;
};
using Prints = std::vector<Print>;

std::string Stamped(ServerMillis stamp, std::string_view text) {
  char number[32];
  std::snprintf(number, sizeof number, "%8lld ", static_cast<long long>(stamp));
  return number + std::string(text) + "\r\n";
}

std::string Console(const Prints& prints) {
  std::string text;
  for (const Print& print : prints) {
    text += Stamped(print.stamp, print.text);
  }
  return text;
}

HistoryFuses Candidates(const Prints& history) {
  return FindCandidates(ReadConsoleHistory(Console(history), WesternPhrases()));
}

constexpr std::string_view kDepot = "Planted at the Depot.";
constexpr std::string_view kBank = "Planted at the Bank.";
constexpr std::string_view kTower = "Planted at the Tower.";
constexpr std::string_view kDepotDefused = "Defused at the Depot.";
constexpr std::string_view kPause =
    "[skipnotify]Match is PAUSED!\r\n[by Bob for Axis: - 2 Timeouts Remaining]";
constexpr std::string_view kRefereePause = "[skipnotify]Referee PAUSED the match!";
constexpr std::string_view kUnpause = "[skipnotify]Match is UNPAUSED ... resuming in 10 seconds!";
// The original game code's: the tag alone on the stamped line, the text on the next.
constexpr std::string_view kOriginalUnpause =
    "[skipnotify]\r\nMatch is UNPAUSED ... resuming in 10 seconds!\r\n";
constexpr std::string_view kFight = "[skipnotify]FIGHT!";
constexpr std::string_view kMarker = "[skipnotify]*** INFO: Match is PAUSED! (Axis)";
constexpr std::string_view kKill = "Bob was killed by Alice";
constexpr std::string_view kChat = "Alice: go go";
// The end of a map and of a round; the video restart's line, which ends nothing; what a map's
// load prints before its first snapshot (stamped 0) and after it.
constexpr std::string_view kShutdown = "RE_Shutdown( 0 )";
constexpr std::string_view kSecondRenderersShutdown = "RE_Shutdown( destroyWindow = 0 )";
constexpr std::string_view kTimeLimit = "[skipnotify]Timelimit hit.";
constexpr std::string_view kVideoRestart = "RE_Shutdown( 1 )";
constexpr std::string_view kLoaded = "CL_InitCGame: 1.23 seconds";
constexpr std::string_view kEntered = "[skipnotify]Bob entered the game";

DynamiteCandidate Burning(const char* place, ServerMillis planted, ServerMillis explodes,
                          std::optional<ServerMillis> pausedAt = std::nullopt) {
  return {place, planted, explodes, pausedAt};
}

struct CandidatesCase {
  const char* name;
  Prints history;
  std::vector<DynamiteCandidate> candidates;
  std::optional<ServerMillis> newestStamp;
  std::optional<ServerMillis> unpausedAtMs = std::nullopt;
};

void PrintTo(const CandidatesCase& c, std::ostream* os) {
  *os << c.name;
}

class FindCandidatesTest : public ::testing::TestWithParam<CandidatesCase> {};

// The history read as news is read, each line at its stamp: what its tracker still follows at the
// end, with its fuse in the server's clock.
TEST_P(FindCandidatesTest, LeavesWhatTheHistorysOwnTrackerStillFollows) {
  const HistoryFuses fuses = Candidates(GetParam().history);
  EXPECT_EQ(fuses.candidates, GetParam().candidates);
  EXPECT_EQ(fuses.newestStamp, GetParam().newestStamp);
  EXPECT_EQ(fuses.unpausedAtMs, GetParam().unpausedAtMs);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, FindCandidatesTest,
    ::testing::Values(
        CandidatesCase{"APlantLeftBurning",
                       {{100000, kDepot}, {107500, kKill}},
                       {Burning("Depot.", 100000, 130000)},
                       107500},
        CandidatesCase{"ADefusedOne", {{100000, kDepot}, {105000, kDepotDefused}}, {}, 105000},
        CandidatesCase{"OneWhoseFuseRanOut", {{100000, kDepot}, {131500, kKill}}, {}, 131500},
        CandidatesCase{"OneHeldByAPause",
                       {{100000, kDepot}, {105000, kPause}},
                       {Burning("Depot.", 100000, 130000, 105000)},
                       105000},
        CandidatesCase{"EachPausePushesItsExplosionBack",
                       {{100000, kDepot},
                        {105000, kPause},
                        {110000, kUnpause},
                        {120000, kFight},
                        {125000, kRefereePause},
                        {126000, kUnpause},
                        {136000, kFight}},
                       {Burning("Depot.", 100000, 156000)},
                       136000,
                       126000},
        CandidatesCase{"APauseBeforeThePlantHoldsNothing",
                       {{98000, kPause}, {100000, kDepot}, {101000, kUnpause}, {111000, kFight}},
                       {Burning("Depot.", 100000, 130000)},
                       111000,
                       101000},
        CandidatesCase{"TwoPlantsAndAThird",
                       {{100000, kDepot}, {102000, kBank}, {104000, kTower}},
                       {Burning("Depot.", 100000, 130000), Burning("Tower.", 104000, 134000)},
                       104000},
        CandidatesCase{"TheEarlierPlantInSlot2ComesFirst",
                       {{100000, kDepot}, {110000, kBank}, {131500, kKill}, {132000, kTower}},
                       {Burning("Bank.", 110000, 140000), Burning("Tower.", 132000, 162000)},
                       132000},
        // The server's clock runs on across a change of map: the shutdown line ends the map.
        CandidatesCase{"AMapChangeEndsWhatCameBefore",
                       {{100000, kDepot},
                        {106000, kShutdown},
                        {0, kLoaded},
                        {106500, kEntered},
                        {107000, kKill}},
                       {},
                       107000},
        CandidatesCase{"AShutdownStampedZeroEndsItAtTheLastTimeTold",
                       {{100000, kDepot}, {100500, kBank}, {0, kSecondRenderersShutdown}},
                       {},
                       100500},
        CandidatesCase{"TheTimeLimitEndsIt",
                       {{100000, kDepot}, {105000, kTimeLimit}, {106000, kKill}},
                       {},
                       106000},
        CandidatesCase{"APlantAfterAMapChange",
                       {{100000, kDepot},
                        {106000, kShutdown},
                        {0, kLoaded},
                        {106500, kEntered},
                        {120000, kBank}},
                       {Burning("Bank.", 120000, 150000)},
                       120000},
        CandidatesCase{"AVideoRestartEndsNothing",
                       {{100000, kDepot}, {105000, kVideoRestart}, {105000, kLoaded}},
                       {Burning("Depot.", 100000, 130000)},
                       105000},
        CandidatesCase{"AStampOfZeroIsNoTime",
                       {{100000, kDepot}, {0, kChat}, {0, kKill}, {105000, kKill}},
                       {Burning("Depot.", 100000, 130000)},
                       105000},
        CandidatesCase{"AStampOfZeroRunsNoFuseOut",
                       {{100000, kDepot}, {129900, kKill}, {0, kChat}},
                       {Burning("Depot.", 100000, 130000)},
                       129900},
        CandidatesCase{"StampsOfZeroBeforeAnyTime",
                       {{0, kLoaded}, {0, kShutdown}, {5000, kBank}},
                       {Burning("Bank.", 5000, 35000)},
                       5000},
        CandidatesCase{"OnlyStampsOfZero", {{0, kLoaded}, {0, kEntered}}, {}, std::nullopt},
        // Another server's clock, or one restarted: nothing before it can be timed in it.
        CandidatesCase{"AClockThatWentBackEndsWhatCameBefore",
                       {{100000, kDepot}, {106000, kKill}, {1500, kChat}, {3000, kKill}},
                       {},
                       3000},
        CandidatesCase{"APlantAfterTheStampsWentBack",
                       {{500000, kDepot}, {60000, kChat}, {61000, kBank}},
                       {Burning("Bank.", 61000, 91000)},
                       61000},
        CandidatesCase{"AMatchStartsFightEndsIt", {{100000, kDepot}, {105000, kFight}}, {}, 105000},
        CandidatesCase{"TheMarkerEndsIt", {{100000, kDepot}, {105000, kMarker}}, {}, 105000},
        CandidatesCase{
            "TheOriginalGameCodesUnpauseOnTwoLinesResumes",
            {{100000, kDepot}, {105000, kPause}, {110000, kOriginalUnpause}, {120000, kFight}},
            {Burning("Depot.", 100000, 145000)},
            120000,
            110000},
        CandidatesCase{"AnUnpauseWithoutItsFight",
                       {{100000, kDepot}, {105000, kPause}, {110000, kUnpause}},
                       {Burning("Depot.", 100000, 130000, 105000)},
                       110000,
                       110000},
        CandidatesCase{"APauseThatNeverEndedLetsGoAsAFrozenSlotDoes",
                       {{100000, kDepot}, {105000, kPause}, {105000 + 15 * kMinute + 1, kBank}},
                       {Burning("Bank.", 1005001, 1035001)},
                       1005001},
        CandidatesCase{"NoPrint", {}, {}, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FindCandidates, TheOriginalConsolesHistoryHasNone) {
  const HistoryFuses fuses = FindCandidates(ReadConsoleHistory(
      "Planted at the Depot.\r\n[skipnotify]Match is PAUSED!\r\nBob: hi\r\n", WesternPhrases()));
  EXPECT_THAT(fuses.candidates, IsEmpty());
  EXPECT_EQ(fuses.newestStamp, std::nullopt);
}

// A moment of a countdown (or a defusal) in the server's clock, and what is typed for it.
struct Said {
  ServerMillis moment;
  std::string command;
};

std::vector<Said> Countdown(std::string_view place, ServerMillis explodesAt,
                            std::initializer_list<int> secondsLeft) {
  std::vector<Said> said;
  for (const int s : secondsLeft) {
    said.push_back({explodesAt - s * 1000, Says(s, place)});
  }
  return said;
}
const auto kWhole = {20, 10, 5, 4, 3, 2, 1};

struct PickupCase {
  const char* name;
  Prints history;  // taken at 0
  Millis printAt;  // when the first stamped print after it is read
  ServerMillis printStamp;
  std::string_view print;
  Prints later;  // each read when the pickup's mapping puts it
  std::vector<Said> said;
};

void PrintTo(const PickupCase& c, std::ostream* os) {
  *os << c.name;
}

class PickupTest : public TrackerTest, public ::testing::WithParamInterface<PickupCase> {};

// Each announcement of a picked-up dynamite comes at D + (its moment − S), where the first stamped
// print after the history, of stamp S, was read at D; the moments already past are not said.
TEST_P(PickupTest, EachMomentStillAheadIsSaidAtItsTimeOnTheFirstStampedPrintsClock) {
  const PickupCase& c = GetParam();
  tracker.TakeHistory(now, Candidates(c.history));
  const auto here = [&c](ServerMillis t) { return c.printAt + (t - c.printStamp); };
  ReadAt(c.printAt);
  Text(Stamped(c.printStamp, c.print));
  for (const Print& print : c.later) {
    ReadAt(here(print.stamp));
    Text(Stamped(print.stamp, print.text));
  }
  RunTo(now + kMinute);
  Heard expected;
  for (const Said& s : c.said) {
    expected.emplace_back(here(s.moment), s.command);
  }
  EXPECT_EQ(TakeTimed(), expected);
  EXPECT_FALSE(tracker.Slot1.Following() || tracker.Slot2.Following()) << "every fuse ended";
}

// A plant 8 s before the start, which maps server time 108 000 to 0: with 22 s left.
const Prints kEightSecondsBefore = {{100000, kDepot}, {107900, kKill}};

std::vector<Said> Then(std::vector<Said> a, const std::vector<Said>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Pickups, PickupTest,
    ::testing::Values(
        // Its 20-second moment at plant + 10 s, 2 s after the start.
        PickupCase{"APlantEightSecondsBeforeTheStart",
                   kEightSecondsBefore,
                   120,
                   108120,
                   kKill,
                   {},
                   Countdown("Depot.", 130000, kWhole)},
        PickupCase{"ThePrintsStampLaggingItsDate",
                   kEightSecondsBefore,
                   400,
                   108157,
                   kKill,
                   {},
                   Countdown("Depot.", 130000, kWhole)},
        PickupCase{"APlantTwentyFourSecondsBefore",
                   {{100000, kDepot}, {123900, kKill}},
                   120,
                   124120,
                   kKill,
                   {},
                   Countdown("Depot.", 130000, {5, 4, 3, 2, 1})},
        PickupCase{"APlantTwentyNineAndAHalfSecondsBefore",
                   {{100000, kDepot}, {129400, kKill}},
                   120,
                   129500,
                   kKill,
                   {},
                   {}},
        PickupCase{"ASecondLeftIsTooLittle",
                   {{100000, kDepot}, {128900, kKill}},
                   120,
                   129000,
                   kKill,
                   {},
                   {}},
        PickupCase{"JustOverASecondLeft",
                   {{100000, kDepot}, {128900, kKill}},
                   120,
                   128999,
                   kKill,
                   {},
                   Countdown("Depot.", 130000, {1})},
        PickupCase{"APlantAndItsDefusal",
                   {{100000, kDepot}, {105000, kDepotDefused}, {107900, kKill}},
                   120,
                   108120,
                   kKill,
                   {},
                   {}},
        // Armed frozen, 25 s of its fuse left, resumed by "FIGHT!" as a live one is.
        PickupCase{"AStartDuringAPause",
                   {{100000, kDepot}, {105000, kPause}, {150000, kKill}},
                   120,
                   150120,
                   kKill,
                   {{170000, kUnpause}, {180000, kFight}},
                   Countdown("Depot.", 205000, kWhole)},
        PickupCase{"AnUnpauseInTheHistoryAndItsFightAfter",
                   {{100000, kDepot}, {105000, kPause}, {150000, kUnpause}, {151900, kKill}},
                   120,
                   152120,
                   kKill,
                   {{160000, kFight}},
                   Countdown("Depot.", 185000, kWhole)},
        PickupCase{"FightAsTheFirstStampedPrint",
                   {{100000, kDepot}, {105000, kPause}, {150000, kUnpause}},
                   120,
                   160000,
                   kFight,
                   {},
                   Countdown("Depot.", 185000, kWhole)},
        PickupCase{
            "PrintsOfTwoLinesInTheHistory",
            {{100000, kDepot}, {105000, kPause}, {150000, kOriginalUnpause}, {151900, kKill}},
            120,
            152120,
            kKill,
            {{160000, kFight}},
            Countdown("Depot.", 185000, kWhole)},
        PickupCase{"APauseBeforeThePlantAndFightAfter",
                   {{98000, kPause},
                    {100000, kDepot},
                    {101000, kUnpause},
                    {111000, kFight},
                    {111900, kKill}},
                   120,
                   112120,
                   kKill,
                   {},
                   Countdown("Depot.", 130000, {10, 5, 4, 3, 2, 1})},
        PickupCase{"TwoPlantsAndAThird",
                   {{100000, kDepot}, {102000, kBank}, {104000, kTower}, {107900, kKill}},
                   120,
                   108120,
                   kKill,
                   {},
                   {{110000, Says(20, "Depot.")},
                    {114000, Says(20, "Tower.")},
                    {120000, Says(10, "Depot.")},
                    {124000, Says(10, "Tower.")},
                    {125000, Says(5, "Depot.")},
                    {126000, Says(4, "Depot.")},
                    {127000, Says(3, "Depot.")},
                    {128000, Says(2, "Depot.")},
                    {129000, Joined(1, "Depot.", 5, "Tower.")},
                    {130000, Says(4, "Tower.")},
                    {131000, Says(3, "Tower.")},
                    {132000, Says(2, "Tower.")},
                    {133000, Says(1, "Tower.")}}},
        PickupCase{"AMapChangeBetweenThePlantAndTheStart",
                   {{100000, kDepot}, {106000, kShutdown}, {0, kLoaded}, {107900, kEntered}},
                   120,
                   108120,
                   kKill,
                   {},
                   {}},
        PickupCase{"TheTimeLimitBetweenThePlantAndTheStart",
                   {{100000, kDepot}, {106000, kTimeLimit}, {107900, kKill}},
                   120,
                   108120,
                   kKill,
                   {},
                   {}},
        PickupCase{"AVideoRestartBetweenThePlantAndTheStart",
                   {{100000, kDepot}, {106000, kVideoRestart}, {106000, kLoaded}, {107900, kKill}},
                   120,
                   108120,
                   kKill,
                   {},
                   Countdown("Depot.", 130000, kWhole)},
        PickupCase{"TheFirstStampedPrintIsTheShutdown",
                   kEightSecondsBefore,
                   120,
                   108120,
                   kShutdown,
                   {},
                   {}},
        PickupCase{"AMapChangeAfterThePickup",
                   kEightSecondsBefore,
                   120,
                   108120,
                   kKill,
                   {{112000, kShutdown}, {112000, kLoaded}, {113000, kEntered}},
                   Countdown("Depot.", 130000, {20})},
        PickupCase{"AnotherClockBetweenThePlantAndTheStart",
                   {{100000, kDepot}, {106000, kKill}, {1500, kChat}, {2900, kKill}},
                   120,
                   3120,
                   kKill,
                   {},
                   {}},
        PickupCase{"StampsThatGoBackThenAPlant",
                   {{500000, kDepot}, {60000, kChat}, {61000, kBank}, {67900, kKill}},
                   120,
                   68120,
                   kKill,
                   {},
                   Countdown("Bank.", 91000, kWhole)},
        PickupCase{
            "NoStampedPrintForFortySeconds", kEightSecondsBefore, 40120, 148120, kKill, {}, {}},
        PickupCase{"AStampBelowTheHistorysLast", kEightSecondsBefore, 120, 107899, kKill, {}, {}},
        PickupCase{"AStampEqualToTheHistorysLast",
                   kEightSecondsBefore,
                   120,
                   107900,
                   kKill,
                   {},
                   Countdown("Depot.", 130000, kWhole)},
        // 2.1 s of the server's time for 30 s of the tool's: another map's clock.
        PickupCase{"AServerClockThatRanSlowerThanTheTools",
                   kEightSecondsBefore,
                   30000,
                   110000,
                   kKill,
                   {},
                   {}},
        // Its 20-second moment in the very instant of the print: said.
        PickupCase{"AServerClockAsFastLessTheSlack",
                   kEightSecondsBefore,
                   3100,
                   110000,
                   kKill,
                   {},
                   Countdown("Depot.", 130000, kWhole)},
        PickupCase{"ADefusalInTheFirstStampedRead",
                   kEightSecondsBefore,
                   120,
                   108120,
                   kDepotDefused,
                   {},
                   {{108120, DefusedAt("Depot.")}}},
        PickupCase{"ADefusalAfterThePickup",
                   kEightSecondsBefore,
                   120,
                   108120,
                   kKill,
                   {{115000, kDepotDefused}},
                   Then(Countdown("Depot.", 130000, {20}), {{115000, DefusedAt("Depot.")}})},
        // Frozen with 19 s left, resumed 39 s later.
        PickupCase{"APauseAfterThePickup",
                   kEightSecondsBefore,
                   120,
                   108120,
                   kKill,
                   {{111000, kRefereePause}, {140000, kUnpause}, {150000, kFight}},
                   Then(Countdown("Depot.", 130000, {20}),
                        Countdown("Depot.", 169000, {10, 5, 4, 3, 2, 1}))},
        PickupCase{"AMatchStartAfterThePickup",
                   kEightSecondsBefore,
                   120,
                   108120,
                   kKill,
                   {{112000, kFight}},
                   Countdown("Depot.", 130000, {20})}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TrackerTest, TheOriginalConsolesHistoryPicksNothingUp) {
  tracker.TakeHistory(now, FindCandidates(ReadConsoleHistory("Planted at the Depot.\r\nBob: hi\r\n",
                                                             WesternPhrases())));
  ReadAt(500);
  EXPECT_THAT(Text("Alice: go\r\n"), IsEmpty());
  ReadAt(600);
  EXPECT_THAT(Text(Stamped(108000, kKill)), IsEmpty());
  RunTo(kMinute);
  EXPECT_THAT(Take(), IsEmpty());
}

// A read without a stamp (a typed command's echo) tells no server time: the candidates wait for
// the first stamped one, and arming them types nothing.
TEST_F(TrackerTest, TheCandidatesWaitForAStampedReadAndArmingThemTypesNothing) {
  tracker.TakeHistory(now, Candidates(kEightSecondsBefore));
  ReadAt(500);
  EXPECT_THAT(Text("]say_team hi\r\n"), IsEmpty());
  ReadAt(1000);
  const Effects armed = Text(Stamped(109000, kKill));
  ASSERT_EQ(armed.size(), 1u);
  EXPECT_EQ(std::get<StartTimer>(armed[0]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<StartTimer>(armed[0]).dueMs, 1000) << "its ninth tick, due now";
  EXPECT_EQ(tracker.Slot1.Ticks, 8);
  ReadAt(1500);
  EXPECT_THAT(Text(Stamped(109500, kKill)), IsEmpty()) << "picked up once";
}

// Between the client's drop of its state and its next snapshot the prints are stamped 0: no
// server time, so the candidates wait on for a print that tells one.
TEST_F(TrackerTest, AStampOfZeroTellsNoServerTime) {
  tracker.TakeHistory(now, Candidates(kEightSecondsBefore));
  ReadAt(120);
  EXPECT_THAT(Text(Stamped(0, kChat)), IsEmpty());
  EXPECT_FALSE(tracker.Slot1.Following());
  ReadAt(500);
  Text(Stamped(0, kLoaded) + Stamped(108500, kKill));
  ASSERT_TRUE(tracker.Slot1.Following()) << "the first stamp not of 0 tells the time";
  RunTo(kMinute);
  const Heard heard = TakeTimed();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), (std::pair<Millis, std::string>{2000, Says(20, "Depot.")}));
}

// The map ends while the candidates wait for a stamped print: the ones after it, however they run
// on from the history's clock, are of the next map and pick up nothing.
TEST_F(TrackerTest, AMapChangeWhileTheCandidatesWaitEndsThem) {
  tracker.TakeHistory(now, Candidates(kEightSecondsBefore));
  ReadAt(120);
  EXPECT_THAT(Text(Stamped(0, kShutdown) + Stamped(0, kLoaded)), IsEmpty());
  ReadAt(2000);
  EXPECT_THAT(Text(Stamped(110000, kEntered)), IsEmpty());
  RunTo(kMinute);
  EXPECT_THAT(Take(), IsEmpty());
}

// Two dynamites planted at one place within a second, before the start: both are picked up, as
// reading the same two prints live arms both, and their lines are the live ones.
TEST_F(TrackerTest, TwoPlantsAtOnePlaceWithinASecondAreBothPickedUp) {
  const Prints twoAtTheDepot = {{100000, kDepot}, {100400, kDepot}, {107900, kKill}};
  VirtualShell live;
  for (const Print& print : twoAtTheDepot) {
    live.RunUntil(print.stamp - 1);
    live.Carry(print.stamp, live.tracker.Memo2Change(
                                print.stamp, ReadConsoleEvents(Stamped(print.stamp, print.text),
                                                               WesternPhrases())));
  }
  ASSERT_EQ(live.tracker.Slot2.Place, "Depot.");
  live.RunUntil(100000 + kMinute);

  tracker.TakeHistory(now, Candidates(twoAtTheDepot));
  ReadAt(120);
  Text(Stamped(108120, kKill));
  EXPECT_EQ(tracker.Slot1.Place, "Depot.");
  EXPECT_EQ(tracker.Slot2.Place, "Depot.");
  EXPECT_EQ(tracker.Slot1.ExplodesAtMs, 22000);
  EXPECT_EQ(tracker.Slot2.ExplodesAtMs, 22400);
  RunTo(kMinute);
  Heard expected;
  for (const SentCommand& c : live.sent) {
    if (c.at >= 108120) {
      expected.emplace_back(c.at - 108000, c.command);
    }
  }
  ASSERT_THAT(expected, ::testing::SizeIs(::testing::Ge(7)));
  EXPECT_EQ(TakeTimed(), expected);
}

TEST_F(TrackerTest, ANewHistoryReplacesTheCandidatesNotYetArmed) {
  tracker.TakeHistory(now, Candidates(kEightSecondsBefore));
  now = 50;
  tracker.TakeHistory(now, Candidates({{107950, kChat}}));
  ReadAt(120);
  Text(Stamped(108120, kKill));
  RunTo(kMinute);
  EXPECT_THAT(Take(), IsEmpty());
}

struct TakenSlotsCase {
  const char* name;
  Prints live;     // read as news, each when its stamp minus 100 000 comes
  Prints history;  // taken at 3 000
  const char* slot1;
  const char* slot2;
};

void PrintTo(const TakenSlotsCase& c, std::ostream* os) {
  *os << c.name;
}

class TakenSlotsTest : public TrackerTest, public ::testing::WithParamInterface<TakenSlotsCase> {};

// When a console appears or the road switches, slots may follow dynamites already: the two slots'
// rule holds, a candidate going only to a slot that follows nothing, the earlier plant first. The
// history of a road switch holds what was read live: a dynamite a slot follows is not armed twice.
TEST_P(TakenSlotsTest, ACandidateGoesOnlyToAFreeSlotAndNeverToASecondOne) {
  for (const Print& print : GetParam().live) {
    ReadAt(print.stamp - 100000);
    Text(Stamped(print.stamp, print.text));
  }
  ReadAt(3000);
  tracker.TakeHistory(now, Candidates(GetParam().history));
  ReadAt(3500);
  Text(Stamped(103500, kKill));
  EXPECT_EQ(tracker.Slot1.Place, GetParam().slot1);
  EXPECT_EQ(tracker.Slot2.Place, GetParam().slot2);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, TakenSlotsTest,
    ::testing::Values(TakenSlotsCase{"TheEarlierPlantTakesTheOneFreeSlot",
                                     {{100000, kTower}},
                                     {{95000, kDepot}, {101000, kBank}, {102900, kKill}},
                                     "Tower.",
                                     "Depot."},
                      TakenSlotsCase{"NoneWhenBothFollow",
                                     {{100000, kTower}, {100000, kBank}},
                                     {{101000, kDepot}, {102900, kKill}},
                                     "Tower.",
                                     "Bank."},
                      TakenSlotsCase{"TheOneFollowedIsNotArmedAgain",
                                     {{100000, kDepot}},
                                     {{100000, kDepot}, {102000, kBank}, {102900, kKill}},
                                     "Depot.",
                                     "Bank."},
                      TakenSlotsCase{"APlantThereWithinASecondIsTheOneFollowed",
                                     {{100000, kDepot}},
                                     {{101000, kDepot}, {102900, kKill}},
                                     "Depot.",
                                     ""},
                      TakenSlotsCase{"APlantThereMoreThanASecondAwayIsAnother",
                                     {{100000, kDepot}},
                                     {{101001, kDepot}, {102900, kKill}},
                                     "Depot.",
                                     "Depot."}),
    [](const auto& p) { return std::string(p.param.name); });

// Slot 2's tick said ahead, joined to slot 1's line, belongs to the dynamite defused before it
// came: the one picked up into slot 2 says its own.
TEST_F(TrackerTest, APickedUpDynamiteOwesNothingToWhatWasSaidAheadForItsSlot) {
  Text(Stamped(100000, kDepot));
  ReadAt(300);
  Text(Stamped(100300, kBank));
  ReadAt(10100);
  Text(Stamped(110100, "Defused at the Bank."));
  ReadAt(10200);
  tracker.TakeHistory(now, Candidates({{105200, kTower}, {110150, kKill}}));
  ReadAt(10500);
  Text(Stamped(110500, kKill));
  EXPECT_EQ(tracker.Slot2.Place, "Tower.");
  RunTo(17000);
  EXPECT_EQ(TakeTimed(), (Heard{{10000, Joined(20, "Depot.", 20, "Bank.")},
                                {10900, DefusedAt("Bank.")},
                                {15200, Says(20, "Tower.")}}));
}

struct HeldCase {
  const char* name;
  Millis heldFor;  // from the pause line to the first stamped print
  bool armed;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
  *os << c.name;
}

class HeldPickupTest : public TrackerTest, public ::testing::WithParamInterface<HeldCase> {};

// A candidate a pause holds is armed frozen unless that pause is older than a frozen slot may
// be: a line read then would let the slot go.
TEST_P(HeldPickupTest, IsArmedFrozenWithinTheFrozenLimit) {
  const ServerMillis stamp = 105000 + GetParam().heldFor;
  tracker.TakeHistory(now, Candidates({{100000, kDepot}, {105000, kPause}, {stamp - 100, kKill}}));
  ReadAt(120);
  EXPECT_THAT(Text(Stamped(stamp, kKill)), IsEmpty()) << "no timer runs for a frozen slot";
  EXPECT_EQ(tracker.Slot1.Frozen.has_value(), GetParam().armed);
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
  if (GetParam().armed) {
    EXPECT_EQ(tracker.Slot1.Frozen->pausedAtMs, 120 - GetParam().heldFor);
    EXPECT_EQ(tracker.Slot1.Frozen->leftMs, 0) << "its fifth tick, due at the pause line";
    EXPECT_EQ(tracker.Slot1.Ticks, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldPickupTest,
                         ::testing::Values(HeldCase{"OneMinute", kMinute, true},
                                           HeldCase{"FifteenMinutes", 15 * kMinute, true},
                                           HeldCase{"JustOverFifteen", 15 * kMinute + 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace boom
