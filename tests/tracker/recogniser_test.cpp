/*
 * Checks the recogniser, which turns raw console text into events, and then the tracker that acts
 * on those events. The first tables test the helpers that cut a place or a time stamp out of one
 * line. The large middle part feeds whole texts to ReadConsoleEvents together with a phrase set,
 * Western, UTF-8 or built for one code page, and compares the events in order. BuildPhrases is
 * tested for what it keeps and drops when a text cannot be converted. The last tests use the
 * TrackerTest fixture, whose simulated clock and collected commands show what a sequence of texts
 * makes the timers do.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tracker/tracker_fixture.h"
#include "tracker/recogniser.h"

namespace boom {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Team;
using testing::TrackerTest;
using testing::Utf8Phrases;
using testing::WesternPhrases;

// An input line and the exact place expected from it; an empty place means that nothing was left
// to extract.
struct PlaceCase {
  const char* line;
  const char* place;
};

class ExtractPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// Both prefixes are 11 characters long, so "Short" has nothing behind one and gives an empty
// place. The article goes only as lower-case "the" with its space: "there" stays whole and "The
// North Gate." keeps its capital article. Nothing is trimmed here, so "Planted at  x " gives " x "
// with both spaces.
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

// One line serves both stamp functions: read is what must remain after the stamp, value is the
// stamp's number. With std::nullopt as value, read equals the line, since a line without a stamp
// must come back unchanged.
struct StampCase {
  const char* line;
  const char* read;
  std::optional<ServerMillis> value;
};

class TimeStampTest : public ::testing::TestWithParam<StampCase> {};

// The eight characters count padding and digits together: "  123456" is 2 + 6 and passes, " 12345"
// is 1 + 5 and does not. At least one digit is needed, so nine spaces are no stamp, and the
// closing space is required even at the end of the line. Just that one space is removed, which is
// why "  123456  Planted at X" keeps a leading space and so cannot pass for a popup later.
TEST_P(TimeStampTest, OnlySpacesThenDigitsOfAtLeastEightThenASpaceAreAStamp) {
  EXPECT_EQ(WithoutTimeStamp(GetParam().line), GetParam().read);
}

// A number above 2147483647, the largest signed 32-bit value, is held at that limit instead of
// wrapping, even when it has more digits than a 64-bit integer can hold. Leading zeros do not
// change the base: "00000042" is 42. A stamp of 0 is a real value and must stay distinct from
// std::nullopt.
TEST_P(TimeStampTest, TheStampsValueIsItsNumberUpToTheGamesClockLimit) {
  EXPECT_EQ(TimeStampOf(GetParam().line), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeStampTest,
    ::testing::Values(StampCase{"  123456 Planted at X", "Planted at X", 123456},
                      StampCase{"       0 Planted at X", "Planted at X", 0},
                      StampCase{"12345678 Planted at X", "Planted at X", 12345678},
                      StampCase{"123456789 Planted at X", "Planted at X", 123456789},
                      StampCase{"2147483647 x", "x", 2147483647},
                      StampCase{"99999999999999999999999 x", "x", 2147483647},
                      StampCase{"00000042 x", "x", 42},
                      StampCase{"  123456  Planted at X", " Planted at X", 123456},
                      StampCase{"  123456 ", "", 123456},
                      StampCase{" 12345 Planted at X", " 12345 Planted at X", std::nullopt},
                      StampCase{"         Planted at X", "         Planted at X", std::nullopt},
                      StampCase{"  123456Planted at X", "  123456Planted at X", std::nullopt},
                      StampCase{"  12 3456 Planted at X", "  12 3456 Planted at X", std::nullopt},
                      StampCase{"  123456", "  123456", std::nullopt},
                      StampCase{"1234567a X", "1234567a X", std::nullopt},
                      StampCase{"]say_team hi", "]say_team hi", std::nullopt},
                      StampCase{"", "", std::nullopt}));

// Builds an expected event from the place as it should come out, not as the console prints it: for
// the line "Planted at the North Gate." the argument is "North Gate.".
const ConsoleEvent Planted(const char* place) {
  return {LineKind::kPlanted, place};
}
const ConsoleEvent Defused(const char* place) {
  return {LineKind::kDefused, place};
}
// Events of these kinds name no place, so the expected place is empty. A recognised line that put
// anything there would fail the comparison.
const ConsoleEvent kPause{LineKind::kPause, {}};
const ConsoleEvent kUnpause{LineKind::kUnpause, {}};
const ConsoleEvent kFight{LineKind::kFight, {}};
const ConsoleEvent kMarker{LineKind::kMarker, {}};
const ConsoleEvent kShutdown{LineKind::kShutdown, {}};
const ConsoleEvent kTimeLimit{LineKind::kTimeLimit, {}};

// The name becomes the suffix of the generated test, so GoogleTest needs it to be unique and made
// of letters, digits or underscores. An empty events list states that the text must give no event
// at all.
struct TextCase {
  const char* name;
  const char* text;
  std::vector<ConsoleEvent> events;
};

class ReadConsoleEventsTest : public ::testing::TestWithParam<TextCase> {};

// On a Western system: the English lines of both clients, read line by line.
TEST_P(ReadConsoleEventsTest, FindsTheEventOfEveryLineInLineOrder) {
  // Comparing the whole vector makes a surplus, missing or reordered event fail, not just a wrong
  // one.
  EXPECT_EQ(ReadConsoleEvents(GetParam().text, WesternPhrases()).lines, GetParam().events);
}

// A line is read as an optional stamp, then at most one tag, then the text. Plants, defusals and
// shutdown lines accept no tag; pause, fight and time limit texts accept one but must fill the
// rest of the line exactly. A place can hold anything, so the first prefix decides: "Defused at A
// Planted at B" is a defusal at "A Planted at B". The exclusion is the prefix with a second space,
// and it counts only for the line's own kind: "Planted at  Depot" is void, while "Defused at A
// Planted at  B" stands. Only "\r\n" ends a line.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadConsoleEventsTest,
    ::testing::Values(
        TextCase{"PlantOnLine0", "Planted at the North Gate.\r\n", {Planted("North Gate.")}},
        TextCase{"PlantOnLine1", "hello\r\nPlanted at Depot\r\n", {Planted("Depot")}},
        TextCase{"PlantBelowEchoLines",
                 "]say_team ^35 sec to Explosion ^7A\r\n]say_team ^35 sec to Explosion "
                 "^7B\r\nPlanted at the Depot.\r\n",
                 {Planted("Depot.")}},
        TextCase{"DefusalBelowChat",
                 "Bob: hi\r\nAlice: go\r\nDefused at the Depot.\r\n",
                 {Defused("Depot.")}},
        TextCase{"EveryLineInOrder",
                 "Planted at A\r\nx\r\nDefused at B\r\ny\r\nPlanted at C\r\nDefused at D",
                 {Planted("A"), Defused("B"), Planted("C"), Defused("D")}},
        TextCase{"NameBeforePrefix", "Bob: Planted at Depot\r\n", {}},
        TextCase{"LeadingSpace", " Planted at Depot\r\n", {}},
        TextCase{"EmptyPlace", "Planted at \r\n", {Planted("")}},
        TextCase{"LoneLfIsNoLineBreak", "a\nPlanted at Depot", {}},
        TextCase{"LoneCrIsNoLineBreak", "a\rPlanted at Depot\r\n", {}},
        TextCase{"LowerCasePrefix", "planted at Depot\r\n", {}},
        TextCase{"StampedLines",
                 "  123456 Planted at the North Gate.\r\n]say_team x\r\n  123999 Defused at "
                 "the Bank.\r\n",
                 {Planted("North Gate."), Defused("Bank.")}},
        TextCase{"StampTooShort", " 12345 Planted at Depot\r\n", {}},
        TextCase{"APopupIsNeverTagged", "[skipnotify]Planted at the Depot.\r\n", {}},
        TextCase{"PrefixInChatThenAPlantBelow",
                 "Bob: Planted at X Defused at Y\r\nPlanted at Z\r\n",
                 {Planted("Z")}},
        TextCase{"DefusalLineHoldingAPlantPrefix",
                 "Defused at A Planted at B\r\n",
                 {Defused("A Planted at B")}},
        TextCase{"PlantLineHoldingADefusalPrefix",
                 "Planted at A Defused at B",
                 {Planted("A Defused at B")}},
        TextCase{"PlantThenDefuse",
                 "Planted at Depot\r\nDefused at Depot\r\n",
                 {Planted("Depot"), Defused("Depot")}},
        // An exclusion phrase voids the event of its own line only.
        TextCase{"ExclusionOnItsOwnLineVoidsIt", "Planted at  Depot\r\nDefused at  Depot\r\n", {}},
        TextCase{"ExclusionLaterInTheLineVoidsIt",
                 "Planted at Depot Planted at  x\r\nDefused at Bank Defused at  y\r\n",
                 {}},
        TextCase{"ExclusionOfTheOtherKindVoidsNothing",
                 "Defused at A Planted at  B\r\n",
                 {Defused("A Planted at  B")}},
        TextCase{"ExclusionInChatBesideAPlant",
                 "Bob: Planted at  x\r\nPlanted at the Depot.\r\nBob: Defused at  y\r\n",
                 {Planted("Depot.")}},
        // The marker counts only at a line's start, after the stamp and one tag.
        TextCase{"PlantWithTheMarkerBelow",
                 "Planted at Depot\r\n*** INFO: Match is PAUSED! \r\n",
                 {Planted("Depot"), kMarker}},
        TextCase{"PlantBelowTheMarker",
                 "*** INFO: Match is PAUSED! \r\nPlanted at Depot\r\n",
                 {kMarker, Planted("Depot")}},
        TextCase{"MarkerAsTheServerPrintsIt",
                 "   45050 [skipnotify]*** INFO: Match is PAUSED! (Axis)\r\n",
                 {kMarker}},
        TextCase{"MarkerInChatIsNothing",
                 "Bob: *** INFO: Match is PAUSED! \r\nPlanted at the Depot.\r\n",
                 {Planted("Depot.")}},
        TextCase{"MarkerOffTheLineStartIsNothing", "a *** INFO: Match is PAUSED! b", {}},
        TextCase{"MarkerWithoutFinalSpace", "*** INFO: Match is PAUSED!", {}},
        TextCase{"MarkerInOtherCase", "*** info: match is paused! ", {}},
        TextCase{"MarkerAfterTwoTags", "[skipnotify][skipnotify]*** INFO: Match is PAUSED! ", {}},
        // The pause lines of both clients, with their layout.
        TextCase{"TeamPauseModern",
                 "   45050 [skipnotify]Match is PAUSED!\r\n[by Bob for Axis: - 2 Timeouts "
                 "Remaining]\r\n",
                 {kPause}},
        TextCase{"TeamPauseOriginal",
                 "[skipnotify]Match is PAUSED!\r\n[Allies: - 1 Timeouts Remaining]\r\n",
                 {kPause}},
        TextCase{"RefereePause", "   45050 [skipnotify]Referee PAUSED the match!\r\n", {kPause}},
        TextCase{"ServerConsolePause", "[skipnotify]ref PAUSED the match!\r\n", {kPause}},
        TextCase{"PauseWithNotifyTextShown", "   45050 Match is PAUSED!\r\n", {kPause}},
        TextCase{"TeamUnpauseModern",
                 "   50050 [skipnotify]Match is UNPAUSED ... resuming in 10 seconds!\r\n",
                 {kUnpause}},
        TextCase{"TeamUnpauseOriginal",
                 "[skipnotify]\r\nMatch is UNPAUSED ... resuming in 10 seconds!\r\n\r\n",
                 {kUnpause}},
        TextCase{"RefereeUnpauseOriginal",
                 "[skipnotify]\r\nReferee UNPAUSES the match ... resuming in 10 seconds!\r\n\r\n",
                 {kUnpause}},
        TextCase{"ServerConsoleUnpause",
                 "   50050 [skipnotify]ref UNPAUSES the match ... resuming in 10 seconds!\r\n",
                 {kUnpause}},
        TextCase{"PauseRanOut", "[skipnotify]Match resuming in 10 seconds!\r\n", {kUnpause}},
        TextCase{"Fight", "   60050 [skipnotify]FIGHT!\r\n", {kFight}},
        TextCase{"AWholeResume",
                 "   50050 [skipnotify]Match is UNPAUSED ... resuming in 10 seconds!\r\n   60050 "
                 "[skipnotify]FIGHT!\r\n   60100 Planted at the Depot.\r\n",
                 {kUnpause, kFight, Planted("Depot.")}},
        TextCase{"RefusedPauseIsNoEvent",
                 "The match is already PAUSED!\r\nThe match is already UNPAUSED!\r\n",
                 {}},
        TextCase{"TextMustBeTheWholeLine",
                 "[skipnotify]Match is PAUSED! \r\nMatch is PAUSED!!\r\n FIGHT!\r\nFIGHT!!\r\n"
                 "[skipnotify]Match resuming in 9 seconds!\r\n",
                 {}},
        TextCase{"OneTagOnly", "[skipnotify][skipnotify]FIGHT!\r\n", {}},
        // The end of the map: the client's shutdown line, of either renderer, whole.
        TextCase{"ShutdownOriginal", "RE_Shutdown( 0 )\r\n", {kShutdown}},
        TextCase{"ShutdownStamped", "  150000 RE_Shutdown( 0 )\r\n", {kShutdown}},
        TextCase{"ShutdownOfTheSecondRenderer",
                 "       0 RE_Shutdown( destroyWindow = 0 )\r\n",
                 {kShutdown}},
        TextCase{"ADisconnect",
                 "********************\r\nERROR: Disconnected from server\r\n"
                 "********************\r\nRE_Shutdown( 0 )\r\n",
                 {kShutdown}},
        TextCase{"AMapChange",
                 "  150000 RE_Shutdown( 0 )\r\n       0 ----- R_Init -----\r\n       0 "
                 "CL_InitCGame: 1.23 seconds\r\n  151000 [skipnotify]Bob entered the game\r\n"
                 "  152000 Planted at the Depot.\r\n",
                 {kShutdown, Planted("Depot.")}},
        TextCase{"AVideoRestartIsNothing",
                 "RE_Shutdown( 1 )\r\n  150000 RE_Shutdown( destroyWindow = 1 )\r\n",
                 {}},
        TextCase{"ShutdownInChatIsNothing",
                 "Bob: RE_Shutdown( 0 )\r\n  150000 (Bob)(Depot): RE_Shutdown( destroyWindow = 0 "
                 ")\r\n",
                 {}},
        TextCase{"ShutdownMustBeTheWholeLine",
                 "RE_Shutdown( 0 ) \r\n RE_Shutdown( 0 )\r\nRE_Shutdown(0)\r\nRE_Shutdown( 0 "
                 ")x\r\nRE_Shutdown( destroyWindow = 0 )\r\nre_shutdown( 0 )\r\n",
                 {kShutdown}},
        TextCase{"ShutdownIsNeverTagged", "[skipnotify]RE_Shutdown( 0 )\r\n", {}},
        // The end of the round: the time limit, tagged or not.
        TextCase{"TimeLimit", "  900000 [skipnotify]Timelimit hit.\r\n", {kTimeLimit}},
        TextCase{"TimeLimitOriginal", "[skipnotify]Timelimit hit.\r\n", {kTimeLimit}},
        TextCase{"TimeLimitWithNotifyTextShown", "  900000 Timelimit hit.\r\n", {kTimeLimit}},
        TextCase{"TimeLimitInChatIsNothing",
                 "Bob: Timelimit hit.\r\n  900000 (Bob)(Depot): Timelimit hit.\r\n",
                 {}},
        TextCase{"TimeLimitMustBeTheWholeLine",
                 "[skipnotify]Timelimit hit\r\n[skipnotify]Timelimit hit. \r\n"
                 "[skipnotify]timelimit hit.\r\n[skipnotify][skipnotify]Timelimit hit.\r\n",
                 {}},
        TextCase{"TagBeforeTheStampIsNoTag", "[skipnotify]   60050 FIGHT!\r\n", {}},
        TextCase{"Empty", "", {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Each line is read on its own: a text holds the events of its lines, in order, whatever their
// neighbours (pieces that matter to a line: breaks whole and lone, stamps, tags, texts and their
// fragments, exclusions, chat).
TEST(ReadConsoleEvents, ATextHoldsTheEventsOfItsLinesReadOneByOne) {
  // The pieces are joined without separators, so they also build tokens that span two of them:
  // "\r" followed by "\n" becomes a whole line break, and "Planted at " followed by " " becomes an
  // exclusion. The accented pieces are Western single bytes, to suit the WesternPhrases used
  // below.
  const std::vector<std::string_view> pieces = {"Planted at ",
                                                "Defused at ",
                                                "\r\n",
                                                "\r",
                                                "\n",
                                                "  1234567 ",
                                                "[skipnotify]",
                                                "the ",
                                                "Depot",
                                                ".",
                                                " ",
                                                "Bob: ",
                                                "Planted at  ",
                                                "*** INFO: Match is PAUSED! ",
                                                "FIGHT!",
                                                "Match is PAUSED!",
                                                "Match resuming in 10 seconds!",
                                                "Plant\xE9"
                                                "e \xE0 ",
                                                "BOJ!",
                                                "Dinamit \xE9les\xEDtve itt: ",
                                                "RE_Shutdown( 0 )",
                                                "RE_Shutdown( 1 )",
                                                "Timelimit hit.",
                                                "Limite de temps atteint."};
  // The standard fixes the output of mt19937 for a given seed, and the plain % keeps it that way,
  // where the library's distributions may differ between implementations. A failing round
  // therefore repeats on every platform.
  std::mt19937 random(12345);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Gives 0 to 11 pieces. With 0 the text is empty, and the loop below still reads that one
    // empty line.
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      text += pieces[random() % pieces.size()];
    }
    // PrintToString escapes control characters, so a failure message shows where each "\r" and
    // "\n" stood instead of printing them as breaks.
    SCOPED_TRACE(::testing::PrintToString(text));
    std::vector<ConsoleEvent> lineByLine;
    // A deliberately plain splitter serves as the reference: it cuts at "\r\n" and hands over one
    // line at a time, so no call can see a neighbouring line. The view points into text, which
    // must not change while the loop runs.
    for (std::string_view rest = text;;) {
      const std::size_t end = rest.find("\r\n");
      // When no break is left, end is npos and substr takes all of the rest. The loop binds to the
      // data member of the temporary result, which keeps that whole result alive until the loop is
      // done, so its events can be moved out.
      for (ConsoleEvent& e : ReadConsoleEvents(rest.substr(0, end), WesternPhrases()).lines) {
        lineByLine.push_back(std::move(e));
      }
      // The exit comes after the read, so a last line without a break still counts. Testing first
      // would lose the "Defused at D" of a text that ends there.
      if (end == std::string_view::npos) {
        break;
      }
      // Skips both bytes of the break. For "x\r\nFIGHT!" end is 1, so 3 bytes go and "FIGHT!" is
      // left; skipping one would leave a "\n" at the start of the next line and hide its event.
      rest.remove_prefix(end + 2);
    }
    // An ASSERT ends the test at the first text that differs, rather than reporting the same fault
    // for thousands of rounds.
    ASSERT_EQ(ReadConsoleEvents(text, WesternPhrases()).lines, lineByLine);
  }
}

// The line is an ordinary string literal, so its bytes are UTF-8 only if the compiler's execution
// character set is UTF-8; with another one the phrases would not match.
struct TranslatedCase {
  const char* name;
  const char* line;  // UTF-8, as a system of code page UTF-8 reads it
  ConsoleEvent event;
};

class TranslatedPopupTest : public ::testing::TestWithParam<TranslatedCase> {};

// Every language's popups, each with and without the map's "the ", give the place the English
// popup gives ("Depot."), whatever the client's language.
TEST_P(TranslatedPopupTest, GivesThePlaceOfTheEnglishPopup) {
  // ElementsAre demands exactly one event, so a popup that matched two formats and was reported
  // twice would fail too.
  EXPECT_THAT(ReadConsoleEvents(GetParam().line, Utf8Phrases()).lines,
              ElementsAre(GetParam().event));
  EXPECT_THAT(ReadConsoleEvents("   45050 " + std::string(GetParam().line), Utf8Phrases()).lines,
              ElementsAre(GetParam().event))
      << "read after the time stamp";
}

// The place is what remains between the format's start and end. Then "the " is dropped, blanks and
// control characters are trimmed and a period is added: "Plantée à the \tDepot \x01." leaves
// "\tDepot \x01", then "Depot", then "Depot.". The Hungarian lines end without a period, yet give
// "Depot." like the rest. Greek puts no space before the place, so "σεthe " must still lose its
// article. Korean puts the place first, and only the text behind it tells a plant from a defusal.
INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedPopupTest,
    ::testing::Values(
        TranslatedCase{"EnglishPlanted", "Planted at the Depot.", Planted("Depot.")},
        TranslatedCase{"EnglishDefused", "Defused at Depot.", Defused("Depot.")},
        TranslatedCase{"BgPlanted", "Заложен при the Depot.", Planted("Depot.")},
        TranslatedCase{"BgPlantedNoThe", "Заложен при Depot.", Planted("Depot.")},
        TranslatedCase{"BgDefused", "Обезвреден при the Depot.", Defused("Depot.")},
        TranslatedCase{"BgDefusedNoThe", "Обезвреден при Depot.", Defused("Depot.")},
        TranslatedCase{"CsPlanted", "Nastražen u the Depot.", Planted("Depot.")},
        TranslatedCase{"CsPlantedNoThe", "Nastražen u Depot.", Planted("Depot.")},
        TranslatedCase{"CsDefused", "Zneškodněn u the Depot.", Defused("Depot.")},
        TranslatedCase{"CsDefusedNoThe", "Zneškodněn u Depot.", Defused("Depot.")},
        TranslatedCase{"ElPlanted", "Φυτεύονται σεthe Depot.", Planted("Depot.")},
        TranslatedCase{"ElPlantedNoThe", "Φυτεύονται σεDepot.", Planted("Depot.")},
        TranslatedCase{"ElDefused", "Εκτονώθηκε στοthe Depot.", Defused("Depot.")},
        TranslatedCase{"ElDefusedNoThe", "Εκτονώθηκε στοDepot.", Defused("Depot.")},
        TranslatedCase{"EsPlanted", "Colocada en the Depot.", Planted("Depot.")},
        TranslatedCase{"EsPlantedNoThe", "Colocada en Depot.", Planted("Depot.")},
        TranslatedCase{"EsDefused", "Desactivada en the Depot.", Defused("Depot.")},
        TranslatedCase{"EsDefusedNoThe", "Desactivada en Depot.", Defused("Depot.")},
        TranslatedCase{"FiPlanted", "Viritettiin paikassa the Depot.", Planted("Depot.")},
        TranslatedCase{"FiPlantedNoThe", "Viritettiin paikassa Depot.", Planted("Depot.")},
        TranslatedCase{"FiDefused", "Purettiin paikassa the Depot.", Defused("Depot.")},
        TranslatedCase{"FiDefusedNoThe", "Purettiin paikassa Depot.", Defused("Depot.")},
        TranslatedCase{"FrPlanted", "Plantée à the Depot.", Planted("Depot.")},
        TranslatedCase{"FrPlantedNoThe", "Plantée à Depot.", Planted("Depot.")},
        TranslatedCase{"FrDefused", "Désamorcée à the Depot.", Defused("Depot.")},
        TranslatedCase{"FrDefusedNoThe", "Désamorcée à Depot.", Defused("Depot.")},
        TranslatedCase{"HuPlanted", "Dinamit élesítve itt: the Depot", Planted("Depot.")},
        TranslatedCase{"HuPlantedNoThe", "Dinamit élesítve itt: Depot", Planted("Depot.")},
        TranslatedCase{"HuDefused", "Dinamit hatástalanítva itt: the Depot", Defused("Depot.")},
        TranslatedCase{"HuDefusedNoThe", "Dinamit hatástalanítva itt: Depot", Defused("Depot.")},
        TranslatedCase{"ItPlanted", "Piantata the Depot.", Planted("Depot.")},
        TranslatedCase{"ItPlantedNoThe", "Piantata Depot.", Planted("Depot.")},
        TranslatedCase{"ItDefused", "Disinnescata the Depot.", Defused("Depot.")},
        TranslatedCase{"ItDefusedNoThe", "Disinnescata Depot.", Defused("Depot.")},
        TranslatedCase{"KoPlanted", "the Depot에 다이너마이트가 설치되었습니다.",
                       Planted("Depot.")},
        TranslatedCase{"KoPlantedNoThe", "Depot에 다이너마이트가 설치되었습니다.",
                       Planted("Depot.")},
        TranslatedCase{"KoDefused", "the Depot의 다이너마이트가 해체되었습니다.",
                       Defused("Depot.")},
        TranslatedCase{"KoDefusedNoThe", "Depot의 다이너마이트가 해체되었습니다.",
                       Defused("Depot.")},
        TranslatedCase{"NlPlanted", "Geplant bij the Depot.", Planted("Depot.")},
        TranslatedCase{"NlPlantedNoThe", "Geplant bij Depot.", Planted("Depot.")},
        TranslatedCase{"NlDefused", "Ontmanteld bij the Depot.", Defused("Depot.")},
        TranslatedCase{"NlDefusedNoThe", "Ontmanteld bij Depot.", Defused("Depot.")},
        TranslatedCase{"PlPlanted", "Podłożony pod the Depot.", Planted("Depot.")},
        TranslatedCase{"PlPlantedNoThe", "Podłożony pod Depot.", Planted("Depot.")},
        TranslatedCase{"PlDefused", "Rozbrojony na the Depot.", Defused("Depot.")},
        TranslatedCase{"PlDefusedNoThe", "Rozbrojony na Depot.", Defused("Depot.")},
        TranslatedCase{"RuPlanted", "Заложен у the Depot.", Planted("Depot.")},
        TranslatedCase{"RuPlantedNoThe", "Заложен у Depot.", Planted("Depot.")},
        TranslatedCase{"RuDefused", "Обезврежен у the Depot.", Defused("Depot.")},
        TranslatedCase{"RuDefusedNoThe", "Обезврежен у Depot.", Defused("Depot.")},
        TranslatedCase{"SrPlanted", "Активирано код the Depot.", Planted("Depot.")},
        TranslatedCase{"SrPlantedNoThe", "Активирано код Depot.", Planted("Depot.")},
        TranslatedCase{"SrDefused", "Деактивирано код the Depot.", Defused("Depot.")},
        TranslatedCase{"SrDefusedNoThe", "Деактивирано код Depot.", Defused("Depot.")},
        TranslatedCase{"SvPlanted", "Planterad vid the Depot.", Planted("Depot.")},
        TranslatedCase{"SvPlantedNoThe", "Planterad vid Depot.", Planted("Depot.")},
        TranslatedCase{"SvDefused", "Desarmerad vid the Depot.", Defused("Depot.")},
        TranslatedCase{"SvDefusedNoThe", "Desarmerad vid Depot.", Defused("Depot.")},
        // The place as the English popup's: "The" kept, trimmed after "the " goes, and the
        // period added even to an empty one.
        TranslatedCase{"CapitalTheKept", "Plantée à The Depot.", Planted("The Depot.")},
        TranslatedCase{"PlaceTrimmed", "Plantée à the \tDepot \x01.", Planted("Depot.")},
        TranslatedCase{"EmptyPlace", "Plantée à .", Planted(".")},
        // A popup cut at its limit keeps its event only when its format has no end to lose.
        TranslatedCase{"CutWithoutAnEndToLose", "Dinamit élesítve itt: the Dep", Planted("Dep.")}),
    [](const auto& p) { return std::string(p.param.name); });

class TranslatedTimeLimitTest : public ::testing::TestWithParam<const char*> {};

// Every language's time limit, as the server's notice prints it and with notify text shown; as
// chat, nothing.
TEST_P(TranslatedTimeLimitTest, EndsTheRoundInEveryLanguage) {
  // Copied into a std::string so that the stamp, tag and line break can be joined to it with +.
  const std::string line = GetParam();
  EXPECT_THAT(ReadConsoleEvents("  900000 [skipnotify]" + line + "\r\n", Utf8Phrases()).lines,
              ElementsAre(kTimeLimit));
  EXPECT_THAT(ReadConsoleEvents(line, Utf8Phrases()).lines, ElementsAre(kTimeLimit));
  // The same text must be void behind a speaker's name and, in the next check, with one extra
  // space at its end, as it has to fill the whole line after stamp and tag.
  EXPECT_THAT(ReadConsoleEvents("  900000 Bob: " + line, Utf8Phrases()).lines, IsEmpty());
  EXPECT_THAT(ReadConsoleEvents("[skipnotify]" + line + " ", Utf8Phrases()).lines, IsEmpty());
}

// No name function is passed, so GoogleTest numbers the cases by position; the texts themselves
// could not serve as test names. The Russian and Serbian entries differ in a single letter, and
// both must be known.
INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedTimeLimitTest,
    ::testing::Values("Timelimit hit.", "Времето изтече.", "Vypršel časový limit.",
                      "Χρονικό όριο χτυπήσει.", "Límite de tiempo alcanzado.",
                      "Limite de temps atteint.", "Időkorlát elérve.", "Tempo limite raggiunto.",
                      "시간 제한 도달.", "Tijdslimiet verstreken.", "Limit czasowy skończony.",
                      "Время истекло.", "Време истекло.", "Tidsgräns uppnådd."));

// A line that comes close to a known popup and must still give nothing; name follows the same
// GoogleTest rules as in the other tables.
struct NoEventCase {
  const char* name;
  const char* line;
};

class NoTranslatedEventTest : public ::testing::TestWithParam<NoEventCase> {};

TEST_P(NoTranslatedEventTest, IsNoEvent) {
  EXPECT_THAT(ReadConsoleEvents(GetParam().line, Utf8Phrases()).lines, IsEmpty());
}

// Each line differs in one respect from a popup that would count. The French popup must end in a
// period and the Korean one in its full closing words, so losing either voids the event, unlike
// the Hungarian format, which has no end to lose. The other lines show that a translated popup
// takes no tag, no leading space, no change of case and no missing space within its format.
INSTANTIATE_TEST_SUITE_P(
    Lines, NoTranslatedEventTest,
    ::testing::Values(
        // Cut at 127 bytes: the format's end, with the place's, is lost.
        NoEventCase{"CutPopup", "Plantée à the Depot of the Very Long Objective Nam"},
        NoEventCase{"CutPlaceFirstPopup", "the Depot에 다이너마이트가 설치되었"},
        NoEventCase{"Tagged", "[skipnotify]Plantée à the Depot."},
        NoEventCase{"LeadingSpace", " Plantée à the Depot."},
        NoEventCase{"OtherCase", "plantée à the Depot."},
        NoEventCase{"FormatWithoutItsPlaceSpace", "Plantéeà the Depot."}),
    [](const auto& p) { return std::string(p.param.name); });

// Every text the tool knows, after a speaker's name, as chat prints it: never an event. (A format
// with the place first would take the name for part of the place: a chat line can forge that
// popup, as a name beginning "Planted at " can forge the English one.)
TEST(ReadConsoleEvents, NoTextAfterASpeakersNameIsAnEvent) {
  const Phrases& phrases = Utf8Phrases();
  // The English popups and the marker are written out by hand because the lists gathered below do
  // not supply them.
  std::vector<std::string> texts = {"Planted at the Depot.", "Defused at the Depot.",
                                    std::string(kPauseMarker)};
  texts.insert(texts.end(), std::begin(kShutdownLines), std::end(kShutdownLines));
  for (const auto* formats : {&phrases.planted, &phrases.defused}) {
    for (const EventFormat& format : *formats) {
      // A format with nothing before the place is skipped: with "Bob: " in front it would still
      // match, giving a place that begins with the name, and the check for no event would fail.
      if (!format.before.empty()) {
        texts.push_back(format.before + "the Depot" + format.after);
      }
    }
  }
  for (const auto* lines :
       {&phrases.pauses, &phrases.unpauses, &phrases.fights, &phrases.timeLimits}) {
    texts.insert(texts.end(), lines->begin(), lines->end());
  }
  // Proves that the loops gathered what they should, since an empty list would let the checks
  // below pass without testing anything. The sum is 3 texts by hand, 2 shutdown lines, 13 formats
  // of each kind that start with text, and the four whole-line lists, 94 in all. The 13 are the
  // fourteen translated languages of the popup table less Korean. Adding or removing a phrase
  // means changing this sum.
  ASSERT_EQ(texts.size(), 3u + 2 + 2 * 13 + 16 + 17 + 16 + 14);
  for (const std::string& text : texts) {
    // The name is tried at the very start, after a stamp and after a tag, the positions at which a
    // line's text may begin.
    for (const char* chat : {"Bob: ", "   45050 Bob: ", "[skipnotify]Bob: "}) {
      EXPECT_THAT(ReadConsoleEvents(chat + text, phrases).lines, IsEmpty()) << chat << text;
    }
    // The counterpart to the chat check: each text on its own must give exactly one event. Without
    // it a misspelt or unknown text would pass above simply because nothing recognises it.
    EXPECT_THAT(ReadConsoleEvents(text, phrases).lines, ::testing::SizeIs(1)) << text;
  }
}

// The texts reach the tool in the system's code page: each is known where its characters are.
struct CodePageCase {
  // Used as the suffix of the generated test, so it has to be unique within the table.
  const char* name;
  int codePage;
  const char* line;  // bytes in that code page
  std::vector<ConsoleEvent> events;
};

class CodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, KnowsTheTextsItsCharactersWrite) {
  // The phrases are converted into the bytes of the code page, and the console line is passed on
  // as raw bytes. The same line can therefore be an event on one page and nothing on another, so
  // each case builds its own set.
  const Phrases phrases = BuildPhrases(replay::ConverterFor(GetParam().codePage));
  EXPECT_EQ(ReadConsoleEvents(GetParam().line, phrases).lines, GetParam().events);
}

// Some literals are split after a hex escape because an escape takes in every hex digit that
// follows: "\xE9" directly before "e" would be read as one larger number, and likewise before "d"
// or "c". Joining the halves breaks the text. The two Hungarian cases on 1252 show that texts are
// kept or dropped one by one, not by language: the plant popup is known there, while the pause
// text has a letter that page lacks. The English case holds on 1258 because ASCII bytes are the
// same on these pages.
INSTANTIATE_TEST_SUITE_P(
    Systems, CodePageTest,
    ::testing::Values(
        CodePageCase{"PolishOn1250", 1250, "Pod\xB3o\xBFony pod the Depot.", {Planted("Depot.")}},
        CodePageCase{"PolishPauseOn1250",
                     1250,
                     "[skipnotify]S\xEA"
                     "dzia ZATRZYMA\xA3 mecz!",
                     {kPause}},
        CodePageCase{"CzechOn1250",
                     1250,
                     "Zne\x9Akodn\xEC"
                     "n u the Depot.",
                     {Defused("Depot.")}},
        CodePageCase{"HungarianPauseOn1250",
                     1250,
                     "A j\xE1t\xE9kvezet\xF5 SZ\xDCNETELTETI a m\xE9rk\xF5z\xE9st!",
                     {kPause}},
        CodePageCase{"PolishBytesOn1252AreNoPopup", 1252, "Pod\xB3o\xBFony pod the Depot.", {}},
        CodePageCase{"RussianOn1251",
                     1251,
                     "\xC7\xE0\xEB\xEE\xE6\xE5\xED \xF3 the Depot.",
                     {Planted("Depot.")}},
        CodePageCase{"BulgarianOn1251",
                     1251,
                     "\xC7\xE0\xEB\xEE\xE6\xE5\xED \xEF\xF0\xE8 the Depot.",
                     {Planted("Depot.")}},
        CodePageCase{"SerbianOn1251",
                     1251,
                     "\xC0\xEA\xF2\xE8\xE2\xE8\xF0\xE0\xED\xEE \xEA\xEE\xE4 the Depot.",
                     {Planted("Depot.")}},
        CodePageCase{"RussianFightOn1251", 1251, "[skipnotify]\xC1\xCE\xC9!", {kFight}},
        CodePageCase{"FrenchOn1252",
                     1252,
                     "Plant\xE9"
                     "e \xE0 the Depot.",
                     {Planted("Depot.")}},
        CodePageCase{"HungarianPopupOn1252",
                     1252,
                     "Dinamit \xE9les\xEDtve itt: the Depot",
                     {Planted("Depot.")}},
        CodePageCase{"HungarianPauseNotOn1252",
                     1252,
                     "A j\xE1t\xE9kvezet\xF5 SZ\xDCNETELTETI a m\xE9rk\xF5z\xE9st!",
                     {}},
        CodePageCase{"SwedishFightOn1252", 1252, "SL\xC5SS!", {kFight}},
        CodePageCase{"GreekOn1253",
                     1253,
                     "\xD6\xF5\xF4\xE5\xFD\xEF\xED\xF4\xE1\xE9 \xF3\xE5the Depot.",
                     {Planted("Depot.")}},
        CodePageCase{"GreekFightOn1253", 1253, "\xD0\xA2\xCB\xC7!", {kFight}},
        CodePageCase{"RussianTimeLimitOn1251",
                     1251,
                     "[skipnotify]\xC2\xF0\xE5\xEC\xFF \xE8\xF1\xF2\xE5\xEA\xEB\xEE.",
                     {kTimeLimit}},
        CodePageCase{"SerbianTimeLimitOn1251",
                     1251,
                     "[skipnotify]\xC2\xF0\xE5\xEC\xE5 \xE8\xF1\xF2\xE5\xEA\xEB\xEE.",
                     {kTimeLimit}},
        CodePageCase{"PolishTimeLimitOn1250",
                     1250,
                     "[skipnotify]Limit czasowy sko\xF1"
                     "czony.",
                     {kTimeLimit}},
        CodePageCase{"SwedishTimeLimitOn1252",
                     1252,
                     "Tidsgr\xE4ns uppn\xE5"
                     "dd.",
                     {kTimeLimit}},
        CodePageCase{"EnglishOnEvery",
                     1258,
                     "Planted at the Depot.\r\nFIGHT!",
                     {Planted("Depot."), kFight}}),
    [](const auto& p) { return std::string(p.param.name); });

// A text the code page cannot write exactly is not used there, so no two texts become one
// (Korean's two formats would on a Western system, Serbian's and Bulgarian's elsewhere).
TEST(BuildPhrases, NoTwoTextsAreEqualOnAnyCodePage) {
  // Both ends of the range are included, and each page gets a fresh phrase set and fresh counters.
  for (int codePage = replay::kFirstCodePage; codePage <= replay::kLastCodePage; ++codePage) {
    const Phrases phrases = BuildPhrases(replay::ConverterFor(codePage));
    // The set merges equal texts while count does not, so any collision leaves the set smaller:
    // two formats that turned into the same bytes would give 1 against 2. All lists share one set,
    // so a plant format equal to a defusal format is caught as well as a repeat within one list.
    std::set<std::string> seen;
    std::size_t count = 0;
    for (const auto* formats : {&phrases.planted, &phrases.defused}) {
      for (const EventFormat& format : *formats) {
        // The "%s" marks where the place stands. Without it, two formats with the same letters but
        // the place at a different point would look equal.
        seen.insert(format.before + "%s" + format.after);
        ++count;
      }
    }
    for (const auto* lines :
         {&phrases.pauses, &phrases.unpauses, &phrases.fights, &phrases.timeLimits}) {
      seen.insert(lines->begin(), lines->end());
      count += lines->size();
    }
    // An EXPECT lets the loop go on, so one run names every code page that has a collision.
    EXPECT_EQ(seen.size(), count) << "code page " << codePage;
  }
}

TEST(BuildPhrases, LeavesOutWhatDoesNotConvert) {
  // A system that can write nothing but ASCII keeps the English texts and the ASCII translations.
  const Phrases phrases = BuildPhrases([](std::string_view utf8) -> std::optional<std::string> {
    for (const char c : utf8) {
      // Where char is signed, a byte such as 0xC3 is negative and would compare as below 0x80,
      // letting non-ASCII text through as ASCII. The cast prevents that.
      if (static_cast<unsigned char>(c) >= 0x80) {
        return std::nullopt;
      }
    }
    return std::string(utf8);
  });
  // ElementsAre also fixes the order, with the English text first. One character outside ASCII is
  // enough to drop a whole text, and no shortened or altered form may appear in its place.
  EXPECT_THAT(phrases.fights, ElementsAre("FIGHT!", "BOJ!", "FEUER FREI!", "TAISTELE!", "BATS-TOI!",
                                          "HARC!", "COMBATTI!", "VECHT!", "WALKA!"));
  EXPECT_THAT(phrases.timeLimits,
              ElementsAre("Timelimit hit.", "Limite de temps atteint.", "Tempo limite raggiunto.",
                          "Tijdslimiet verstreken."));
  // The Dutch popup is pure ASCII, so it survives the conversion and works beside the English
  // pause text in the same set.
  EXPECT_THAT(ReadConsoleEvents("Geplant bij the Depot.\r\nMatch is PAUSED!", phrases).lines,
              ElementsAre(Planted("Depot."), kPause));
  // If a failed conversion put "?" for the letters it could not write instead of dropping the
  // text, the French format would match this line.
  EXPECT_THAT(ReadConsoleEvents("Plant?e ? the Depot.", phrases).lines, IsEmpty());
}

// Both events arrive in one text, yet the effects must come in line order: the timer starts, the
// same timer stops, and only then is the defusal announced.
TEST_F(TrackerTest, APlantAndADefusalOfThePlaceInOneTextArmAndStopWithTheDefusal) {
  const Effects effects = Text("Planted at Depot\r\nDefused at Depot\r\n");
  // Has to be an ASSERT, because the lines below index three effects. std::get then throws if an
  // effect is of another kind, which also fails the test.
  ASSERT_EQ(effects.size(), 3u);
  EXPECT_EQ(std::get<StartTimer>(effects[0]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<StopTimer>(effects[1]).timer, TimerId::kDynamit1);
  EXPECT_EQ(std::get<TypeCommand>(effects[2]).command,
            Team("^3Dynamite was Defused at: ^7", "Depot"));
}

// The marker is read after the plant, so it acts on a countdown that has just begun. The slot
// keeps its place although the timer no longer counts, so a filled slot alone does not show that a
// countdown is running.
TEST_F(TrackerTest, APlantWithThePauseMarkerBelowArmsAndStopsAtOnce) {
  Text("Planted at Depot\r\n*** INFO: Match is PAUSED! \r\n");
  EXPECT_EQ(tracker.Slot1.Place, "Depot");
  EXPECT_FALSE(Counting(TimerId::kDynamit1));
}

// The same two lines the other way round: the marker finds nothing to stop, and the plant that
// follows counts normally. Sorting or grouping the events of a text would break this test or the
// one before it.
TEST_F(TrackerTest, APlantBelowThePauseMarkerCounts) {
  Text("*** INFO: Match is PAUSED! \r\nPlanted at Depot\r\n");
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
}

// Chat surrounds the plant in the first text and makes up all of the second, which arrives 3
// seconds into the countdown. After 7 more seconds, 10 in all, the "20 sec" message must be the
// only command and the timer must still be counting, so neither text stopped or restarted it.
TEST_F(TrackerTest, TheMarkerAndAnExclusionInChatBesideARealPlantStopNothing) {
  Text("Bob: *** INFO: Match is PAUSED! \r\nPlanted at the Depot.\r\nAlice: Planted at  x\r\n");
  Seconds(3);
  Text("Bob: Defused at  the Depot.\r\nBob: *** INFO: Match is PAUSED! \r\n");
  Seconds(7);
  EXPECT_THAT(Take(), ElementsAre(Team("^320 sec to Explosion ^7", "Depot.")));
  EXPECT_TRUE(Counting(TimerId::kDynamit1));
}

// Depot takes the first slot and Bank the second; Tower then replaces Bank, as there is no third
// slot to take it. The earliest plant is not pushed out.
TEST_F(TrackerTest, ThreePlantsInOneTextFillSlot1AndLeaveTheLastInSlot2) {
  Text("Planted at the Depot\r\nPlanted at the Bank\r\nPlanted at the Tower\r\n");
  EXPECT_EQ(tracker.Slot1.Place, "Depot");
  EXPECT_EQ(tracker.Slot2.Place, "Tower");
  EXPECT_TRUE(Counting(TimerId::kDynamit2));
}

// The Take() after 20 seconds discards the messages sent so far, so the last check sees only what
// follows. The defusal stands on the third line, below two chat lines, and the 10 seconds after it
// must add no further countdown message.
TEST_F(TrackerTest, AMissedDefusalBelowChatNoLongerLeavesACountdownRunning) {
  Plant("Depot.");
  Seconds(20);
  Take();
  Text("Bob: hi\r\nAlice: go\r\nDefused at the Depot.\r\n");
  Seconds(10);
  EXPECT_THAT(Take(), ElementsAre(Team("^3Dynamite was Defused at: ^7", "Depot.")));
}

// The texts are read here with the UTF-8 phrases and handed over as events, so the accented popups
// are known. The stamps lie 10,000 ms apart, matching the 10 seconds the clock moves between them.
// The countdown message and the defusal must both name "Depot.", without the French words or the
// article.
TEST_F(TrackerTest, ATranslatedPlantAndDefusalAreAnnouncedWithTheEnglishPlace) {
  Events(ReadConsoleEvents("   45050 Plantée à the Depot.\r\n", Utf8Phrases()));
  Seconds(10);
  Events(ReadConsoleEvents("   55050 Désamorcée à the Depot.\r\n", Utf8Phrases()));
  RunTo(12000);
  EXPECT_THAT(Take(), ElementsAre(Team("^320 sec to Explosion ^7", "Depot."),
                                  Team("^3Dynamite was Defused at: ^7", "Depot.")));
}

}  // namespace
}  // namespace boom
