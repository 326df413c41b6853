// The poll: the clipboard read as text from another program's memory block, examined once per
// change, on the reading thread of its own; the copy and clear posted to the console.
#include "console/poller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/console_window.h"
#include "tests/support/console_sim.h"
#include "tests/support/processes.h"
#include "tests/support/pump.h"
#include "tests/support/recording_window.h"
#include "tests/support/timer_window.h"
#include "timers/win_timer.h"

namespace boom {
namespace {

using testing::ConsoleSim;
using ::testing::ElementsAre;
using testing::Hex;
using ::testing::IsEmpty;
using ::testing::Optional;
using testing::RunHelper;

// The places planted in a text's events, in order.
std::vector<std::string> Planted(const ConsoleEvents& events) {
  // Order and repeats are kept, so a plant recognised twice shows up as two places.
  std::vector<std::string> places;
  for (const ConsoleEvent& e : events.lines) {
    if (e.kind == LineKind::kPlanted)
      places.push_back(e.place);
  }
  return places;
}

// The poll remembers the last text and clipboard sequence number between calls. Each test gets a
// fresh fixture, and so a poll that has read nothing.
class PollerTest : public ::testing::Test {
 protected:
  // Another program puts `text` (and a NUL) on the clipboard.
  static void OtherProgramCopies(const std::string& text) {
    // The text goes to the helper in hex, so line breaks and NULs survive the command line. The
    // helper must exit with 0.
    ASSERT_THAT(RunHelper({"text", Hex(text)}), Optional(0u));
  }

  ClipboardPoll poll;
};

// The lone LF comes back as CR LF: the poll keeps the text with its line breaks made uniform.
TEST_F(PollerTest, AnotherProgramsTextIsExaminedLikeConsoleOutput) {
  OtherProgramCopies("Planted at the North Gate.\n");
  const auto events = ExamineClipboard(poll);
  ASSERT_TRUE(events.has_value());
  EXPECT_THAT(Planted(*events), ElementsAre("North Gate."));
  EXPECT_EQ(poll.Text.Memo2, "Planted at the North Gate.\r\n");
}

TEST_F(PollerTest, APictureOnlyClipboardReadsAsEmptyText) {
  OtherProgramCopies("Defused at the Depot.");
  ASSERT_TRUE(ExamineClipboard(poll));
  ASSERT_EQ(poll.Text.Memo2, "Defused at the Depot.");
  // The bitmap replaces the text, which leaves nothing to read as text. The earlier text matters:
  // it makes the empty one a change, so events are returned, though without lines.
  ASSERT_THAT(RunHelper({"bitmap"}), Optional(0u));
  const auto events = ExamineClipboard(poll);
  ASSERT_TRUE(events.has_value()) << "an empty text after another is a change";
  EXPECT_TRUE(events->Empty());
  EXPECT_EQ(poll.Text.Memo2, "");
}

struct BlockCase {
  const char* name;
  std::string bytes;     // exactly the memory block
  std::string expected;  // the text read
};

// GoogleTest uses this to show a parameter; the name is enough, where the bytes would fill the
// output.
void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

// Texts with a NUL are given their length, since a string built from the literal alone would end
// at the first one: "Defused at X", the NUL and "junk" make 12 + 1 + 4 = 17 bytes.
const std::vector<BlockCase> kBlocks{
    {"WithoutNul", "Planted at the North Gate.", "Planted at the North Gate."},
    {"WithoutNulLong", std::string(4099, 'x'), std::string(4099, 'x')},
    {"EndingInNul", std::string("Planted at A\r\n\0", 15), "Planted at A\r\n"},
    {"WithNulInside", std::string("Defused at X\0junk", 17), "Defused at X"},
    {"StartingWithNul", std::string("\0Planted at Y", 13), ""},
};

// A block whose memory goes on, just past its end, with more text and no NUL: a read that looks
// for the NUL instead of stopping at GlobalSize would take that text too.
HGLOBAL BlockWithTextPastItsEnd(std::string_view bytes) {
  constexpr std::size_t kPast = 64;
  // A movable block, the kind the clipboard takes; its handle must be locked to get at the memory.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + kPast);
  auto* memory = static_cast<char*>(GlobalLock(block));
  std::memcpy(memory, bytes.data(), bytes.size());
  std::memset(memory + bytes.size(), 'z', kPast);
  GlobalUnlock(block);
  // Shrunk in place: the bytes past the new end stay where they were.
  return GlobalReAlloc(block, bytes.size(), 0);
}

class ClipboardBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ClipboardBlock, IsReadUpToItsFirstNulAndNeverPastItsEnd) {
  const BlockCase& c = GetParam();
  const HGLOBAL block = BlockWithTextPastItsEnd(c.bytes);
  ASSERT_NE(block, nullptr);
  // GlobalSize may report more than was asked for. The case only proves something when the block
  // ends exactly where its bytes do.
  ASSERT_EQ(GlobalSize(block), c.bytes.size());
  // Empty here means that no text could be had, which differs from a text of length zero.
  std::optional<std::string> read;
  {
    // The text is copied out while the block is locked; the scope then ends the lock before the
    // block is freed.
    const LockedClipboardText locked(block);
    if (const auto text = locked.Text()) {
      read = std::string(*text);
    }
  }
  // Freed before the checks, so a failing ASSERT doesn't leave the block behind.
  GlobalFree(block);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->size(), c.expected.size());
  EXPECT_EQ(*read, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ClipboardBlock, ::testing::ValuesIn(kBlocks),
                         [](const auto& param) { return std::string(param.param.name); });

// The same through another program's clipboard. Wine itself ends every CF_TEXT block in a NUL
// (it overwrites the last byte), so there only blocks that hold one come back as they were put.
class ClipboardBlockFromAnotherProgram : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ClipboardBlockFromAnotherProgram, IsReadUpToItsFirstNul) {
  const BlockCase& c = GetParam();
  ASSERT_THAT(RunHelper({"raw", Hex(c.bytes)}), Optional(0u));
  ClipboardPoll poll;
  // The block that starts with a NUL reads as empty. A different text beforehand makes even that a
  // change, so the poll returns events.
  poll.Text.Memo2 = "something else";
  ASSERT_TRUE(ExamineClipboard(poll).has_value());
  EXPECT_EQ(poll.Text.Memo2, c.expected);
}

