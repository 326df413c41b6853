// What the reading thread decides, fed answers and texts at chosen times: what of the console's
// output is new, what is history, when it was printed, and what of it the window is handed; on
// the clipboard road, the early copies, the copy a read is dated by and which reads are history.
#include "console/reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tracker/tracker_fixture.h"

namespace boom {
namespace {

using testing::WesternPhrases;

// A read the road handed on as history, holding `text`.
::testing::AssertionResult HistoryOf(const std::optional<PrintedLines>& read,
                                     std::string_view text) {
  if (!read) {
    return ::testing::AssertionFailure() << "nothing was handed on";
  }
  if (!read->history) {
    return ::testing::AssertionFailure() << "handed on as news: " << read->text;
  }
  if (read->text != text) {
    return ::testing::AssertionFailure() << "the history held " << read->text;
  }
  return ::testing::AssertionSuccess();
}

// The field as the console holds it, and what the road handed on of it, read by read.
class FieldReadingTest : public ::testing::Test {
 protected:
  // The console's output now holds `text`, asked at `atMs` and read at once: what was handed on.
  std::optional<PrintedLines> Holds(std::int64_t atMs, const std::string& text) {
    ++lines;  // any change of the count asks for the text
    if (!Counted(atMs, lines)) {
      return std::nullopt;
    }
    return reading.Read(text, true);
  }
  // The count answered at `answerMs` to the question asked at `askedMs`, dated as the road dates
  // it: whether the text is to be read now.
  bool Counted(std::int64_t askedMs, std::int64_t answerMs, std::int64_t count) {
    return reading.Counted(dating.Answered(askedMs, answerMs), count);
  }
  bool Counted(std::int64_t answerMs, std::int64_t count) {
    return Counted(answerMs, answerMs, count);
  }

