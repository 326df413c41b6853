// A dynamite planted before the tool took the console's text as history: the history read in the
// server's clock.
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

constexpr Millis kMinute = 60'000;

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
        CandidatesCase{"AMapRestartEndsWhatCameBefore",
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

}  // namespace
}  // namespace boom