// These are the three blocks that hold a NUL, picked by position: a case put in before them in
// kBlocks would shift the choice.
INSTANTIATE_TEST_SUITE_P(Blocks, ClipboardBlockFromAnotherProgram,
                         ::testing::Values(kBlocks[2], kBlocks[3], kBlocks[4]),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PollerTest, ABusyClipboardSkipsThePoll) {
  OtherProgramCopies("first text");
  ASSERT_TRUE(ExamineClipboard(poll));
  ASSERT_EQ(poll.Text.Memo2, "first text");
  const DWORD sequenceBefore = poll.LastSequence;

  // Another program fills the clipboard and keeps it open.
  const std::string readyName = "boom-clipboard-ready-" + std::to_string(GetCurrentProcessId());
  const std::string releaseName = "boom-clipboard-release-" + std::to_string(GetCurrentProcessId());
  // Manual-reset and unsignalled at first: once set, an event stays set, so it doesn't matter
  // which side comes first.
  const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
  testing::ChildProcess holder;
  ASSERT_TRUE(holder.Start(testing::ProgramPath(testing::kHelperExe),
                           {"hold", Hex("Planted at the North Gate."), readyName, releaseName}));
  // Only after this signal is the clipboard known to be held open; polling sooner could still
  // succeed.
  ASSERT_EQ(WaitForSingleObject(ready, 20000), WAIT_OBJECT_0);

  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(ExamineClipboard(poll));
  }
  EXPECT_EQ(poll.Text.Memo2, "first text");
  EXPECT_EQ(poll.LastSequence, sequenceBefore) << "a skipped read must not count as read";

  SetEvent(release);
  // Once the helper has exited, it no longer holds the clipboard.
  EXPECT_THAT(holder.WaitExit(20000), Optional(0u));
  const auto events = ExamineClipboard(poll);
  ASSERT_TRUE(events.has_value()) << "the next poll after the busy ones reads it";
  EXPECT_THAT(Planted(*events), ElementsAre("North Gate."));
  CloseHandle(ready);
  CloseHandle(release);
}

struct TwoReadsCase {
  const char* name;
  std::string first;
  std::string second;
  bool secondRuns;  // whether the recogniser runs again on the second read
};

void PrintTo(const TwoReadsCase& c, std::ostream* os) {
  *os << c.name;
}

// PollerTest is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class TwoReads : public PollerTest, public ::testing::WithParamInterface<TwoReadsCase> {};

