// What the status line says, from the tracker driven through a match in virtual time and what the
// reading thread sees: one table of moments, and the countdown's seconds against its
// announcements.
#include "runtime/status_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tests/tracker/tracker_fixture.h"

namespace boom::runtime {
namespace {

constexpr ConsoleSight kNone{};
constexpr ConsoleSight kOriginalInPlace{Seen::kFollowed, Client::kOriginal, Road::kInPlace};
constexpr ConsoleSight kModernClipboard{Seen::kFollowed, Client::kModern, Road::kClipboard};
constexpr ConsoleSight kElevated{Seen::kElevated, Client::kOriginal, Road::kInPlace};
constexpr ConsoleSight kOutOfReach{Seen::kOutOfReach, Client::kModern, Road::kClipboard};
constexpr ConsoleSight kNotAnswering{Seen::kNotAnswering, Client::kModern, Road::kInPlace};

// The tracker's fixture as a match the table's cases play.
class Match : public testing::TrackerTest {
 public:
  using TrackerTest::Defuse;
  using TrackerTest::Fight;
  using TrackerTest::Marker;
  using TrackerTest::now;
  using TrackerTest::PauseLine;
  using TrackerTest::Plant;
  using TrackerTest::RunTo;
  using TrackerTest::Shutdown;
  using TrackerTest::TakeTimed;
  using TrackerTest::TimeLimit;
  using TrackerTest::tracker;
  using TrackerTest::Unpause;

