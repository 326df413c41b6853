// The modern client's time stamps as the recogniser reads them: the first stamp of a read, and a
// history's events each with the stamp of its print.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tracker/tracker_fixture.h"
#include "tracker/recogniser.h"

namespace boom {

bool operator==(const StampedLine& a, const StampedLine& b) {
  return a.stamp == b.stamp && a.event == b.event;
}
void PrintTo(const StampedLine& line, std::ostream* os) {
  *os << line.stamp << ' ';
  if (line.event) {
    PrintTo(*line.event, os);
  } else {
    *os << "(stamp only)";
  }
}

namespace {

using testing::WesternPhrases;

struct FirstStampCase {
  const char* name;
  const char* text;
  std::optional<ServerMillis> firstStamp;
};

class FirstStampTest : public ::testing::TestWithParam<FirstStampCase> {};

TEST_P(FirstStampTest, IsTheStampOfTheFirstStampedLineWhateverItHolds) {
  EXPECT_EQ(ReadConsoleEvents(GetParam().text, WesternPhrases()).firstStamp, GetParam().firstStamp);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FirstStampTest,
    ::testing::Values(
        FirstStampCase{"AKillLine", "   45050 Bob was killed by Alice\r\n", 45050},
        FirstStampCase{"AChatLineAboveAPlant",
                       "   45050 Bob: go\r\n   45100 Planted at the Depot.\r\n", 45050},
        FirstStampCase{"TheFirstNotTheLowest", "   50000 a\r\n   40000 b\r\n", 50000},
        FirstStampCase{"AnEchoAboveIt", "]say_team hi\r\n   45050 Bob: go\r\n", 45050},
        FirstStampCase{"ALaterLineOfAPrintAboveIt",
                       "[by Bob for Axis: - 2 Timeouts Remaining]\r\n   45050 Bob: go\r\n", 45050},
        FirstStampCase{"AnUnendedLastLine", "]echo\r\n   45050 Bob", 45050},
        FirstStampCase{"NineDigits", "123456789 Bob: go\r\n", 123456789},
        // The client waiting for its first snapshot after dropping the map: no server time.
        FirstStampCase{"AStampOfZeroIsPassedOver",
                       "       0 CL_InitCGame: 1.23 seconds\r\n  150050 Bob entered the game\r\n",
                       150050},
        FirstStampCase{"OnlyStampsOfZero", "       0 a\r\n       0 b\r\n", std::nullopt},
        FirstStampCase{"TheOriginalClient", "Planted at the Depot.\r\nBob: hi\r\n", std::nullopt},
        FirstStampCase{"TooShortForAStamp", " 12345 Bob: go\r\n", std::nullopt},
        FirstStampCase{"Empty", "", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

StampedLine At(ServerMillis stamp) {
  return {stamp, std::nullopt};
}
StampedLine At(ServerMillis stamp, LineKind kind, const char* place = "") {
  return {stamp, ConsoleEvent{kind, place}};
}

struct HistoryCase {
  const char* name;
  const char* text;
  std::vector<StampedLine> lines;
};

class ConsoleHistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(ConsoleHistoryTest, GivesEachEventTheStampOfItsPrint) {
  EXPECT_EQ(ReadConsoleHistory(GetParam().text, WesternPhrases()).lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleHistoryTest,
    ::testing::Values(
        HistoryCase{"TheOriginalClientsHasNoLine",
                    "Planted at the Depot.\r\n[skipnotify]Match is PAUSED!\r\n",
                    {}},
        HistoryCase{"EachEventWithItsStamp",
                    "  100000 Planted at the Depot.\r\n  101000 Bob: hi\r\n  102000 Defused at "
                    "the Depot.\r\n",
                    {At(100000, LineKind::kPlanted, "Depot."), At(101000),
                     At(102000, LineKind::kDefused, "Depot.")}},
        // The original game code's unpause: the tag alone on the stamped line, the text below.
        HistoryCase{"ALaterLineOfAPrintTakesItsStamp",
                    "  100000 [skipnotify]\r\nMatch is UNPAUSED ... resuming in 10 seconds!\r\n"
                    "\r\n  110000 [skipnotify]FIGHT!\r\n",
                    {At(100000, LineKind::kUnpause), At(110000, LineKind::kFight)}},
        HistoryCase{"AnEchoTakesTheStampAboveIt",
                    "  100000 Bob: hi\r\n]say_team x\r\nDefused at the Bank.\r\n",
                    {At(100000, LineKind::kDefused, "Bank.")}},
        HistoryCase{"LinesAboveTheFirstStampHaveNoTime",
                    "Planted at the Depot.\r\n]say_team x\r\n  100000 Bob: hi\r\n",
                    {At(100000)}},
        HistoryCase{"StampsOnlyInARowKeepTheLast",
                    "  100000 a\r\n  100050 b\r\n  100050 c\r\n  100100 d\r\n",
                    {At(100100)}},
        HistoryCase{"AStampThatGoesBackIsKept",
                    "  100000 a\r\n      50 b\r\n      80 c\r\n  200000 d\r\n      60 e\r\n",
                    {At(100000), At(50), At(200000), At(60)}},
        HistoryCase{"NoEventIsMergedAway",
                    "  100000 a\r\n  100050 Planted at the Depot.\r\n  100100 b\r\n  100200 "
                    "Planted at the Bank.\r\n  100300 c\r\n",
                    {At(100000), At(100050, LineKind::kPlanted, "Depot."), At(100100),
                     At(100200, LineKind::kPlanted, "Bank."), At(100300)}},
        // FindCandidates takes a stamp of 0 for no time: it stands as printed.
        HistoryCase{
            "AStampOfZeroStandsAsPrinted",
            "  100000 Planted at the Depot.\r\n       0 RE_Shutdown( 0 )\r\n       0 "
            "a\r\n  100500 b\r\n  100600 c\r\n",
            {At(100000, LineKind::kPlanted, "Depot."), At(0, LineKind::kShutdown), At(100600)}},
        HistoryCase{"TwoEventsOfOnePrint",
                    "  100000 Planted at A\r\nPlanted at B\r\n",
                    {At(100000, LineKind::kPlanted, "A"), At(100000, LineKind::kPlanted, "B")}},
        HistoryCase{"Empty", "", {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Read line by line: each line's stamp is its own or the one of the stamped line above it.
struct LineByLine {
  std::vector<StampedLine> events;   // every event below the first stamp, with its stamp
  std::vector<ServerMillis> stamps;  // every stamped line's
};

LineByLine ReadLineByLine(std::string_view text) {
  LineByLine read;
  for (std::string_view rest = text;;) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    if (const auto own = TimeStampOf(line)) {
      read.stamps.push_back(*own);
    }
    for (ConsoleEvent& e : ReadConsoleEvents(line, WesternPhrases()).lines) {
      if (!read.stamps.empty()) {
        read.events.push_back({read.stamps.back(), std::move(e)});
      }
    }
    if (end == std::string_view::npos) {
      return read;
    }
    rest.remove_prefix(end + 2);
  }
}

std::size_t TimesItGoesBack(const std::vector<ServerMillis>& stamps) {
  std::size_t n = 0;
  for (std::size_t i = 1; i < stamps.size(); ++i) {
    n += stamps[i] < stamps[i - 1] ? 1 : 0;
  }
  return n;
}

// Whatever the text: the history holds every event below the first stamp with the stamp of its
// print, goes back as often as the text's stamps do, and ends on the text's last stamp.
TEST(ReadConsoleHistory, KeepsEveryEventAndEveryRestartOfTheClock) {
  const std::vector<std::string_view> pieces = {"Planted at ",
                                                "Defused at ",
                                                "\r\n",
                                                "\r",
                                                "  1234567 ",
                                                "      50 ",
                                                "12345678 ",
                                                "   45050 ",
                                                "[skipnotify]",
                                                "the ",
                                                "Depot",
                                                ".",
                                                " ",
                                                "Bob: ",
                                                "FIGHT!",
                                                "Match is PAUSED!",
                                                "]say_team x"};
  std::mt19937 random(24);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 16);
    for (int i = 0; i < count; ++i) {
      text += pieces[random() % pieces.size()];
    }
    SCOPED_TRACE(::testing::PrintToString(text));
    const LineByLine expected = ReadLineByLine(text);
    const std::vector<StampedLine> lines = ReadConsoleHistory(text, WesternPhrases()).lines;
    std::vector<StampedLine> events;
    std::vector<ServerMillis> stamps;
    for (const StampedLine& line : lines) {
      if (line.event) {
        events.push_back(line);
      }
      stamps.push_back(line.stamp);
    }
    ASSERT_EQ(events, expected.events);
    ASSERT_EQ(TimesItGoesBack(stamps), TimesItGoesBack(expected.stamps));
    ASSERT_EQ(lines.empty(), expected.stamps.empty());
    if (!lines.empty()) {
      ASSERT_EQ(lines.back().stamp, expected.stamps.back());
    }
  }
}

}  // namespace
}  // namespace boom