// The second copy is made even when its text is the same, so the clipboard does change. Whether
// the recogniser runs depends on the text after its line breaks are made uniform.
TEST_P(TwoReads, RunTheRecogniserOncePerChangedText) {
  const TwoReadsCase& c = GetParam();
  OtherProgramCopies(c.first);
  ASSERT_TRUE(ExamineClipboard(poll));
  OtherProgramCopies(c.second);
  EXPECT_EQ(ExamineClipboard(poll).has_value(), c.secondRuns);
  EXPECT_FALSE(ExamineClipboard(poll)) << "an unchanged clipboard changes nothing";
}

// "Planted at the A.\r" and "Planted at the A.\n" both become the line with CR LF, so the second
// read finds no change. A line added at the end is a change, although the plant before it is the
// same.
INSTANTIATE_TEST_SUITE_P(
    Texts, TwoReads,
    ::testing::Values(
        TwoReadsCase{"SameTextTwice", "Planted at the A.\r\n", "Planted at the A.\r\n", false},
        TwoReadsCase{"LfAgainstCrLf", "Planted at the A.\nx\n", "Planted at the A.\r\nx\r\n",
                     false},
        TwoReadsCase{"CrAgainstLf", "Planted at the A.\r", "Planted at the A.\n", false},
        TwoReadsCase{"ChangedText", "Planted at the A.\n", "Planted at the B.\n", true},
        TwoReadsCase{"ChangedTail", "Planted at the A.\n", "Planted at the A.\nsaid hi\n", true}),
    [](const auto& param) { return std::string(param.param.name); });

// Nothing is copied between these reads, so the sequence number stands still along with the text.
TEST_F(PollerTest, ReadingTheSameClipboardAgainChangesNothing) {
  OtherProgramCopies("Planted at the A.");
  ASSERT_TRUE(ExamineClipboard(poll));
  const DWORD sequence = poll.LastSequence;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(ExamineClipboard(poll));
  }
  EXPECT_EQ(poll.LastSequence, sequence);
  EXPECT_EQ(poll.Text.Memo2, "Planted at the A.");
}

// The reading thread, posting to a window of the test's own: each changed text's events once.
class ReaderTest : public PollerTest {
 protected:
  static constexpr UINT kMsgEvents = WM_APP + 7;
  ReaderTest() {
    // Runs on the test's thread while it pumps messages, so the two lists need no lock. They grow
    // together: the same index gives a text's events and its date.
    window.OnMessage(kMsgEvents, [this](WPARAM, LPARAM lParam) {
      const std::unique_ptr<ReadText> read = ClipboardReader::Received(lParam);
      seenMs.push_back(read->seenMs);
      received.push_back(std::move(read->events));
    });
  }
  testing::TimerWindow window;
  std::vector<ConsoleEvents> received;
  std::vector<std::int64_t> seenMs;
};

TEST_F(ReaderTest, AChangedTextsEventsArePostedOnceAndAnUnchangedOneNever) {
  OtherProgramCopies("Planted at the North Gate.\r\n");
  ClipboardReader reader(window.Handle(), kMsgEvents);
  reader.Request();
  ASSERT_TRUE(testing::PumpUntil([&] { return !received.empty(); }, 3000));
  // Two more requests on the same clipboard, with time for the thread to serve them, must leave
  // the count at one.
  reader.Request();
  reader.Request();
  testing::PumpMessagesFor(300);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_THAT(Planted(received[0]), ElementsAre("North Gate."));
  OtherProgramCopies("Defused at the North Gate.\r\n");
  reader.Request();
  ASSERT_TRUE(testing::PumpUntil([&] { return received.size() == 2; }, 3000));
  ASSERT_EQ(received[1].lines.size(), 1u);
  EXPECT_EQ(received[1].lines[0].kind, LineKind::kDefused);
}

