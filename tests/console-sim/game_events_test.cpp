// The game's prints by event name: their texts, tag and line layout for each game code, and the
// modern client's translations.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tools/console-sim/game_events.h"

namespace boom::sim {
namespace {

constexpr Flavour kOriginal = Flavour::kOriginal;
constexpr Flavour kModern = Flavour::kLegacy;

std::vector<GameStep> StepsOf(std::string_view request, Flavour flavour,
                              std::string_view language = "en", bool tagged = true) {
  const std::optional<GameEvent> event = ParseGameEvent(request);
  EXPECT_TRUE(event) << request;
  return event ? GameSteps(*event, flavour, language, tagged) : std::vector<GameStep>{};
}

// The one print an event makes at once, which restarts no map.
std::string PrintOf(std::string_view request, Flavour flavour, std::string_view language = "en",
                    bool tagged = true) {
  const std::vector<GameStep> steps = StepsOf(request, flavour, language, tagged);
  EXPECT_EQ(steps.size(), 1u) << request;
  EXPECT_TRUE(steps.empty() || (steps[0].afterMs == 0 && steps[0].snapshot == SnapshotStep::kNone))
      << request;
  return steps.empty() ? std::string() : steps[0].print;
}

struct EventCase {
  const char* request;
  Flavour flavour;
  const char* language;
  std::string print;
};

class GameEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(GameEventTest, PrintsTheGamesTextInItsLayout) {
  const EventCase& c = GetParam();
  EXPECT_EQ(PrintOf(c.request, c.flavour, c.language), c.print)
      << c.request << " (" << (c.flavour == kModern ? "modern " : "original ") << c.language << ")";
}

INSTANTIATE_TEST_SUITE_P(
    OriginalGameCode, GameEventTest,
    ::testing::Values(
        EventCase{"plant the Depot", kOriginal, "en", "Planted at the Depot.\n"},
        EventCase{"defuse the North Gate", kOriginal, "en", "Defused at the North Gate.\n"},
        EventCase{"plant the Depot", kOriginal, "fr", "Planted at the Depot.\n"},
        EventCase{"plant ^1the ^7Depot", kOriginal, "en", "Planted at ^1the ^7Depot.\n"},
        EventCase{"pause team Axis 2", kOriginal, "en",
                  "[skipnotify]Match is PAUSED!\n[Axis: - 2 Timeouts Remaining]\n"},
        EventCase{"pause team Allies 0 Bob", kOriginal, "en",
                  "[skipnotify]Match is PAUSED!\n[Allies: - 0 Timeouts Remaining]\n"},
        EventCase{"pause referee", kOriginal, "pl", "[skipnotify]Referee PAUSED the match!\n"},
        EventCase{"pause ref", kOriginal, "en", "[skipnotify]ref PAUSED the match!\n"},
        EventCase{"unpause team", kOriginal, "en",
                  "[skipnotify]\nMatch is UNPAUSED ... resuming in 10 seconds!\n\n"},
        EventCase{"unpause referee", kOriginal, "fr",
                  "[skipnotify]\nReferee UNPAUSES the match ... resuming in 10 seconds!\n\n"},
        EventCase{"unpause ref", kOriginal, "en",
                  "[skipnotify]\nref UNPAUSES the match ... resuming in 10 seconds!\n\n"},
        EventCase{"resuming", kOriginal, "en", "[skipnotify]Match resuming in 10 seconds!\n"},
        EventCase{"fight", kOriginal, "ru", "[skipnotify]FIGHT!\n"},
        EventCase{"info pause", kOriginal, "en", "[skipnotify]*** INFO: Match is PAUSED! \n"},
        EventCase{"already paused", kOriginal, "en", "[skipnotify]The match is already PAUSED!\n"},
        EventCase{"already unpaused", kOriginal, "en",
                  "[skipnotify]The match is already UNPAUSED!\n"}));

INSTANTIATE_TEST_SUITE_P(
    ModernGameCode, GameEventTest,
    ::testing::Values(
        EventCase{"plant the Depot", kModern, "en", "Planted at the Depot.\n"},
        EventCase{"plant the Depot", kModern, "fr", "Plantée à the Depot.\n"},
        EventCase{"defuse the Depot", kModern, "fr", "Désamorcée à the Depot.\n"},
        EventCase{"plant the Depot", kModern, "pl", "Podłożony pod the Depot.\n"},
        EventCase{"defuse the Depot", kModern, "pl", "Rozbrojony na the Depot.\n"},
        EventCase{"plant the Depot", kModern, "ru", "Заложен у the Depot.\n"},
        EventCase{"defuse the Depot", kModern, "ru", "Обезврежен у the Depot.\n"},
        EventCase{"plant the Depot", kModern, "ko", "the Depot에 다이너마이트가 설치되었습니다.\n"},
        EventCase{"plant the Depot", kModern, "hu", "Dinamit élesítve itt: the Depot\n"},
        EventCase{"plant the Depot", kModern, "el", "Φυτεύονται σεthe Depot.\n"},
        EventCase{"plant the Depot", kModern, "de", "Planted at the Depot.\n"},
        EventCase{"pause team Axis 2 ^1Bob", kModern, "fr",
                  "[skipnotify]Match is PAUSED!\n[by ^1Bob for Axis: - 2 Timeouts Remaining]\n"},
        EventCase{"pause team Allies 1", kModern, "en",
                  "[skipnotify]Match is PAUSED!\n[by Player for Allies: - 1 Timeouts Remaining]\n"},
        EventCase{"pause referee", kModern, "en", "[skipnotify]Referee PAUSED the match!\n"},
        EventCase{"pause referee", kModern, "fr", "[skipnotify]L'arbitre met en PAUSE le match!\n"},
        EventCase{"pause referee", kModern, "pl", "[skipnotify]Sędzia ZATRZYMAŁ mecz!\n"},
        EventCase{"pause referee", kModern, "el",
                  "[skipnotify]Διαιτητής ΠΑΥΣΗ\n\n ^ 3 ο αγώνας ^ 3!\n\n"},
        EventCase{"pause referee", kModern, "de", "[skipnotify]Referee PAUSED the match!\n"},
        EventCase{"pause ref", kModern, "fr", "[skipnotify]ref PAUSED the match!\n"},
        EventCase{"unpause team", kModern, "pl",
                  "[skipnotify]Match is UNPAUSED ... resuming in 10 seconds!\n"},
        EventCase{"unpause referee", kModern, "en",
                  "[skipnotify]Referee UNPAUSES the match ... resuming in 10 seconds!\n"},
        EventCase{"unpause referee", kModern, "ru",
                  "[skipnotify]Судья ВОЗОБНОВИЛ матч! ... игра продолжится через 10 секунд!\n"},
        EventCase{"unpause referee", kModern, "el",
                  "[skipnotify]Διαιτητής Αναίρεση παύσης  ο αγώνας ... επανάληψη σε 10 "
                  "δευτερόλεπτα!\n\n"},
        EventCase{"unpause ref", kModern, "ru",
                  "[skipnotify]ref UNPAUSES the match ... resuming in 10 seconds!\n"},
        EventCase{"resuming", kModern, "pl", "[skipnotify]Match resuming in 10 seconds!\n"},
        EventCase{"fight", kModern, "en", "[skipnotify]FIGHT!\n"},
        EventCase{"fight", kModern, "fr", "[skipnotify]BATS-TOI!\n\n"},
        EventCase{"fight", kModern, "pl", "[skipnotify]WALKA!\n"},
        EventCase{"fight", kModern, "ru", "[skipnotify]БОЙ!\n"},
        EventCase{"fight", kModern, "de", "[skipnotify]FEUER FREI!\n"},
        EventCase{"fight", kModern, "fi", "[skipnotify]TAISTELE!\n"},
        EventCase{"fight", kModern, "pt", "[skipnotify]FIGHT!\n"},
        EventCase{"info pause (Axis)", kModern, "en",
                  "[skipnotify]*** INFO: Match is PAUSED! (Axis)\n"}));

// Each step as "AFTER_MS[ drop|freeze|resume[@SERVER_MS]] PRINT" (the print's line breaks as |).
std::vector<std::string> Described(const std::vector<GameStep>& steps) {
  std::vector<std::string> out;
  for (const GameStep& step : steps) {
    std::string entry = std::to_string(step.afterMs);
    switch (step.snapshot) {
      case SnapshotStep::kNone:
        break;
      case SnapshotStep::kDrop:
        entry += " drop";
        break;
      case SnapshotStep::kFreeze:
        entry += " freeze";
        break;
      case SnapshotStep::kResume:
        entry += " resume";
        break;
    }
    if (step.joinServerMs) {
      entry += "@" + std::to_string(*step.joinServerMs);
    }
    std::string print = step.print;
    std::replace(print.begin(), print.end(), '\n', '|');
    if (!print.empty()) {
      entry.append(" ").append(print);
    }
    out.push_back(entry);
  }
  return out;
}

using Steps = std::vector<std::string>;

// The warm-up ends in a map restart, whose dynamite is gone; the server's time runs on through
// it, so the steps touch no snapshot.
TEST(ConsoleSimGameEvents, MatchStartPrintsTheReadyNoticeAndFightsLaterOnTheSameClock) {
  EXPECT_EQ(Described(StepsOf("match start", kModern, "pl")),
            (Steps{"0 [skipnotify]All players ready!|Match starting...|",
                   std::to_string(kMatchStartFightMs) + " [skipnotify]WALKA!|"}));
  EXPECT_EQ(
      Described(StepsOf("match start 1200", kOriginal, "pl")),
      (Steps{"0 [skipnotify]All players ready!|Match starting...|", "1200 [skipnotify]FIGHT!|"}));
}

struct StepsCase {
  const char* name;
  const char* request;
  Flavour flavour;
  Renderer renderer;
  bool tagged;
  Steps steps;
};

class GameStepsTest : public ::testing::TestWithParam<StepsCase> {};

TEST_P(GameStepsTest, PlaysTheGamesLinesAndSnapshotsInOrder) {
  const StepsCase& c = GetParam();
  const std::optional<GameEvent> event = ParseGameEvent(c.request);
  ASSERT_TRUE(event) << c.request;
  EXPECT_EQ(Described(GameSteps(*event, c.flavour, "fr", c.tagged, c.renderer)), c.steps);
}

// The lines of a map's load, between the shutdown line and "CL_InitCGame".
const Steps kLoading = {"0 ----- R_Init -----|", "0 GL_VENDOR: Simulated|",
                        "0 GL_RENDERER: console-sim|", "0 ------- sound initialization -------|",
                        "0 ------------------------------------|"};

Steps Joined(std::initializer_list<Steps> parts) {
  Steps out;
  for (const Steps& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameStepsTest,
    ::testing::Values(
        StepsCase{"MapChangeDropsTheClientsStateUntilTheNewMapsFirstSnapshot", "map change",
                  kOriginal, Renderer::kFirst, true,
                  Joined({{"0 RE_Shutdown( 0 )|", "0 drop"},
                          kLoading,
                          {"1230 CL_InitCGame: 1.23 seconds|", "1230 resume",
                           "1230 [skipnotify]Player^7 entered the game|",
                           "1230 [skipnotify]^1Bob^7 entered the game|",
                           "1230 [skipnotify]^4Alice^7 entered the game|"}})},
        StepsCase{"TheModernClientsSecondRendererNamesItsArgument", "map change 2050", kModern,
                  Renderer::kSecond, false,
                  Joined({{"0 RE_Shutdown( destroyWindow = 0 )|", "0 drop"},
                          kLoading,
                          {"2050 CL_InitCGame: 2.05 seconds|", "2050 resume",
                           "2050 Player^7 entered the game|", "2050 ^1Bob^7 entered the game|",
                           "2050 ^4Alice^7 entered the game|"}})},
        StepsCase{"TheModernClientsFirstRendererPrintsAsTheOriginal", "map change 0", kModern,
                  Renderer::kFirst, true,
                  Joined({{"0 RE_Shutdown( 0 )|", "0 drop"},
                          kLoading,
                          {"0 CL_InitCGame: 0.00 seconds|", "0 resume",
                           "0 [skipnotify]Player^7 entered the game|",
                           "0 [skipnotify]^1Bob^7 entered the game|",
                           "0 [skipnotify]^4Alice^7 entered the game|"}})},
        StepsCase{"AVideoRestartHoldsTheSnapshotAndTheMapRunsOn", "video restart 500", kModern,
                  Renderer::kSecond, true,
                  Joined({{"0 RE_Shutdown( destroyWindow = 1 )|", "0 freeze"},
                          kLoading,
                          {"500 CL_InitCGame: 0.50 seconds|", "500 resume",
                           "500 [skipnotify]Player^7 entered the game|",
                           "500 [skipnotify]^1Bob^7 entered the game|",
                           "500 [skipnotify]^4Alice^7 entered the game|"}})},
        StepsCase{"AConnectionJoinsTheOtherServersClockAtItsFirstSnapshot", "connect 5000 1000",
                  kModern, Renderer::kFirst, true,
                  Joined({{"0 RE_Shutdown( 0 )|", "0 drop"},
                          kLoading,
                          {"1000 CL_InitCGame: 1.00 seconds|", "1000 resume@5000",
                           "1000 [skipnotify]Player^7 entered the game|",
                           "1000 [skipnotify]^1Bob^7 entered the game|",
                           "1000 [skipnotify]^4Alice^7 entered the game|"}})},
        StepsCase{"ADisconnectSaysSoThenShutsDownAndLoadsNothing",
                  "disconnect",
                  kOriginal,
                  Renderer::kFirst,
                  true,
                  {"0 ********************|ERROR: Disconnected from server|********************|",
                   "0 RE_Shutdown( 0 )|", "0 drop"}},
        StepsCase{
            "AnAdminsMapRestartOnlyAnnouncesEveryoneAgain",
            "map restart",
            kModern,
            Renderer::kFirst,
            true,
            {"0 [skipnotify]Player^7 entered the game|", "0 [skipnotify]^1Bob^7 entered the game|",
             "0 [skipnotify]^4Alice^7 entered the game|"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The time limit in every language the modern game code translates it into, the original's
// English, and the tag as the client's setting has it.
TEST(ConsoleSimGameEvents, TheTimeLimitInTheConsolesLanguage) {
  const struct {
    const char* language;
    const char* text;
  } cases[] = {
      {"en", "Timelimit hit.\n"},
      {"bg", "Времето изтече.\n"},
      {"cs", "Vypršel časový limit.\n"},
      {"el", "Χρονικό όριο χτυπήσει.\n\n"},
      {"es", "Límite de tiempo alcanzado.\n"},
      {"fr", "Limite de temps atteint.\n"},
      {"hu", "Időkorlát elérve.\n"},
      {"it", "Tempo limite raggiunto.\n"},
      {"ko", "시간 제한 도달.\n"},
      {"nl", "Tijdslimiet verstreken.\n"},
      {"pl", "Limit czasowy skończony.\n"},
      {"ru", "Время истекло.\n"},
      {"sr", "Време истекло.\n"},
      {"sv", "Tidsgräns uppnådd.\n"},
      {"de", "Timelimit hit.\n"},
      {"fi", "Timelimit hit.\n"},
      {"pt", "Timelimit hit.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintOf("time limit", kModern, c.language), std::string("[skipnotify]") + c.text)
        << c.language;
    EXPECT_EQ(PrintOf("time limit", kOriginal, c.language), "[skipnotify]Timelimit hit.\n")
        << c.language << ": the original game code prints English";
  }
  EXPECT_EQ(PrintOf("time limit", kModern, "ru", false), "Время истекло.\n");
}

// What the tool reads between the events it knows: the kill feed and the chat, never tagged, in
// English whatever the language, each one print of one line that the modern client stamps.
TEST(ConsoleSimGameEvents, KillFeedAndChatLinesAreOneUntaggedLineInEveryLanguage) {
  for (const Flavour flavour : {kOriginal, kModern}) {
    for (const char* language : {"en", "fr", "ru"}) {
      EXPECT_EQ(PrintOf("kill ^1Bob ^4Alice", flavour, language),
                "^1Bob^7 was killed by ^4Alice^7\n");
      EXPECT_EQ(PrintOf("kill Bob Alice's MP40", flavour, language),
                "Bob^7 was killed by Alice's MP40^7\n");
      EXPECT_EQ(PrintOf("chat ^2Bob Planted at the Depot. go", flavour, language),
                "^2Bob^7: ^2Planted at the Depot. go\n");
    }
  }
  EXPECT_EQ(ConsoleText(PrintOf("chat Bob  hi", kOriginal)), "Bob:  hi\r\n")
      << "a speaker's name, ': ' and the text as said";
  EXPECT_EQ(ConsoleText(PrintOf("kill Bob Alice", kModern, "en", false), Flavour::kLegacy),
            "Bob was killed by Alice\r\n");
}

TEST(ConsoleSimGameEvents, UntaggedNoticesKeepTheirLayout) {
  EXPECT_EQ(PrintOf("unpause team", kOriginal, "en", false),
            "\nMatch is UNPAUSED ... resuming in 10 seconds!\n\n");
  EXPECT_EQ(PrintOf("pause referee", kModern, "fr", false), "L'arbitre met en PAUSE le match!\n");
  EXPECT_EQ(PrintOf("fight", kModern, "en", false), "FIGHT!\n");
  EXPECT_EQ(PrintOf("plant the Depot", kModern, "en", false), "Planted at the Depot.\n")
      << "a popup never has the tag";
}

TEST(ConsoleSimGameEvents, APopupIsCutAt127BytesBeforeItsBreak) {
  const std::string longPlace(200, 'x');
  const std::string cut = PrintOf("plant " + longPlace, kOriginal);
  EXPECT_EQ(cut, "Planted at " + std::string(127 - 11, 'x') + "\n") << "the format's end is lost";
  const std::string fits(127 - 12, 'y');
  EXPECT_EQ(PrintOf("defuse " + fits, kOriginal, "en"), "Defused at " + fits + ".\n")
      << "a popup of 127 bytes is whole";
}

// Which texts each language translates: the popups in 14, the referee's notices in 13 of them,
// "FIGHT!" in those and German and Finnish; the team's notices and "ref" in none.
TEST(ConsoleSimGameEvents, EachLanguageTranslatesWhatTheModernGameCodeDoes) {
  const struct {
    const char* codes;
    bool popups;
    bool referee;
    bool fight;
  } groups[] = {
      {"bg cs el es fr hu it ko nl pl ru sr sv", true, true, true},
      {"fi", true, false, true},
      {"de", false, false, true},
      {"en af ca da eo ga he ja no pa pt ro sk sl sq tr uk zh", false, false, false},
  };
  const char* const popups[] = {"plant the Depot", "defuse the Depot"};
  const char* const referee[] = {"pause referee", "unpause referee"};
  const char* const never[] = {"pause team Axis 1", "pause ref",       "unpause team",
                               "unpause ref",       "resuming",        "info pause",
                               "already paused",    "already unpaused"};
  for (const auto& group : groups) {
    std::string_view codes = group.codes;
    while (!codes.empty()) {
      const std::string code(codes.substr(0, codes.find(' ')));
      codes.remove_prefix(std::min(codes.size(), code.size() + 1));
      EXPECT_TRUE(IsLanguage(code)) << code;
      const auto translated = [&](const char* request) {
        return PrintOf(request, kModern, code) != PrintOf(request, kModern, "en");
      };
      for (const char* request : popups) {
        EXPECT_EQ(translated(request), group.popups) << code << ": " << request;
      }
      for (const char* request : referee) {
        EXPECT_EQ(translated(request), group.referee) << code << ": " << request;
      }
      EXPECT_EQ(translated("fight"), group.fight) << code;
      for (const char* request : never) {
        EXPECT_FALSE(translated(request)) << code << ": " << request;
      }
    }
  }
  for (const char* code : {"", "EN", "xx", "pl_PL", "english"}) {
    EXPECT_FALSE(IsLanguage(code)) << code;
  }
}

TEST(ConsoleSimGameEvents, UnknownNamesAndBadArgumentsAreRefused) {
  for (const char* request : {"",
                              "plant",
                              "defuse",
                              "Plant the Depot",
                              "pause",
                              "pause team",
                              "pause team Axis",
                              "pause team Reds 2",
                              "pause team Axis two",
                              "pause referees",
                              "pause Referee",
                              "unpause",
                              "unpause Axis",
                              "resuming now",
                              "fight now",
                              "FIGHT",
                              "match",
                              "match starts",
                              "match start soon",
                              "match start -5",
                              "info",
                              "info paused",
                              "already",
                              "kill",
                              "kill Bob",
                              "kill Bob ",
                              "chat",
                              "chat Bob",
                              "chat  hi",
                              "map",
                              "map restarts",
                              "map restart now",
                              "map change soon",
                              "map change -1",
                              "map changes",
                              "video",
                              "video restart now",
                              "disconnect now",
                              "connect",
                              "connect soon",
                              "connect 5000 soon",
                              "time",
                              "time limit hit",
                              "explode"}) {
    EXPECT_FALSE(ParseGameEvent(request).has_value()) << "'" << request << "'";
  }
}

}  // namespace
}  // namespace boom::sim
