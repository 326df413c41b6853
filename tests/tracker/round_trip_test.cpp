// The round trip measured on the tool's own chat lines, and the countdown typing each later
// announcement that far ahead of its moment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/tracker/tracker_fixture.h"
#include "tracker/round_trip.h"

namespace boom {
namespace {

using testing::Heard;
using testing::Joined;
using testing::Says;
using testing::TrackerTest;

constexpr char kLine[] = "say_team ^320 sec to Explosion ^7Depot.";
constexpr char kEcho[] = "(Bob) (Depot): 20 sec to Explosion Depot.";
constexpr char kOtherLine[] = "say_team ^310 sec to Explosion ^7Depot.";

// One step of the round trip's inputs: a command typed, a line read, a plant's stamp, a map end.
struct TripStep {
  enum Kind { kTyped, kRead, kPlantStamp, kForget } kind;
  Millis at;
  const char* text = kLine;  // the command typed, or the line read
  std::optional<ServerMillis> stamp = std::nullopt;
};
TripStep Typed(Millis at, const char* command = kLine) {
  return {TripStep::kTyped, at, command};
}
TripStep Read(Millis at, const char* line = kEcho, std::optional<ServerMillis> stamp = {}) {
  return {TripStep::kRead, at, line, stamp};
}
// A round trip of `ms` from `at`: the command typed then and its echo read `ms` later.
std::vector<TripStep> Trip(Millis at, Millis ms) {
  return {Typed(at), Read(at + ms)};
}

struct TripCase {
  const char* name;
  std::vector<TripStep> steps;
  Millis askedAt;
  std::optional<Millis> figure;
};
void PrintTo(const TripCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<TripStep> Join(std::initializer_list<std::vector<TripStep>> parts) {
  std::vector<TripStep> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class RoundTripTest : public ::testing::TestWithParam<TripCase> {};

TEST_P(RoundTripTest, FiguresTheRoundTripFromTheToolsOwnLines) {
  RoundTrip trip;
  for (const TripStep& s : GetParam().steps) {
    switch (s.kind) {
      case TripStep::kTyped:
        trip.Typing(s.text, s.at);
        trip.Typed(s.text, s.at);
        break;
      case TripStep::kRead:
        trip.ChatRead(s.at, s.text, s.stamp);
        break;
      case TripStep::kPlantStamp:
        trip.PlantRead(s.at, *s.stamp);
        break;
      case TripStep::kForget:
        trip.Forget();
        break;
    }
  }
  EXPECT_EQ(trip.Figure(GetParam().askedAt), GetParam().figure);
}

constexpr Millis kT = 100'000;

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTripTest,
    ::testing::Values(
        TripCase{"NoneBeforeAnyTyping", {Read(kT)}, kT, std::nullopt},
        TripCase{"NoneWhileTheEchoIsOnItsWay", {Typed(kT)}, kT + 500, std::nullopt},
        TripCase{"TheFirstEchoIsOneRoundTrip", Trip(kT, 96), kT + 96, 96},
        TripCase{"AnEchoOfTeamChatOnTheModernGameCode",
                 {Typed(kT), Read(kT + 80, "(Bob)(Depot): 20 sec to Explosion Depot.")},
                 kT + 80,
                 80},
        TripCase{"AnEchoOfGlobalChat",
                 {Typed(kT, "say ^320 sec to Explosion ^7Depot."),
                  Read(kT + 70, "Bob: 20 sec to Explosion Depot.")},
                 kT + 70,
                 70},
        TripCase{"ALineBeforeTheTypingIsNotItsEcho",
                 {Read(kT - 10), Typed(kT), Read(kT + 120)},
                 kT + 120,
                 120},
        TripCase{"OnlyTheFirstEchoAfterTheTypingCounts",
                 {Typed(kT), Read(kT + 90), Read(kT + 400)},
                 kT + 400,
                 90},
        TripCase{
            "ALineOfAnotherTextIsNoEcho",
            {Typed(kT), Read(kT + 60, "(Bob) (Depot): 10 sec to Explosion Depot."), Read(kT + 110)},
            kT + 110,
            110},
        TripCase{"ALineThatOnlyQuotesTheTextAmidIsNoEcho",
                 {Typed(kT), Read(kT + 60, "Ann: 20 sec to Explosion Depot. lol"), Read(kT + 100)},
                 kT + 100,
                 100},
        TripCase{"AnEchoSlowerThanAnyServerIsNone",
                 {Typed(kT), Read(kT + kEchoWaitMs + 1)},
                 kT + kEchoWaitMs + 1,
                 std::nullopt},
        TripCase{"TwoCommandsOnTheirWayEachMeetTheirOwnEcho",
                 {Typed(kT), Typed(kT + 50, kOtherLine),
                  Read(kT + 150, "(Bob) (Depot): 10 sec to Explosion Depot."), Read(kT + 160)},
                 kT + 160,
                 130},  // the median of 100 and 160
        TripCase{"TheMedianOfTheRecentFigures",
                 Join({Trip(kT, 100), Trip(kT + 1000, 120), Trip(kT + 2000, 90),
                       Trip(kT + 3000, 110), Trip(kT + 4000, 95)}),
                 kT + 5000, 100},
        TripCase{"OnlyTheLastFiveCount",
                 Join({Trip(kT, 10), Trip(kT + 1000, 10), Trip(kT + 2000, 40), Trip(kT + 3000, 40),
                       Trip(kT + 4000, 40), Trip(kT + 5000, 40), Trip(kT + 6000, 40)}),
                 kT + 7000, 40},
        TripCase{"AStrayIsKeptOut",
                 Join({Trip(kT, 100), Trip(kT + 1000, 100), Trip(kT + 2000, 700)}), kT + 3000, 100},
        TripCase{"ASingleFigureKeepsAStrayOut", Join({Trip(kT, 100), Trip(kT + 1000, 10)}),
                 kT + 2000, 100},
        TripCase{
            "StraysThatDoNotAgreeAreAllKeptOut",
            Join({Trip(kT, 100), Trip(kT + 1000, 400), Trip(kT + 2000, 700), Trip(kT + 3000, 400)}),
            kT + 4000, 100},
        TripCase{"StraysInARowThatAgreeTellANewRoute",
                 Join({Trip(kT, 100), Trip(kT + 1000, 100), Trip(kT + 2000, 250),
                       Trip(kT + 3000, 260), Trip(kT + 4000, 255)}),
                 kT + 5000, 255},
        TripCase{"StillTheFigureMinutesLater", Trip(kT, 100), kT + 100 + kRoundTripLostMs, 100},
        TripCase{"LostAfterMinutesWithoutOne", Trip(kT, 100), kT + 101 + kRoundTripLostMs,
                 std::nullopt},
        TripCase{"AFigureAfterTheLossStartsAfresh",
                 Join({Trip(kT, 100), Trip(kT + 10 * 60'000, 300)}), kT + 10 * 60'000 + 300, 300},
        TripCase{"LostAtAMapsEnd", Join({Trip(kT, 100), {{TripStep::kForget, kT + 200}}}), kT + 200,
                 std::nullopt},
        TripCase{"AnEchoAfterTheMapsEndIsNoFigure",
                 {Typed(kT), {TripStep::kForget, kT + 20}, Read(kT + 100)},
                 kT + 100,
                 std::nullopt},
        // Plant read at 0 with the server's time 50000; typed at 9900, relayed by the server at
        // 60030: it is 130 ms of this clock after the plant's read, however long its echo took
        // to come back.
        TripCase{
            "TheStampsTellWhenTheServerRelayedIt",
            {{TripStep::kPlantStamp, 0, kLine, 50'000}, Typed(9'900), Read(10'100, kEcho, 60'030)},
            10'100,
            130},
        TripCase{"WithoutAPlantsStampTheRoundTripItself",
                 {Typed(9'900), Read(10'100, kEcho, 60'030)},
                 10'100,
                 200},
        TripCase{"AnEchoStampedBeforeAnySnapshotTellsNothingOfTheServer",
                 {{TripStep::kPlantStamp, 0, kLine, 50'000}, Typed(9'900), Read(10'100, kEcho, 0)},
                 10'100,
                 200}),
    [](const auto& p) { return std::string(p.param.name); });

struct ChatReadCase {
  const char* text;
  std::vector<std::pair<std::string, std::optional<ServerMillis>>> chats;
};

class ChatLinesTest : public ::testing::TestWithParam<ChatReadCase> {};

// What a read hands on of the lines that may be the tool's own come back, with their stamps.
TEST_P(ChatLinesTest, AreTheLinesWithASpeakerThatEndWithAPlace) {
  const ConsoleEvents events = ReadConsoleEvents(GetParam().text, testing::WesternPhrases());
  std::vector<std::pair<std::string, std::optional<ServerMillis>>> chats;
  for (const ChatLine& chat : events.chats) chats.emplace_back(events.TextOf(chat), chat.stamp);
  EXPECT_EQ(chats, GetParam().chats);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ChatLinesTest,
    ::testing::Values(ChatReadCase{"(Bob) (Depot): 20 sec to Explosion Depot.\r\n",
                                   {{"(Bob) (Depot): 20 sec to Explosion Depot.", std::nullopt}}},
                      ChatReadCase{
                          "   45050 (Bob)(Depot): 20 sec to Explosion Depot.\r\nmore: of it.\r\n",
                          {{"(Bob)(Depot): 20 sec to Explosion Depot.", 45050},
                           {"more: of it.", std::nullopt}}},
                      ChatReadCase{"Alice: go go\r\nBob was killed by Alice.\r\n", {}},
                      ChatReadCase{"Planted at the Depot: West.\r\n", {}}));

// A read of more chat lines than a flood would hold hands on its last ones, in their order, and
// every event of it still.
TEST(ChatLines, OfAFloodAreTheLastOnesAndTheEventsAllOfThem) {
  std::string text;
  for (std::size_t i = 0; i < kMostChatLinesARead + 36; ++i) {
    text += "Bob: line " + std::to_string(i) + ".\r\n";
    if (i == 3) {
      text += "Planted at the Depot.\r\n";
    }
  }
  const ConsoleEvents events = ReadConsoleEvents(text, testing::WesternPhrases());
  ASSERT_EQ(events.chats.size(), kMostChatLinesARead);
  for (std::size_t i = 0; i < events.chats.size(); ++i) {
    EXPECT_EQ(events.TextOf(events.chats[i]), "Bob: line " + std::to_string(36 + i) + ".");
  }
  ASSERT_EQ(events.lines.size(), 1u);
  EXPECT_EQ(events.lines[0].kind, LineKind::kPlanted);
}

struct StripCase {
  const char* typed;
  const char* original;
  const char* modern;
};

class StripColoursTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripColoursTest, AsEachConsoleStripsThem) {
  EXPECT_EQ(StripColours(GetParam().typed, Stripping::kOriginal), GetParam().original);
  EXPECT_EQ(StripColours(GetParam().typed, Stripping::kModern), GetParam().modern);
}

INSTANTIATE_TEST_SUITE_P(Cases, StripColoursTest,
                         ::testing::Values(StripCase{"^320 sec ^7at", "20 sec at", "20 sec at"},
                                           StripCase{"a ^^7x", "a ^x", "a ^x"},
                                           StripCase{"a^ 3b", "a3b", "a^ 3b"},
                                           StripCase{"end^", "end^", "end^"},
                                           StripCase{"\xE9^\xE9t\xE9", "\xE9t\xE9", "\xE9t\xE9"},
                                           StripCase{"a ^7| b", "a | b", "a | b"}));

// The tracker on the tool's own lines: each chat line typed comes back from the server `rtt`
// after its typing, as a team chat line.
class AheadTest : public TrackerTest {
 protected:
  // No line comes back: the figure stays as a test set it.
  static constexpr Millis kNoEcho = -1;
  // Runs to `t`, the server relaying each chat command typed meanwhile `rtt` after it.
  void RunWithEchoesTo(Millis t, Millis rtt) {
    for (;;) {
      std::optional<Millis> echoAt;
      for (const auto& [at, command] : echoes_) {
        if (!echoAt || at < *echoAt)
          echoAt = at;
      }
      const std::optional<Millis> timerAt = shell.NextDue();
      if (echoAt && (!timerAt || *echoAt <= *timerAt) && *echoAt <= t) {
        ReadAt(*echoAt);
        const auto it = std::find_if(echoes_.begin(), echoes_.end(),
                                     [&](const auto& e) { return e.first == *echoAt; });
        const std::string said = it->second.substr(it->second.find(' ') + 1);
        echoes_.erase(it);
        ConsoleEvents echo;
        echo.AddChat("(Bob) (Depot): " + StripColours(said, Stripping::kOriginal), std::nullopt);
        Events(std::move(echo));
      } else if (timerAt && *timerAt <= t) {
        shell.RunTimersAt(*timerAt);
        now = *timerAt;
      } else {
        break;
      }
      Collect(rtt);
    }
    now = t;
  }
  // What was typed since the last look, its echoes due `rtt` later.
  void Collect(Millis rtt) {
    for (; seen_ < shell.sent.size(); ++seen_) {
      const SentCommand& sent = shell.sent[seen_];
      heard_.emplace_back(sent.at, sent.command);
      if (rtt != kNoEcho && sent.command.starts_with("say"))
        echoes_.emplace_back(sent.at + rtt, sent.command);
    }
  }
  Heard heard_;
  std::vector<std::pair<Millis, std::string>> echoes_;
  std::size_t seen_ = 0;
};

TEST_F(AheadTest, BeforeTheFirstFigureNothingIsAheadAndEveryLineAfterItIsARoundTripAhead) {
  Plant("Depot.");
  RunWithEchoesTo(31'000, 100);
  EXPECT_EQ(heard_, (Heard{{10'000, Says(20, "Depot.")},
                           {19'900, Says(10, "Depot.")},
                           {24'900, Says(5, "Depot.")},
                           {25'900, Says(4, "Depot.")},
                           {26'900, Says(3, "Depot.")},
                           {27'900, Says(2, "Depot.")},
                           {28'900, Says(1, "Depot.")}}));
  EXPECT_EQ(tracker.AheadFigure(31'000), 100);
}

// The client dropped the map: the next may be another server's. The time limit's round ends on
// the same server.
TEST_F(AheadTest, AMapsEndLosesTheFigureAndTheTimeLimitKeepsIt) {
  Plant("Depot.");
  RunWithEchoesTo(12'000, 100);
  Line(LineKind::kTimeLimit);
  EXPECT_EQ(tracker.AheadFigure(now), 100);
  Shutdown();
  EXPECT_EQ(tracker.AheadFigure(now), std::nullopt);
  heard_.clear();
  now = 20'000;
  Plant("Depot.");
  RunWithEchoesTo(40'500, kNoEcho);
  EXPECT_EQ(heard_.at(1), (std::pair<Millis, std::string>{40'000, Says(10, "Depot.")}));
}

TEST_F(AheadTest, OnTheEchoChannelNothingIsAhead) {
  tracker.Trip.figures = {100};
  tracker.Trip.lastFigureMs = 0;
  Channel(0);
  Plant("Depot.");
  RunWithEchoesTo(20'500, 100);
  EXPECT_EQ(heard_, (Heard{{10'000, "echo ^320 sec to Explosion ^7Depot."},
                           {20'000, "echo ^310 sec to Explosion ^7Depot."}}));
}

TEST_F(AheadTest, AFigureLostMeanwhileTypesOnTimeAgain) {
  tracker.Trip.figures = {100};
  tracker.Trip.lastFigureMs = 0;
  now = kRoundTripLostMs;
  Plant("Depot.");
  RunWithEchoesTo(now + 10'500, kNoEcho);
  EXPECT_EQ(heard_, (Heard{{kRoundTripLostMs + 10'000, Says(20, "Depot.")}}));
}

struct TwoPlantsCase {
  Millis apartMs;
  Millis rttMs;
};

class AheadSpacingTest : public AheadTest, public ::testing::WithParamInterface<TwoPlantsCase> {};

// Two dynamites `apartMs` apart with a round trip known: every chat line keeps the server's
// spacing, every announcement is said once, in the order of the moments, none later than its
// moment and none more than the round trip and the spacing before it.
TEST_P(AheadSpacingTest, KeepsTheSpacingAndTheOrderAndSaysEachOnce) {
  tracker.Trip.figures = {GetParam().rttMs};
  tracker.Trip.lastFigureMs = 0;
  Plant("A.");
  RunWithEchoesTo(GetParam().apartMs, GetParam().rttMs);
  Plant("B.");
  RunWithEchoesTo(40'000, GetParam().rttMs);
  struct Moment {
    Millis at;
    std::string said;
  };
  std::vector<Moment> moments;
  for (const Millis second : {10, 20, 25, 26, 27, 28, 29}) {
    const int left = static_cast<int>(30 - second);
    moments.push_back({second * 1000, Says(left, "A.").substr(9)});
    moments.push_back({second * 1000 + GetParam().apartMs, Says(left, "B.").substr(9)});
  }
  std::stable_sort(moments.begin(), moments.end(),
                   [](const Moment& a, const Moment& b) { return a.at < b.at; });
  std::size_t next = 0;
  for (std::size_t i = 0; i < heard_.size(); ++i) {
    const auto& [at, line] = heard_[i];
    if (i > 0) {
      EXPECT_GE(at - heard_[i - 1].first, kChatSpacingMs) << line;
    }
    // The line's parts, in order, are the next moments.
    std::string rest = line.substr(9);
    for (;;) {
      ASSERT_LT(next, moments.size()) << line;
      const Moment& m = moments[next];
      ASSERT_TRUE(rest.starts_with(m.said)) << "at " << at << ": " << line << " for " << m.said;
      EXPECT_LE(at, m.at) << m.said;
      EXPECT_GE(at, m.at - GetParam().rttMs - kChatSpacingMs) << m.said;
      ++next;
      rest = rest.substr(m.said.size());
      if (rest.empty())
        break;
      ASSERT_TRUE(rest.starts_with(" ^7| ")) << line;
      rest = rest.substr(5);
    }
  }
  EXPECT_EQ(next, moments.size());
}

INSTANTIATE_TEST_SUITE_P(Offsets, AheadSpacingTest,
                         ::testing::Values(TwoPlantsCase{0, 100}, TwoPlantsCase{50, 200},
                                           TwoPlantsCase{450, 100}, TwoPlantsCase{850, 40},
                                           TwoPlantsCase{899, 200}, TwoPlantsCase{950, 100},
                                           TwoPlantsCase{1'050, 200}, TwoPlantsCase{1'150, 400},
                                           TwoPlantsCase{5'300, 100}, TwoPlantsCase{5'300, 0}));

TEST_F(AheadTest, ANewFigureBetweenTwoWakesKeepsTheOrderOfTheMoments) {
  tracker.Trip.figures = {100};
  tracker.Trip.lastFigureMs = 0;
  Plant("A.");
  ReadAt(50);
  Plant("B.");
  // Slot 1's wake for its 10-second line is asked at 19 000 with the round trip at 100; then the
  // figure grows to 300 before slot 2's is asked at 19 050.
  shell.RunUntil(19'000);
  tracker.Trip.figures = {300};
  tracker.Trip.lastFigureMs = 19'010;
  shell.RunUntil(19'050);
  EXPECT_EQ(shell.due[0], 19'900);
  EXPECT_EQ(shell.due[1], 19'900) << "not before slot 1's, whose moment comes first";
  shell.sent.clear();
  shell.RunUntil(20'100);
  ASSERT_EQ(shell.sent.size(), 1u);
  EXPECT_EQ(shell.sent[0].at, 19'900);
  EXPECT_EQ(shell.sent[0].command, Joined(10, "A.", 10, "B."));
}

// The figure grows from 100 to 300 between the 3- and 2-second lines, after the 2-second's wake
// was asked: the 1-second line goes no closer to it than the spacing, instead of joining it.
TEST_F(AheadTest, AGrowingFigureKeepsOneDynamitesLinesTheSpacingApart) {
  tracker.Trip.figures = {100};
  tracker.Trip.lastFigureMs = 0;
  Plant("Depot.");
  RunWithEchoesTo(26'950, kNoEcho);
  heard_.clear();
  tracker.Trip.figures = {300};
  tracker.Trip.lastFigureMs = 26'950;
  RunWithEchoesTo(31'000, kNoEcho);
  EXPECT_EQ(heard_, (Heard{{27'900, Says(2, "Depot.")}, {28'801, Says(1, "Depot.")}}));
}

TEST_F(AheadTest, TheEchoChannelPicksMoveAWakeAskedAheadBackToItsMoment) {
  tracker.Trip.figures = {100};
  tracker.Trip.lastFigureMs = 0;
  Plant("Depot.");
  RunWithEchoesTo(19'500, kNoEcho);
  ASSERT_EQ(shell.due[0], 19'900);
  Channel(0);
  EXPECT_EQ(shell.due[0], 20'000);
  Channel(2);
  EXPECT_EQ(shell.due[0], 20'000) << "asked on the echo channel, it stays";
}

TEST_F(AheadTest, APauseFreezesTheAheadTimeAndTheResumeKeepsIt) {
  tracker.Trip.figures = {100};
  tracker.Trip.lastFigureMs = 0;
  Plant("Depot.");
  RunWithEchoesTo(19'500, kNoEcho);
  heard_.clear();
  ASSERT_EQ(shell.due[0], 19'900);
  PauseLine();
  // The figure changes while paused, on another route: the resume keeps the time it froze.
  tracker.Trip.figures = {250};
  tracker.Trip.lastFigureMs = 40'000;
  ReadAt(50'000);
  Unpause();
  ReadAt(60'000);
  Fight();
  EXPECT_EQ(shell.due[0], 60'400) << "its tick 500 ms away, typed 100 ms before it";
  RunWithEchoesTo(66'000, kNoEcho);
  ASSERT_GE(heard_.size(), 2u);
  EXPECT_EQ(heard_[0], (std::pair<Millis, std::string>{60'400, Says(10, "Depot.")}));
  EXPECT_EQ(heard_[1].first, 65'500 - 250) << "the ticks after it take the figure of their time";
}

// A dynamite picked up from the console's history with its 20-second line due 50 ms after the
// pickup: with a round trip of 100 it is typed at the pickup, not before it.
TEST_F(AheadTest, NeverTypedBeforeThePlantIsRead) {
  tracker.Trip.figures = {100};
  tracker.Trip.lastFigureMs = 0;
  now = 5'000;
  // Planted at server time 100 000; the first stamped print, read now, stamps 109 950.
  tracker.TakeHistory(now, FindCandidates(ReadConsoleHistory("  100000 Planted at the Depot.\r\n",
                                                             testing::WesternPhrases())));
  Text("  109950 Bob was killed by Alice\r\n");
  EXPECT_EQ(shell.due[0], 5'000);
}

}  // namespace
}  // namespace boom