TEST_F(ReaderTest, ABusyClipboardHoldsUpTheReadingThreadAndNotTheCaller) {
  const std::string readyName = "boom-reader-ready-" + std::to_string(GetCurrentProcessId());
  const std::string releaseName = "boom-reader-release-" + std::to_string(GetCurrentProcessId());
  const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
  testing::ChildProcess holder;
  ASSERT_TRUE(holder.Start(testing::ProgramPath(testing::kHelperExe),
                           {"hold", Hex("Planted at the Depot."), readyName, releaseName}));
  ASSERT_EQ(WaitForSingleObject(ready, 20000), WAIT_OBJECT_0);
  // Created while the other program already holds the clipboard, so the thread's first tries meet
  // a busy one.
  ClipboardReader reader(window.Handle(), kMsgEvents);
  const std::int64_t start = MonotonicMs();
  // Twenty requests must return within 50 ms together, so none of them can be waiting for the
  // clipboard to come free.
  for (int i = 0; i < 20; ++i) {
    reader.Request();
  }
  EXPECT_LT(MonotonicMs() - start, 50) << "a request waits for nothing";
  testing::PumpMessagesFor(300);
  EXPECT_THAT(received, IsEmpty()) << "a busy clipboard is skipped";
  SetEvent(release);
  EXPECT_THAT(holder.WaitExit(20000), Optional(0u));
  // Asked again after the release, since the skipped reads posted nothing.
  reader.Request();
  ASSERT_TRUE(testing::PumpUntil([&] { return !received.empty(); }, 3000));
  EXPECT_THAT(Planted(received[0]), ElementsAre("Depot."));
  CloseHandle(ready);
  CloseHandle(release);
}

TEST_F(ReaderTest, Timer1TimerHasTheClipboardReadThenPostsCopyThenClear) {
  OtherProgramCopies("Planted at the North Gate.");
  // A console of the test's own: the read, then the two posted commands.
  testing::RecordingWindow console(kConsoleClass, kConsoleTitle);
  ClipboardReader reader(window.Handle(), kMsgEvents);
  Timer1Timer(reader);
  // The console's window is on this thread, so the commands can't arrive before messages are
  // pumped.
  EXPECT_TRUE(console.commands.empty()) << "posted, not sent";
  // The events come from the reading thread and the commands from this thread's queue, in no set
  // order, so both are waited for.
  ASSERT_TRUE(
      testing::PumpUntil([&] { return !received.empty() && console.commands.size() == 2; }, 3000));
  EXPECT_THAT(console.commands, ElementsAre(std::pair<WPARAM, LPARAM>{CopyCommandId, 0},
                                            std::pair<WPARAM, LPARAM>{ClearCommandId, 0}));
  EXPECT_THAT(Planted(received[0]), ElementsAre("North Gate."));
}

// A console's copy fails while the clipboard is open, and the clear after it wipes the output
// unseen: a read asked for while a copy is on its way (here a long one, of another program's
// 16 MiB) waits for the copy, which then brings the plant.
TEST_F(ReaderTest, AReadAskedWhileACopyIsOnItsWayLeavesTheCopyToLand) {
  // 16 << 20 is 16,777,216 bytes, enough to keep a read busy for a while.
  OtherProgramCopies(std::string(16 << 20, 'a'));
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  ClipboardReader reader(window.Handle(), kMsgEvents);
  ASSERT_TRUE(sim.Print("Planted at the Depot.\n"));
  ASSERT_TRUE(sim.WaitForCount("print", 1));
  // The early copy is asked for directly, as a watch would do, and the read right after it, so the
  // two compete for the clipboard.
  reader.EarlyCopies()(MonotonicMs());
  reader.Request();
  ASSERT_TRUE(testing::PumpUntil([&] { return !received.empty(); }, 5000)) << sim.Describe(80);
  // The last text received must be the console's. Had the read taken the long text first, its
  // events, without a plant, would stand here.
  EXPECT_THAT(Planted(received.back()), ElementsAre("Depot.")) << sim.Describe(80);
  ASSERT_TRUE(sim.WaitForCount("clear", 1)) << sim.Describe(80);
  const std::vector<testing::LogEvent> copies = sim.EventsOf("copy");
  // One copy with the plant in it shows that the console got the clipboard before its output was
  // cleared.
  ASSERT_EQ(copies.size(), 1u) << sim.Describe(80);
  EXPECT_EQ(copies[0].text, "Planted at the Depot.\r\n");
}

TEST_F(ReaderTest, Timer1TimerWithoutConsoleStillHasTheClipboardRead) {
  // With a console open, its copy could replace the clipboard's text.
  ASSERT_EQ(FindConsoleWindow(), nullptr);
  OtherProgramCopies("Planted at the North Gate.");
  ClipboardReader reader(window.Handle(), kMsgEvents);
  Timer1Timer(reader);
  ASSERT_TRUE(testing::PumpUntil([&] { return !received.empty(); }, 3000));
  EXPECT_THAT(Planted(received[0]), ElementsAre("North Gate."));
}