 private:
  void TestBody() override {}
};

struct Moment {
  const char* name;
  // The match up to the moment, played on the tracker in virtual time.
  std::function<void(Match&)> play;
  ConsoleSight sight;
  const char* says;
};

void PrintTo(const Moment& m, std::ostream* out) {
  *out << m.name;
}

class StatusLine : public ::testing::TestWithParam<Moment> {};

TEST_P(StatusLine, SaysWhatTheToolSees) {
  Match match;
  GetParam().play(match);
  EXPECT_EQ(StatusText(match.tracker, GetParam().sight, match.now), GetParam().says);
}

void Nothing(Match&) {}

// North Gate planted at 0; the match goes on to `t`.
std::function<void(Match&)> PlantedThen(Millis t) {
  return [t](Match& m) {
    m.Plant("North Gate.");
    m.RunTo(t);
  };
}

// North Gate planted at 0, the match paused at 12.5 s, and on to `t`.
std::function<void(Match&)> PausedThen(Millis t) {
  return [t](Match& m) {
    m.Plant("North Gate.");
    m.RunTo(12'500);
    m.PauseLine();
    m.RunTo(t);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StatusLine,
    ::testing::Values(
        Moment{"NoConsoleIsLookedFor", Nothing, kNone, "Looking for the game's console..."},
        Moment{"TheOriginalsConsoleReadInPlace", Nothing, kOriginalInPlace,
               "Original game's console, read in place"},
        Moment{"TheModernClientsConsoleThroughTheClipboard", Nothing, kModernClipboard,
               "Modern client's console, via the clipboard"},
        Moment{"AConsoleThatDoesNotAnswerIsWaitedFor", Nothing, kNotAnswering,
               "Waiting for the game's console to answer..."},
        Moment{"AnElevatedGameSaysWhatToDo", Nothing, kElevated,
               "Game runs as admin: start Boomcount as admin"},
        Moment{"AnElevatedGameComesBeforeACountdown", PlantedThen(3'000), kElevated,
               "Game runs as admin: start Boomcount as admin"},
        Moment{"ARefusalOfUnknownCauseSaysWindowsRefusesNotAdmin", Nothing, kOutOfReach,
               "Windows refuses Boomcount the game's console"},
        Moment{"ARefusalOfUnknownCauseComesBeforeACountdown", PlantedThen(3'000), kOutOfReach,
               "Windows refuses Boomcount the game's console"},
        Moment{"APlantJustReadHasItsThirtySeconds", PlantedThen(0), kOriginalInPlace,
               "North Gate: 30 s"},
        Moment{"ASecondTurnsAsItsTickComes", PlantedThen(999), kOriginalInPlace,
               "North Gate: 30 s"},
        Moment{"TheSecondsGoDown", PlantedThen(1'000), kOriginalInPlace, "North Gate: 29 s"},
        Moment{"ACountdownShowsWithNoConsoleToo", PlantedThen(4'500), kNone, "North Gate: 26 s"},
        Moment{"ACountdownShowsBesideAHungConsole", PlantedThen(4'500), kNotAnswering,
               "North Gate: 26 s"},
        Moment{"APausedOneIsMarkedWithTheSecondsItHadLeft", PausedThen(12'500), kOriginalInPlace,
               "North Gate: 18 s, paused"},
        Moment{"APauseKeepsTheSeconds", PausedThen(200'000), kOriginalInPlace,
               "North Gate: 18 s, paused"},
        Moment{"AResumedOneCountsOnFromThere",
               [](Match& m) {
                 PausedThen(40'000)(m);
                 m.Unpause();
                 m.RunTo(50'000);
                 m.Fight();
                 m.RunTo(51'000);
               },
               kOriginalInPlace, "North Gate: 17 s"},
        Moment{"TwoDynamitesShareTheLineInTheOrderOfTheirSlots",
               [](Match& m) {
                 m.Plant("North Gate.");
                 m.RunTo(5'000);
                 m.Plant("Depot.");
                 m.RunTo(6'000);
               },
               kOriginalInPlace, "North Gate: 24 s | Depot: 29 s"},
        Moment{"APlantDuringAPauseCountsBesideTheFrozenOne",
               [](Match& m) {
                 PausedThen(14'000)(m);
                 m.Plant("Depot.");
                 m.RunTo(16'000);
               },
               kOriginalInPlace, "North Gate: 18 s, paused | Depot: 28 s"},
        Moment{"ADefusedDynamiteLeavesTheLine",
               [](Match& m) {
                 PlantedThen(6'000)(m);
                 m.Defuse("North Gate.");
               },
               kOriginalInPlace, "Original game's console, read in place"},
        Moment{"TheRoundTripTypedAheadByFollowsTheSeconds",
               [](Match& m) {
                 m.tracker.Trip.figures = {96};
                 m.tracker.Trip.lastFigureMs = 0;
                 PlantedThen(13'000)(m);
               },
               kOriginalInPlace, "North Gate: 17 s \xB7 96 ms"},
        Moment{"OnTheEchoChannelNothingIsTypedAheadAndNoRoundTripShows",
               [](Match& m) {
                 m.tracker.Trip.figures = {96};
                 m.tracker.Trip.lastFigureMs = 0;
                 m.tracker.SelectChannel(0, 0);
                 PlantedThen(13'000)(m);
               },
               kOriginalInPlace, "North Gate: 17 s"},
        Moment{"ItsLastMomentShowsASecond", PlantedThen(29'999), kOriginalInPlace,
               "North Gate: 1 s"},
        Moment{"TheExplosionLeavesTheLine", PlantedThen(30'000), kOriginalInPlace,
               "Original game's console, read in place"},
        Moment{"AnExplosionDuringAPauseJustAfterItLeavesTheLine",
               [](Match& m) {
                 PlantedThen(30'400)(m);
                 m.PauseLine();
               },
               kOriginalInPlace, "Original game's console, read in place"},
        Moment{"AMapChangeLeavesTheLineAtOnce",
               [](Match& m) {
                 PlantedThen(12'000)(m);
                 m.Shutdown();
               },
               kOriginalInPlace, "Original game's console, read in place"},
        Moment{"TheTimeLimitLeavesTheLineAtOnce",
               [](Match& m) {
                 PausedThen(14'000)(m);
                 m.Plant("Depot.");
                 m.RunTo(16'000);
                 m.TimeLimit();
               },
               kOriginalInPlace, "Original game's console, read in place"},
        Moment{"AnEndedFuseLeavesTheLine", PlantedThen(31'000), kOriginalInPlace,
               "Original game's console, read in place"}),
    [](const auto& param) { return std::string(param.param.name); });

// The line changes by itself only while a dynamite counts: the window's timer that redraws it
// runs then and stops otherwise.
TEST(StatusLineCountsDown, OnlyWhileADynamiteCounts) {
  Match match;
  EXPECT_FALSE(CountsDown(match.tracker));
  match.Plant("North Gate.");
  match.RunTo(2'000);
  EXPECT_TRUE(CountsDown(match.tracker));
  match.PauseLine();
  EXPECT_FALSE(CountsDown(match.tracker)) << "a paused one's seconds stand still";
  match.Plant("Depot.");
  EXPECT_TRUE(CountsDown(match.tracker));
  match.Defuse("Depot.");
  match.Marker();
  EXPECT_FALSE(CountsDown(match.tracker));
  match.Plant("Depot.");
  match.Shutdown();
  EXPECT_FALSE(CountsDown(match.tracker)) << "the map is gone";
}

// At each announcement of a countdown, the line shows the seconds it announces: both count the
// same ticks.
TEST(StatusLineSeconds, AreTheAnnouncedOnesAtEveryAnnouncement) {
  Match match;
  match.Plant("North Gate.");
  std::vector<std::pair<std::string, std::string>> seen;
  for (Millis t = 0; t <= 30'000; t += 1'000) {
    match.RunTo(t);
    for (const auto& [at, command] : match.TakeTimed()) {
      std::smatch said;
      ASSERT_TRUE(std::regex_search(command, said, std::regex("\\^3([0-9]+) sec"))) << command;
      seen.emplace_back(said[1].str() + " s", StatusText(match.tracker, kOriginalInPlace, at));
    }
  }
  ASSERT_EQ(seen.size(), 7u);
  for (const auto& [announced, shown] : seen) {
    EXPECT_EQ(shown, "North Gate: " + announced);
  }
}

// Places as long as the game's maps name them: the seconds stay whole, the places are cut and
// marked so, and a place shorter than its share leaves the rest to the other.
TEST(StatusLinePlaces, LongOnesAreCutSoThatEverySecondShows) {
  struct Case {
    std::string first;
    std::string second;
    const char* says;
  };
  const Case cases[] = {
      {"Forward Bunker Side Entrance.", "", "Forward Bunker Side Entrance: 22 s"},
      {"Forward Bunker Side Entrance.", "Axis Command Post.",
       "Forward Bunke...: 22 s | Axis Command...: 22 s"},
      {"Depot.", "Forward Bunker Side Entrance.",
       "Depot: 22 s | Forward Bunker Side Entr...: 22 s"},
      // A cut ends at a space in a text of another code page, where no double-byte character can
      // be split, and such a place without one stays whole.
      {"Gro\xDF"
       "e Br\xFC"
       "cke am S\xFC"
       "deingang.",
       "North Gate.",
       "Gro\xDF"
       "e Br\xFC"
       "cke am...: 22 s | North Gate: 22 s"},
      {"\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB\x82\xAD\x82\xAF\x82\xB1\x82\xB3"
       "\x82\xB5\x82\xB7\x82\xB9\x82\xBB",
       "Depot.",
       "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB\x82\xAD\x82\xAF\x82\xB1\x82\xB3"
       "\x82\xB5\x82\xB7\x82\xB9\x82\xBB: 22 s | Depot: 22 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    Match match;
    match.Plant(c.first);
    if (!c.second.empty()) {
      match.Plant(c.second);
    }
    match.RunTo(8'400);
    EXPECT_EQ(StatusText(match.tracker, kOriginalInPlace, 8'400), c.says);
  }
}

}  // namespace
}  // namespace boom::runtime