  PrintDating dating;
  FieldReading reading;
  std::int64_t lines = 1;
};

TEST_F(FieldReadingTest, WhatTheFieldHoldsAtFirstIsHistoryAndOnlyWhatFollowsIsHanded) {
  EXPECT_TRUE(HistoryOf(Holds(0, "Planted at the Depot.\r\nDefused at the Depot.\r\n"),
                        "Planted at the Depot.\r\nDefused at the Depot.\r\n"));
  const std::optional<PrintedLines> printed =
      Holds(10, "Planted at the Depot.\r\nDefused at the Depot.\r\nPlanted at the Bank.\r\n");
  ASSERT_TRUE(printed);
  EXPECT_FALSE(printed->history);
  EXPECT_EQ(printed->text, "Planted at the Bank.\r\n");
}

TEST_F(FieldReadingTest, ARestartMakesTheNextReadHistoryAgain) {
  Holds(0, "a\r\n");
  EXPECT_FALSE(Holds(10, "a\r\nb\r\n")->history);
  reading.Restart();
  dating.Restart();
  EXPECT_TRUE(HistoryOf(Holds(20, "a\r\nb\r\nc\r\n"), "a\r\nb\r\nc\r\n")) << "a console just found";
  EXPECT_EQ(Holds(30, "a\r\nb\r\nc\r\nd\r\n")->text, "d\r\n");
}

// The history is handed on as its whole lines, in CR LF, dated by the answer that asked for its
// read: a line still growing is not yet what it will say, and an empty field is a history too,
// which takes the place of one still waiting.
TEST_F(FieldReadingTest, AHistoryIsHandedOnAsItsWholeLinesDatedByItsRead) {
  const std::optional<PrintedLines> history = Holds(1000, "   45050 a\nb\r\n   46000 Planted at");
  EXPECT_TRUE(HistoryOf(history, "   45050 a\r\nb\r\n"));
  EXPECT_EQ(history->printedMs, 1000);
  reading.Restart();
  dating.Restart();
  EXPECT_TRUE(HistoryOf(Holds(2000, ""), ""));
}

struct ReadsCase {
  const char* name;
  // What the field holds at each read after the first, which is history.
  std::vector<std::string> texts;
  // What each of those reads handed on, one entry a read ("" for nothing): joined, the pieces of
  // a line handed on before its break would read the same as the whole line.
  std::vector<std::string> handed;
};

class FieldReads : public FieldReadingTest, public ::testing::WithParamInterface<ReadsCase> {};

TEST_P(FieldReads, HandEveryWholeLineOnOnce) {
  Holds(0, "old\r\n");
  std::vector<std::string> handed;
  std::int64_t at = 10;
  for (const std::string& text : GetParam().texts) {
    const std::optional<PrintedLines> printed = Holds(at, text);
    handed.push_back(printed ? printed->text : "");
    at += 10;
  }
  EXPECT_EQ(handed, GetParam().handed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldReads,
    ::testing::Values(
        ReadsCase{
            "LinesAppended", {"old\r\na\r\n", "old\r\na\r\nb\r\nc\r\n"}, {"a\r\n", "b\r\nc\r\n"}},
        // A print in pieces: its line is handed on once its line break is there, whole.
        ReadsCase{
            "ALineInPieces",
            {"old\r\nPlanted at ", "old\r\nPlanted at the Dep", "old\r\nPlanted at the Depot.\r\n"},
            {"", "", "Planted at the Depot.\r\n"}},
        // One print ends a line and begins the next: the whole one goes on, the open one waits.
        ReadsCase{"ALineEndedAndTheNextBegun",
                  {"old\r\nAlice: go\r\nPlanted at the Dep",
                   "old\r\nAlice: go\r\nPlanted at the Depot.\r\n"},
                  {"Alice: go\r\n", "Planted at the Depot.\r\n"}},
        // The same line printed again with nothing between is a line of its own.
        ReadsCase{"TheSameLineTwice",
                  {"old\r\nPlanted at the Depot.\r\n",
                   "old\r\nPlanted at the Depot.\r\nPlanted at the Depot.\r\n"},
                  {"Planted at the Depot.\r\n", "Planted at the Depot.\r\n"}},
        // The console replaced its whole text by its newest print, which held the plant.
        ReadsCase{"ReplacedByTheNewestPrint",
                  {"old\r\na\r\n", "Planted at the Depot.\r\n", "Planted at the Depot.\r\nb\r\n"},
                  {"a\r\n", "Planted at the Depot.\r\n", "b\r\n"}},
        // The player cleared the output: what stands after the clear is all new.
        ReadsCase{"ClearedThenPrinted",
                  {"old\r\na\r\n", "", "Defused at the Depot.\r\n"},
                  {"a\r\n", "", "Defused at the Depot.\r\n"}},
        ReadsCase{"ClearedWhileALineGrew",
                  {"old\r\nPlanted at ", "", "the Depot.\r\n"},
                  {"", "", "the Depot.\r\n"}},
        // Lone breaks of a field that holds them are handed on as CR LF.
        ReadsCase{"LoneBreaks", {"old\r\na\nb\r\n"}, {"a\r\nb\r\n"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FieldReadingTest, TheRestOfALineGrowingAtTheFirstReadIsHandedAsALineOfItsOwn) {
  EXPECT_TRUE(HistoryOf(Holds(0, "old\r\nhal"), "old\r\n"));
  EXPECT_EQ(Holds(10, "old\r\nhalf\r\n")->text, "f\r\n");
}

TEST_F(FieldReadingTest, TheTextIsReadOnlyWhenTheCountChanged) {
  EXPECT_TRUE(Counted(0, 3));
  reading.Read("a\r\nb\r\n", true);
  EXPECT_FALSE(Counted(10, 3));
  EXPECT_FALSE(Counted(20, 3));
  EXPECT_TRUE(Counted(30, 4));
  EXPECT_TRUE(Counted(40, 4)) << "a read asked for and not made is still due";
  EXPECT_EQ(reading.Read("a\r\nb\r\nc\r\n", true)->text, "c\r\n");
  EXPECT_TRUE(Counted(50, 2)) << "a smaller count is a change too";
}

TEST_F(FieldReadingTest, APrintIsDatedBetweenTheAnswerThatShowedItAndTheOneBefore) {
  Counted(1000, 1);
  reading.Read("a\r\n", true);
  Counted(1010, 1);
  ASSERT_TRUE(Counted(1020, 2));
  EXPECT_EQ(reading.Read("a\r\nb\r\n", true)->printedMs, 1015);
  // A read that could not be made at once keeps the date of the change that asked for it.
  ASSERT_TRUE(Counted(1030, 3));
  ASSERT_TRUE(Counted(1040, 4));
  EXPECT_EQ(reading.Read("a\r\nb\r\nc\r\nd\r\n", true)->printedMs, 1025);
  // After a long silence the answer itself dates it.
  ASSERT_TRUE(Counted(1040 + kPrintBetweenAnswersMs + 1, 5));
  EXPECT_EQ(reading.Read("a\r\nb\r\nc\r\nd\r\ne\r\n", true)->printedMs,
            1040 + kPrintBetweenAnswersMs + 1);
}

// Beside a console that answers once a frame: the question waits for the console's pump, and
// the print came in the work after an earlier pump.
TEST_F(FieldReadingTest, APrintIsDatedBeforeTheQuestionAConsoleHeldToItsPump) {
  Counted(996, 1000, 1);
  reading.Read("a\r\n", true);
  Counted(1006, 1008, 1);
  // Asked after the pump of 1016: the print came after that pump or the one of 1008.
  ASSERT_TRUE(Counted(1017, 1024, 2));
  EXPECT_EQ(reading.Read("a\r\nb\r\n", true)->printedMs, 1012);
}

TEST_F(FieldReadingTest, AFieldLargerThanTheBoundIsNotFollowedUntilItShrinks) {
  Holds(0, "old\r\n");
  ASSERT_TRUE(Counted(10, 500));
  EXPECT_EQ(reading.Read("Planted at the Depot.\r\n...", false), std::nullopt);
  EXPECT_FALSE(Counted(20, 501)) << "still as big: not read again";
  EXPECT_FALSE(Counted(30, 900));
  EXPECT_TRUE(Counted(40, 3)) << "cleared or replaced: read again";
  EXPECT_TRUE(HistoryOf(reading.Read("a\r\nb\r\n", true), "a\r\nb\r\n"))
      << "what it holds now is history";
  ASSERT_TRUE(Counted(50, 4));
  EXPECT_EQ(reading.Read("a\r\nb\r\nPlanted at the Bank.\r\n", true)->text,
            "Planted at the Bank.\r\n");
}

TEST(PrintDating, AChangeIsDatedAgainstTheAnswerJustBeforeItAndANewConsoleHasNone) {
  PrintDating dating;
  EXPECT_EQ(dating.Answered(1000, 1000), 1000) << "no answer before";
  EXPECT_EQ(dating.Answered(1010, 1010), 1005);
  EXPECT_EQ(dating.Answered(1020, 1020), 1015) << "every answer is the quiet one for the next";
  dating.Restart();
  EXPECT_EQ(dating.Answered(1030, 1030), 1030);
}

struct AroundCase {
  const char* name;
  std::int64_t quietAnswerMs;
  std::int64_t askedMs;
  std::int64_t answerMs;
  std::int64_t printedMs;
};

class PrintedAroundTest : public ::testing::TestWithParam<AroundCase> {};

TEST_P(PrintedAroundTest, IsTheMiddleOfAnAnswerAndTheNextQuestionElseTheAnswer) {
  const AroundCase& c = GetParam();
  EXPECT_EQ(PrintedAround(c.quietAnswerMs, c.askedMs, c.answerMs), c.printedMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedAroundTest,
    ::testing::Values(
        AroundCase{"AnsweredAtOnce", 1000, 1010, 1010, 1005},
        AroundCase{"AnsweredAtOnceAtTheLimit", 1000, 1000 + kPrintBetweenAnswersMs,
                   1000 + kPrintBetweenAnswersMs, 1000 + kPrintBetweenAnswersMs / 2},
        AroundCase{"AnswersTooFarApart", 1000, 1001 + kPrintBetweenAnswersMs,
                   1001 + kPrintBetweenAnswersMs, 1001 + kPrintBetweenAnswersMs},
        AroundCase{"NoAnswerBefore", kNoAnswer, 1010, 1010, 1010},
        // A console that answers at its pumps, every 8 ms: the quiet answer at the pump of 1000,
        // the question after it held until the pump of 1008. The print was in the frame after
        // 1000, and is dated in it.
        AroundCase{"HeldToTheNextPump", 1000, 1002, 1008, 1001},
        // No question in the frame of 1008: asked after its pump, answered at 1016. The print
        // was after the pump of 1000 or of 1008: dated between, not at 1008.
        AroundCase{"HeldPastAPumpNotAskedIn", 1000, 1010, 1016, 1005},
        // Held so long that the answers are too far apart to tell: the answer dates it.
        AroundCase{"HeldTooLong", 1000, 1010, 1001 + kPrintBetweenAnswersMs,
                   1001 + kPrintBetweenAnswersMs}),
    [](const auto& param) { return std::string(param.param.name); });

struct Look {
  std::int64_t atMs;
  std::int64_t lines;
  bool copies;
};

struct WatchCase {
  const char* name;
  std::vector<Look> looks;
};

class OutputWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(OutputWatchTest, AsksForACopyWhenTheOutputGrewAndNotTooOften) {
  OutputWatch watch;
  for (const Look& look : GetParam().looks) {
    EXPECT_EQ(watch.Saw(look.atMs, look.lines), look.copies)
        << "at " << look.atMs << " with " << look.lines << " lines";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputWatchTest,
    ::testing::Values(
        WatchCase{"APrintAfterTheClearCopies",
                  {{0, 1, true}, {10, 1, false}, {20, 1, false}, {40, 2, true}, {50, 2, false}}},
        WatchCase{"GrowthTooSoonWaitsForTheSpacing",
                  {{0, 1, true}, {10, 2, false}, {20, 3, false}, {30, 3, true}, {40, 4, false}}},
        WatchCase{"AClearThenAPrintCopiesAgain",
                  {{0, 3, true}, {40, 1, false}, {50, 2, true}, {90, 1, false}, {130, 2, true}}},
        WatchCase{"AnOutputThatOnlyShrinksNeverCopies",
                  {{0, 5, true}, {40, 4, false}, {80, 1, false}}}),
    [](const auto& param) { return std::string(param.param.name); });

// Asked every kWatchPeriodMs, the console followed is looked for once every kLookForConsoleMs,
// and again at the next question after one it did not answer.
TEST(ConsoleLookout, AFollowedConsoleIsLookedForEveryLookPeriodAndAtOnceAfterAFailedQuestion) {
  ConsoleLookout lookout;
  ASSERT_TRUE(lookout.Due(1000)) << "the first look";
  lookout.Looked(1000);
  std::vector<std::int64_t> looks;
  for (std::int64_t at = 1000 + kWatchPeriodMs; at <= 1000 + 3 * kLookForConsoleMs;
       at += kWatchPeriodMs) {
    if (lookout.Due(at)) {
      looks.push_back(at);
      lookout.Looked(at);
    }
  }
  EXPECT_EQ(looks,
            (std::vector<std::int64_t>{1000 + kLookForConsoleMs, 1000 + 2 * kLookForConsoleMs,
                                       1000 + 3 * kLookForConsoleMs}));
  const std::int64_t last = looks.back();
  EXPECT_FALSE(lookout.Due(last + kWatchPeriodMs));
  lookout.Unanswered();
  EXPECT_TRUE(lookout.Due(last + kWatchPeriodMs)) << "closed or hung: looked for at once";
  lookout.Looked(last + kWatchPeriodMs);
  EXPECT_FALSE(lookout.Due(last + 2 * kWatchPeriodMs)) << "found again, or missing: on the period";
}

// With no console to ask, the thread has nothing to do before its next look for one.
TEST(ConsoleLookout, WithNoConsoleTheThreadWakesOnlyToLookForOne) {
  ConsoleLookout lookout;
  lookout.Looked(1000);  // nothing found
  EXPECT_EQ(lookout.NextTickMs(1000 + kWatchPeriodMs, false), 1000 + kLookForConsoleMs);
  EXPECT_EQ(lookout.NextTickMs(1000 + kLookForConsoleMs + kWatchPeriodMs, false),
            1000 + kLookForConsoleMs + kWatchPeriodMs)
      << "the look is due already: the grid's time";
  EXPECT_EQ(lookout.NextTickMs(1000 + kWatchPeriodMs, true), 1000 + kWatchPeriodMs)
      << "a console followed is asked on the grid";
  lookout.Unanswered();
  EXPECT_EQ(lookout.NextTickMs(1000 + kWatchPeriodMs, false), 1000 + kWatchPeriodMs)
      << "a look due at once";
}

TEST(OutputWatch, AConsoleLostAndFoundCountsItsOutputAfresh) {
  OutputWatch watch;
  EXPECT_TRUE(watch.Saw(0, 4));
  watch.Lost();
  EXPECT_TRUE(watch.Saw(100, 1)) << "a new console's output is new";
}

TEST(CopyRequests, TheLatestFreshRequestDatesTheNextReadOnceAndAReadNoneBroughtDatesItself) {
  CopyRequests requests;
  EXPECT_EQ(requests.Take(1000, kCopyRequestFreshMs), 1000) << "no copy of ours";
  requests.Asked(900);
  requests.Asked(950);
  EXPECT_EQ(requests.Take(1000, kCopyRequestFreshMs), 950);
  EXPECT_EQ(requests.Take(1010, kCopyRequestFreshMs), 1010) << "taken once";
  requests.Asked(800);
  EXPECT_EQ(requests.Take(1000, kCopyRequestFreshMs), 1000)
      << "a copy asked for long ago did not bring this read";
  requests.Asked(1200);
  EXPECT_EQ(requests.Take(1000, kCopyRequestFreshMs), 1000) << "nor one asked after it";
}

TEST(CopyRequests, ARequestMadeAfterTheCopyLandedDoesNotDateIt) {
  CopyRequests requests;
  requests.Asked(900);  // the early copy, which lands
  requests.Landed();
  requests.Asked(916);  // the poll's, before the read
  EXPECT_EQ(requests.Take(920, kCopyRequestFreshMs), 900);
  requests.Asked(1000);
  EXPECT_EQ(requests.Take(1010, kCopyRequestFreshMs), 1000) << "the landing was taken with it";
}

// Each step in order: for a read, whether a copy of ours brought it and what it is; for a copy
// that missed, whether that was the console's first, whose history is then empty.
struct HistoryStep {
  enum Kind { kRead, kCopyMissed, kConsoleFound } kind;
  bool ofOurCopy = false;
  ClipboardReadIs is = ClipboardReadIs::kNews;
  bool emptyHistory = false;
};

struct HistoryCase {
  const char* name;
  std::vector<HistoryStep> steps;
};

class ClipboardHistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(ClipboardHistoryTest, TakesTheClipboardAtTheStartAndTheConsolesFirstCopyAsHistory) {
  ClipboardHistory history;
  history.Restart();
  int step = 0;
  for (const HistoryStep& s : GetParam().steps) {
    ++step;
    switch (s.kind) {
      case HistoryStep::kConsoleFound:
        history.ConsoleFound();
        break;
      case HistoryStep::kCopyMissed:
        EXPECT_EQ(history.CopyMissed(), s.emptyHistory) << "step " << step;
        break;
      case HistoryStep::kRead:
        EXPECT_EQ(history.Read(s.ofOurCopy), s.is) << "step " << step;
        break;
    }
  }
}

constexpr HistoryStep kFound{HistoryStep::kConsoleFound};
// The console's first copy missed: what it held, nothing, is its history.
constexpr HistoryStep kFirstMissed{HistoryStep::kCopyMissed, false, ClipboardReadIs::kNews, true};
constexpr HistoryStep kMissed{HistoryStep::kCopyMissed};
// Another program's text, or the console's.
constexpr HistoryStep HistoryRead() {
  return {HistoryStep::kRead, false, ClipboardReadIs::kHistory};
}
constexpr HistoryStep ConsolesHistoryRead() {
  return {HistoryStep::kRead, true, ClipboardReadIs::kConsolesHistory};
}
constexpr HistoryStep NewsRead(bool ofOurCopy) {
  return {HistoryStep::kRead, ofOurCopy, ClipboardReadIs::kNews};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardHistoryTest,
    ::testing::Values(
        // No console: what another program copied before the road began is not examined; what
        // it copies after is, on this road.
        HistoryCase{"WithoutAConsole", {HistoryRead(), NewsRead(false), NewsRead(false)}},
        // The clipboard's own text is history, but not the console's: only the console's first
        // copy is handed on as its history.
        HistoryCase{
            "WithAConsole",
            {kFound, HistoryRead(), ConsolesHistoryRead(), NewsRead(true), NewsRead(false)}},
        HistoryCase{"AnotherProgramsCopiesBeforeTheConsolesLands",
                    {kFound, HistoryRead(), HistoryRead(), ConsolesHistoryRead(), NewsRead(false)}},
        // The console held nothing when first asked: its copy never landed, and the next is news.
        HistoryCase{"AConsoleWithAnEmptyOutput",
                    {kFound, HistoryRead(), kFirstMissed, NewsRead(true)}},
        HistoryCase{"ACopyMissedAfterTheFirstLanded",
                    {kFound, ConsolesHistoryRead(), kMissed, NewsRead(true)}},
        HistoryCase{
            "AConsoleFoundLater",
            {HistoryRead(), NewsRead(false), kFound, ConsolesHistoryRead(), NewsRead(true)}}),
    [](const auto& param) { return std::string(param.param.name); });

// The modern client's history, as its console stamps it (the server's time in 8 columns, then a
// space): a plant at 10 000 and a kill after it.
constexpr std::string_view kStampedHistory =
    "   10000 Planted at the Depot.\r\n   18000 Bob was killed by Alice\r\n";

TEST(HandOver, AModernConsolesHistoryIsHandedOnAsWhatItLeftOnItsFuse) {
  HandOver handOver;
  const ReadText read = handOver.History(kStampedHistory, 500, true, WesternPhrases());
  EXPECT_EQ(read.printedMs, 500) << "when it was read";
  EXPECT_TRUE(read.events.Empty());
  ASSERT_TRUE(read.history);
  EXPECT_EQ(read.history->newestStamp, 18000);
  ASSERT_EQ(read.history->candidates.size(), 1u);
  EXPECT_EQ(read.history->candidates[0].place, "Depot.");
  EXPECT_EQ(read.history->candidates[0].explodesAtMs, 10000 + 30000);
}

TEST(HandOver, TheOriginalConsolesHistoryIsHandedOnEmptyWhateverItsLinesLookLike) {
  HandOver handOver;
  const ReadText read = handOver.History(kStampedHistory, 500, false, WesternPhrases());
  ASSERT_TRUE(read.history) << "it takes the place of a history still waiting";
  EXPECT_TRUE(read.history->candidates.empty());
  EXPECT_EQ(read.history->newestStamp, std::nullopt);
}

// Each step in order: a history taken (from a console that stamps its prints or not), or a read
// of news; and whether the window is handed it.
struct HandStep {
  enum Kind { kHistory, kNews } kind;
  std::string_view text;
  bool stamped = true;  // a history's console stamps its prints
  bool handed = true;
};

struct HandCase {
  const char* name;
  std::vector<HandStep> steps;
};

class HandOverNews : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandOverNews, HandsOnEveryEventAndWhileAPickupWaitsTheFirstStampedRead) {
  HandOver handOver;
  std::int64_t at = 0;
  int step = 0;
  for (const HandStep& s : GetParam().steps) {
    ++step;
    at += 100;
    if (s.kind == HandStep::kHistory) {
      handOver.History(s.text, at, s.stamped, WesternPhrases());
      continue;
    }
    const ConsoleEvents events = ReadConsoleEvents(s.text, WesternPhrases());
    const std::optional<ReadText> read = handOver.News(events, at, /*stamped=*/true);
    ASSERT_EQ(read.has_value(), s.handed) << "step " << step << ": " << s.text;
    if (read) {
      EXPECT_EQ(read->printedMs, at);
      // What was read, unchanged: each line's kind and place, and the stamp that tells the time.
      EXPECT_EQ(read->events.lines, events.lines);
      ASSERT_EQ(read->events.chats.size(), events.chats.size());
      for (std::size_t i = 0; i < events.chats.size(); ++i) {
        EXPECT_EQ(read->events.TextOf(read->events.chats[i]), events.TextOf(events.chats[i]));
        EXPECT_EQ(read->events.chats[i].stamp, events.chats[i].stamp);
      }
      EXPECT_EQ(read->events.firstStamp, events.firstStamp);
      EXPECT_FALSE(read->history);
    }
  }
}

constexpr std::string_view kKill = "   18500 Bob was killed by Alice\r\n";
constexpr std::string_view kChat = "   19000 Alice: go go\r\n";
constexpr std::string_view kUnstampedChat = "Alice: go go\r\n";
// A chat line that may be the tool's own come back: it ends with a place.
constexpr std::string_view kOwnChat = "(Player) (Depot): 20 sec to Explosion Depot.\r\n";
constexpr std::string_view kStampedOwnChat =
    "   19000 (Player) (Depot): 20 sec to Explosion Depot.\r\n";
constexpr std::string_view kStampedPlant = "   19500 Planted at the Bank.\r\n";
constexpr std::string_view kPlant = "Planted at the Bank.\r\n";
constexpr HandStep History(std::string_view text, bool stamped = true) {
  return {HandStep::kHistory, text, stamped};
}
constexpr HandStep Handed(std::string_view text) {
  return {HandStep::kNews, text};
}
constexpr HandStep Dropped(std::string_view text) {
  return {HandStep::kNews, text, true, false};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandOverNews,
    ::testing::Values(HandCase{"WithoutAHistoryOnlyEventsAndChatLines",
                               {Dropped(kKill), Handed(kPlant), Dropped(kChat), Handed(kOwnChat)}},
                      HandCase{"AStampedHistoryWaitsForOneStampedRead",
                               {History(kStampedHistory), Dropped(kUnstampedChat), Handed(kKill),
                                Dropped(kChat), Handed(kStampedPlant)}},
                      HandCase{"AStampedReadWithEventsEndsTheWait",
                               {History(kStampedHistory), Handed(kStampedPlant), Dropped(kKill)}},
                      HandCase{"AnUnstampedReadWithEventsDoesNot",
                               {History(kStampedHistory), Handed(kPlant), Handed(kKill),
                                Dropped(kKill)}},
                      HandCase{"TheOriginalsHistoryWaitsForNoStamp",
                               {History(kStampedHistory, false), Dropped(kKill)}},
                      HandCase{"AHistoryWithoutAStampWaitsForNone",
                               {History("Planted at the Depot.\r\n"), Dropped(kKill)}},
                      HandCase{"ANewHistoryWaitsAgain",
                               {History(kStampedHistory), Handed(kKill), History(kStampedHistory),
                                Handed(kKill)}},
                      HandCase{"AnEmptyHistoryEndsTheWaitOfTheOneBefore",
                               {History(kStampedHistory), History(""), Dropped(kKill)}}),
    [](const auto& param) { return std::string(param.param.name); });

// On the original game's console a line shaped like a stamp (a player's name may begin so) tells
// no server time: neither the read's, nor a plant's, nor a chat line's, which may be the echo of a
// typed command.
TEST(HandOverNewsOnTheOriginalsConsole, TakesNoLineShapedLikeAStampForTheServersTime) {
  HandOver handOver;
  handOver.History(kStampedHistory, 0, /*stamped=*/false, WesternPhrases());
  const ConsoleEvents events = ReadConsoleEvents(
      std::string(kStampedOwnChat) + std::string(kStampedPlant), WesternPhrases());
  ASSERT_TRUE(events.firstStamp) << "the recogniser reads the shape alone";
  ASSERT_EQ(events.chats.size(), 1u);
  ASSERT_TRUE(events.chats[0].stamp);
  const std::optional<ReadText> read = handOver.News(events, 100, /*stamped=*/false);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->events.firstStamp, std::nullopt);
  ASSERT_EQ(read->events.lines.size(), 1u);
  EXPECT_EQ(read->events.lines[0].kind, LineKind::kPlanted);
  EXPECT_EQ(read->events.lines[0].stamp, std::nullopt);
  ASSERT_EQ(read->events.chats.size(), 1u);
  EXPECT_EQ(read->events.chats[0].stamp, std::nullopt);
}

}  // namespace
}  // namespace boom