// The whole road from the console's output to the events, polled by the real PlainTimer.
TEST_F(ReaderTest, ConsoleOutputReachesTheRecogniserThroughTheClipboardOnce) {
  // Empties the clipboard, so no text left by an earlier test can be taken for console output.
  OtherProgramCopies("");
  ConsoleSim sim({"--script", testing::WriteSimScript({{1000, "Planted at the North Gate.\\n"}})});
  ASSERT_TRUE(sim.Ready());
  ClipboardReader reader(window.Handle(), kMsgEvents);
  PlainTimer timer1(window.Handle(), 1, kPollPeriodMs);
  int polls = 0;
  window.Bind(timer1, [&] {
    ++polls;
    Timer1Timer(reader);
  });
  timer1.Start();
  ASSERT_TRUE(sim.WaitForCount("print", 1, 3000));
  ASSERT_TRUE(testing::PumpUntil([&] { return !received.empty(); }, 3000));
  testing::PumpMessagesFor(1000);  // ten more polls
  timer1.Stop();
  EXPECT_GE(polls, 12);
  // Plants are summed over all the texts received, so one that returned in a later text would be
  // counted too.
  int plants = 0;
  for (const ConsoleEvents& events : received) {
    plants += static_cast<int>(Planted(events).size());
  }
  EXPECT_EQ(plants, 1) << "the same output was recognised twice";
  EXPECT_THAT(Planted(received[0]), ElementsAre("North Gate."));
  // Copies went on at the polls, while the plant was still reported once.
  EXPECT_GE(sim.EventsOf("copy").size(), 10u);
}

}  // namespace
}  // namespace boom

namespace boom {
namespace {

// With 900 and 950 asked, a read at 1000 takes 950 and leaves nothing, not even the 900. A request
// from 800 is 200 ms old by then and too stale; one from 1200 lies after the read and can't have
// brought it.
TEST(CopyRequests, TheLatestFreshRequestDatesTheNextReadOnce) {
  CopyRequests requests;
  EXPECT_EQ(requests.Take(1000, kCopyRequestFreshMs), std::nullopt);
  requests.Asked(900);
  requests.Asked(950);
  EXPECT_EQ(requests.Take(1000, kCopyRequestFreshMs), 950);
  EXPECT_EQ(requests.Take(1000, kCopyRequestFreshMs), std::nullopt) << "taken once";
  requests.Asked(800);
  EXPECT_EQ(requests.Take(1000, kCopyRequestFreshMs), std::nullopt)
      << "a copy asked for long ago did not bring this read";
  requests.Asked(1200);
  EXPECT_EQ(requests.Take(1000, kCopyRequestFreshMs), std::nullopt) << "nor one asked after it";
}

TEST(CopyRequests, ARequestMadeAfterTheCopyLandedDoesNotDateIt) {
  CopyRequests requests;
  requests.Asked(900);  // the watch's copy, which lands
  // The landing settles the date at 900, so the request at 916 doesn't replace it although it is
  // newer and still before the read at 920.
  requests.Landed();
  requests.Asked(916);  // the poll's, before the read
  EXPECT_EQ(requests.Take(920, kCopyRequestFreshMs), 900);
  requests.Asked(1000);
  EXPECT_EQ(requests.Take(1010, kCopyRequestFreshMs), 1000) << "the landing was taken with it";
  // The requests arrive out of order here, 1100 before 1090; the larger time is kept, not the one
  // added last.
  requests.Asked(1100);
  requests.Asked(1090);
  EXPECT_EQ(requests.Take(1110, kCopyRequestFreshMs), 1100)
      << "asked on two threads: the latest counts";
}

TEST_F(ReaderTest, AReadIsDatedByTheCopyAskedForBeforeIt) {
  ClipboardReader reader(window.Handle(), kMsgEvents);
  OtherProgramCopies("Planted at the Depot.");
  // Set 40 ms back, recent enough to count as fresh and clearly apart from the time of the read
  // itself.
  const std::int64_t askedMs = MonotonicMs() - 40;
  reader.Requests()->Asked(askedMs);
  reader.Request();
  ASSERT_TRUE(testing::PumpUntil([&] { return !received.empty(); }, 3000));
  EXPECT_EQ(seenMs[0], askedMs);
  OtherProgramCopies("Planted at the Bank.");
  // The first read used up the request, so the second has none to take and its date can't be
  // earlier than this moment.
  const std::int64_t before = MonotonicMs();
  reader.Request();
  ASSERT_TRUE(testing::PumpUntil([&] { return received.size() == 2; }, 3000));
  EXPECT_GE(seenMs[1], before) << "without a copy asked for, the read dates itself";
}

}  // namespace
}  // namespace boom
