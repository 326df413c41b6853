// The two roads' decisions, told what the console and the clipboard answered and when: on the
// clipboard road when the clipboard is opened, when a copy is asked, which copy dates a read and
// which reads are history; and the reading thread's whole step over a console and a clipboard of
// the test's own, on both roads, a console out of reach leaving the player's clipboard closed.
#include "console/roads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/console/thread_step.h"

namespace boom {
namespace {

using testing::Described;
using testing::FakeConsole;
using testing::ThreadStep;
using testing::WesternPhrases;
using Call = FakeConsole::Call;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// One step of the clipboard road, and what it answers.
struct Step {
  enum Kind { kWatched, kConsoleFound, kCounted, kCopyAsked, kAfter, kTake, kHanded } kind;
  std::int64_t atMs = 0;
  // The clipboard's sequence number (kWatched, kAfter), the line count (kCounted), the date a
  // copy brings (kCopyAsked).
  std::int64_t value = 0;
  // kAfter: out of reach; kCounted: an early copy asked.
  bool flag = false;
  // kTake: the clipboard's text, none for a busy one.
  std::optional<std::string> text;
  // kAfter: what it asks.
  ClipboardAsks asks;
  // kWatched, kHanded: what the window is handed.
  std::string handed;
};

Step Watched(std::int64_t atMs, std::int64_t sequence, std::string handed = "") {
  return {Step::kWatched, atMs, sequence, false, {}, {}, std::move(handed)};
}
Step ConsoleFound() {
  return {Step::kConsoleFound, 0, 0, false, {}, {}, {}};
}
Step Counted(std::int64_t atMs, std::int64_t lines, bool copies) {
  return {Step::kCounted, atMs, lines, copies, {}, {}, {}};
}
Step CopyAsked(std::int64_t atMs, std::int64_t datedMs) {
  return {Step::kCopyAsked, atMs, datedMs, false, {}, {}, {}};
}
Step After(std::int64_t atMs, std::int64_t sequence, ClipboardAsks asks, bool outOfReach = false) {
  return {Step::kAfter, atMs, sequence, outOfReach, {}, asks, {}};
}
Step Take(std::optional<std::string> text) {
  return {Step::kTake, 0, 0, false, std::move(text), {}, {}};
}
Step Handed(std::int64_t atMs, std::string handed = "") {
  return {Step::kHanded, atMs, 0, false, {}, {}, std::move(handed)};
}

constexpr ClipboardAsks kNothing{};
constexpr ClipboardAsks kRead{true, false};
constexpr ClipboardAsks kReadThenCopy{true, true};
constexpr ClipboardAsks kCopyUnread{false, true};

struct RoadCase {
  const char* name;
  std::vector<Step> steps;
};

class ClipboardRoadSteps : public ::testing::TestWithParam<RoadCase> {};

TEST_P(ClipboardRoadSteps, AskAndHandOnAsTheRoadDecides) {
  // The road begins with the clipboard at sequence 1.
  ClipboardRoad road(WesternPhrases(), 1);
  int number = 0;
  for (const Step& step : GetParam().steps) {
    ++number;
    SCOPED_TRACE(::testing::Message() << "step " << number);
    const auto sequence = static_cast<std::uint32_t>(step.value);
    switch (step.kind) {
      case Step::kWatched:
        EXPECT_EQ(Described(road.Watched(sequence, step.atMs)), step.handed);
        break;
      case Step::kConsoleFound:
        road.ConsoleChanged(true, false);
        break;
      case Step::kCounted:
        EXPECT_EQ(road.Counted(step.atMs, step.value), step.flag);
        break;
      case Step::kCopyAsked:
        road.CopyAsked(step.value, step.atMs);
        break;
      case Step::kAfter:
        EXPECT_EQ(road.After(step.atMs, sequence, step.flag), step.asks);
        break;
      case Step::kTake:
        road.Take(step.text);
        break;
      case Step::kHanded:
        EXPECT_EQ(Described(road.Handed(step.atMs)), step.handed);
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardRoadSteps,
    ::testing::Values(
        // No console: what the clipboard held at the start is history; what another program
        // copies after it is read at its change, dated by the read.
        RoadCase{"TheClipboardAtTheStartIsHistoryAndAnotherProgramsCopyNews",
                 {After(0, 1, kReadThenCopy), Take("Planted at the A.\r\n"), Handed(1),
                  Watched(10, 1), After(10, 1, kNothing), Watched(20, 2), After(20, 2, kRead),
                  Take("Planted at the B.\r\n"), Handed(21, "news@21 +B.")}},
        // The console refills the clipboard with the same text: a poll that finds its sequence
        // number as last read does not open it, and still asks for the next copy.
        RoadCase{"AnUnchangedClipboardIsNotOpened",
                 {After(0, 1, kReadThenCopy), Take("x\r\n"), Handed(1), Watched(100, 1),
                  After(100, 1, kCopyUnread), Watched(200, 0), After(200, 0, kReadThenCopy)}},
        // The console's copy on its way: no read opens the clipboard, or its copy would fail;
        // the first that lands is the console's history, dated by the copy, and what it prints
        // after is news dated by the copy that brought it.
        RoadCase{
            "NoReadWhileACopyIsOnItsWayAndTheFirstCopyIsTheConsolesHistory",
            {ConsoleFound(), After(0, 1, kReadThenCopy), Take("another program's\r\n"), Handed(1),
             CopyAsked(1, 1), Watched(10, 1), After(10, 1, kNothing), Watched(20, 2),
             After(20, 2, kRead), Take("Planted at the A.\r\n"), Handed(21, "history@1"),
             After(100, 2, kCopyUnread), CopyAsked(100, 100), Watched(110, 3), After(110, 3, kRead),
             Take("Defused at the A.\r\n"), Handed(111, "news@100 -A.")}},
        // A console out of reach: whatever the clipboard does and however due the poll is, the
        // clipboard is never opened and no copy is asked.
        RoadCase{"OutOfReachTheClipboardIsNeverOpened",
                 {ConsoleFound(), After(0, 1, kNothing, true), Watched(10, 2),
                  After(10, 2, kNothing, true), After(100, 2, kNothing, true),
                  After(250, 2, kNothing, true), After(300, 2, kReadThenCopy)}},
        // The console's first copy never landed: it held nothing, and that is its history.
        RoadCase{"AFirstCopyThatNeverLandsIsAnEmptyHistory",
                 {ConsoleFound(), After(0, 1, kReadThenCopy), Take("x\r\n"), Handed(1),
                  CopyAsked(1, 1), Watched(1 + kCopyLandsWithinMs - 1, 1),
                  Watched(1 + kCopyLandsWithinMs, 1, "history@51")}},
        // The output grew: an early copy, dated by the print its count showed, dates the read.
        RoadCase{"AnEarlyCopyDatesWhatItBrings",
                 {ConsoleFound(), After(0, 1, kReadThenCopy), Take(""), Handed(1), CopyAsked(1, 1),
                  Watched(10, 2), After(10, 2, kRead), Take("Planted at the A.\r\n"),
                  Handed(11, "history@1"), Counted(20, 1, true), CopyAsked(21, 15), Watched(30, 3),
                  After(30, 3, kRead), Take("Planted at the B.\r\n"), Handed(31, "news@15 +B."),
                  Counted(40, 2, false)}},
        // Another program held the clipboard open: nothing was read, and the next poll opens it
        // again though its sequence number did not move.
        RoadCase{"ABusyClipboardIsOpenedAgainAtTheNextPoll",
                 {After(0, 1, kReadThenCopy), Take(std::nullopt), Handed(1),
                  After(100, 1, kReadThenCopy), Take("x\r\n"), Handed(101)}}),
    [](const auto& param) { return std::string(param.param.name); });

// The clipboard road composed as the program runs it: the clipboard's text at the start and the
// console's first copy are history, a print is copied and cleared early and read once, and the
// player's text copied later is read as any other program's.
TEST(ClipboardRoadThread, CopiesClearsAndReadsWhatTheConsolePrintsOnce) {
  FakeConsole fake;
  fake.Copies("Planted at the Clipboard.\r\n");
  fake.output = "Planted at the History.\r\n";
  ThreadStep thread(fake, Road::kClipboard);
  EXPECT_THAT(thread.LookUntil(300), ElementsAre(::testing::StartsWith("history@")));
  EXPECT_EQ(fake.output, "") << "copied and cleared";
  fake.output = "Planted at the Depot.\r\n";
  const std::vector<std::string> handed = thread.LookUntil(600);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_THAT(handed[0], ::testing::EndsWith(" +Depot."));
  EXPECT_EQ(thread.Sight(), (ConsoleSight{Seen::kFollowed, Client::kOriginal, Road::kClipboard}));
}

class ARefusingConsoleOnTheClipboardRoad : public ::testing::TestWithParam<testing::Refusal> {};

// Refused at its elevation, at a question or at its copy, the console is out of reach: the
// refusal comes in the look before the road's first read, and the player's clipboard is never
// opened, nor written by a copy, however long the road runs.
TEST_P(ARefusingConsoleOnTheClipboardRoad, LeavesTheClipboardClosed) {
  FakeConsole fake;
  fake.output = "a line of the session\r\n";
  fake.Copies("the player's text\r\n");
  GetParam().refuse(fake);
  ThreadStep thread(fake, Road::kClipboard);
  EXPECT_THAT(thread.LookUntil(1), IsEmpty());
  std::vector<Call> calls = fake.TakeCalls();
  const std::uint32_t sequence = fake.clipboardSequence;
  fake.Copies("Planted at the Depot.\r\n");
  fake.output += "Planted at the Bank.\r\n";
  EXPECT_THAT(thread.LookUntil(2000), IsEmpty());
  EXPECT_THAT(thread.Sight().seen, ::testing::AnyOf(Seen::kElevated, Seen::kOutOfReach));
  const std::vector<Call> later = fake.TakeCalls();
  EXPECT_THAT(later, Not(Contains(Call::kCopy)));
  calls.insert(calls.end(), later.begin(), later.end());
  EXPECT_THAT(calls, Not(Contains(Call::kClipboardRead)));
  EXPECT_EQ(fake.clipboardSequence, sequence + 1) << "only the other program's copy wrote it";
}

INSTANTIATE_TEST_SUITE_P(
    AtEachCall, ARefusingConsoleOnTheClipboardRoad,
    ::testing::Values(
        testing::Refusal{"ItsProcessRunsElevated", [](FakeConsole& f) { f.elevated = true; }},
        testing::Refusal{"ItsProcessRunsElevatedUnderAnotherAccount",
                         [](FakeConsole& f) {
                           f.elevated = true;
                           f.unopenable = true;
                         }},
        testing::Refusal{"TheLineCount",
                         [](FakeConsole& f) { f.failing[Call::kLineCount] = Reply::kRefused; }},
        testing::Refusal{"TheCopy",
                         [](FakeConsole& f) { f.failing[Call::kCopy] = Reply::kRefused; }}),
    testing::NameOf);

}  // namespace
}  // namespace boom
