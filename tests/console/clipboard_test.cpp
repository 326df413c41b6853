// The clipboard road's read: the clipboard's text read from another program's memory block, up to
// its first NUL and never past its end, and examined once per change.
#include "console/clipboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/system_code_page.h"
#include "tests/support/processes.h"
#include "tests/support/tolerances.h"

namespace boom {
namespace {

using ::testing::ElementsAre;
using testing::Hex;
using ::testing::IsEmpty;
using ::testing::Optional;
using testing::RunHelper;

const Phrases kPhrases = BuildPhrases(ToSystemCodePage);

// The places planted in a text's events, in order.
std::vector<std::string> Planted(const ConsoleEvents& events) {
  std::vector<std::string> places;
  for (const ConsoleEvent& e : events.lines) {
    if (e.kind == LineKind::kPlanted)
      places.push_back(e.place);
  }
  return places;
}

class ExamineClipboardTest : public ::testing::Test {
 protected:
  // Another program puts `text` (and a NUL) on the clipboard.
  static void OtherProgramCopies(const std::string& text) {
    ASSERT_THAT(RunHelper({"text", Hex(text)}), Optional(0u));
  }

  ClipboardPoll poll;
};

TEST_F(ExamineClipboardTest, AnotherProgramsTextIsExaminedLikeConsoleOutput) {
  OtherProgramCopies("Planted at the North Gate.\n");
  const auto events = ExamineClipboard(poll, false, kPhrases).events;
  ASSERT_TRUE(events.has_value());
  EXPECT_THAT(Planted(*events), ElementsAre("North Gate."));
  EXPECT_EQ(poll.Text.LastRead, "Planted at the North Gate.\r\n");
}

TEST_F(ExamineClipboardTest, APictureOnlyClipboardReadsAsEmptyText) {
  OtherProgramCopies("Defused at the Depot.");
  ASSERT_TRUE(ExamineClipboard(poll, false, kPhrases).events);
  ASSERT_EQ(poll.Text.LastRead, "Defused at the Depot.");
  ASSERT_THAT(RunHelper({"bitmap"}), Optional(0u));
  const auto events = ExamineClipboard(poll, false, kPhrases).events;
  ASSERT_TRUE(events.has_value()) << "an empty text after another is a change";
  EXPECT_TRUE(events->Empty());
  EXPECT_EQ(poll.Text.LastRead, "");
}

struct BlockCase {
  const char* name;
  std::string bytes;     // exactly the memory block
  std::string expected;  // the text read
};

void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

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
  ASSERT_EQ(GlobalSize(block), c.bytes.size());
  std::optional<std::string> read;
  {
    const LockedClipboardText locked(block);
    if (const auto text = locked.Text()) {
      read = std::string(*text);
    }
  }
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
  poll.Text.LastRead = "something else";
  ASSERT_TRUE(ExamineClipboard(poll, false, kPhrases).events.has_value());
  EXPECT_EQ(poll.Text.LastRead, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ClipboardBlockFromAnotherProgram,
                         ::testing::Values(kBlocks[2], kBlocks[3], kBlocks[4]),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ExamineClipboardTest, ABusyClipboardSkipsThePoll) {
  OtherProgramCopies("first text");
  ASSERT_TRUE(ExamineClipboard(poll, false, kPhrases).events);
  ASSERT_EQ(poll.Text.LastRead, "first text");
  const DWORD sequenceBefore = poll.LastSequence;

  // Another program fills the clipboard and keeps it open.
  const std::string readyName = "boom-clipboard-ready-" + std::to_string(GetCurrentProcessId());
  const std::string releaseName = "boom-clipboard-release-" + std::to_string(GetCurrentProcessId());
  const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
  testing::ChildProcess holder;
  ASSERT_TRUE(holder.Start(testing::ProgramPath(testing::kHelperExe),
                           {"hold", Hex("Planted at the North Gate."), readyName, releaseName}));
  ASSERT_EQ(WaitForSingleObject(ready, testing::kHelperEndsWithinMs), WAIT_OBJECT_0);

  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(ExamineClipboard(poll, false, kPhrases).events);
  }
  EXPECT_EQ(poll.Text.LastRead, "first text");
  EXPECT_EQ(poll.LastSequence, sequenceBefore) << "a skipped read must not count as read";

  SetEvent(release);
  EXPECT_THAT(holder.WaitExit(testing::kHelperEndsWithinMs), Optional(0u));
  const auto events = ExamineClipboard(poll, false, kPhrases).events;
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

class TwoReads : public ExamineClipboardTest, public ::testing::WithParamInterface<TwoReadsCase> {};

TEST_P(TwoReads, RunTheRecogniserOncePerChangedText) {
  const TwoReadsCase& c = GetParam();
  OtherProgramCopies(c.first);
  ASSERT_TRUE(ExamineClipboard(poll, false, kPhrases).events);
  OtherProgramCopies(c.second);
  EXPECT_EQ(ExamineClipboard(poll, false, kPhrases).events.has_value(), c.secondRuns);
  EXPECT_FALSE(ExamineClipboard(poll, false, kPhrases).events)
      << "an unchanged clipboard changes nothing";
}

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

TEST_F(ExamineClipboardTest, ReadingTheSameClipboardAgainChangesNothing) {
  OtherProgramCopies("Planted at the A.");
  ASSERT_TRUE(ExamineClipboard(poll, false, kPhrases).events);
  const DWORD sequence = poll.LastSequence;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(ExamineClipboard(poll, false, kPhrases).events);
  }
  EXPECT_EQ(poll.LastSequence, sequence);
  EXPECT_EQ(poll.Text.LastRead, "Planted at the A.");
}

// What the clipboard held when the road began is history: it is taken unexamined, and only a text
// that differs from it is examined. It is another program's, not the console's history.
TEST_F(ExamineClipboardTest, AReadThatIsHistoryIsTakenAndNotExamined) {
  OtherProgramCopies("Planted at the North Gate.\r\n");
  poll.History.Restart();
  const ClipboardFinding found = ExamineClipboard(poll, false, kPhrases);
  EXPECT_EQ(found.events, std::nullopt);
  EXPECT_EQ(found.history, std::nullopt);
  EXPECT_EQ(poll.Text.LastRead, "Planted at the North Gate.\r\n");
  OtherProgramCopies("Planted at the North Gate.\r\nPlanted at the Depot.\r\n");
  const auto events = ExamineClipboard(poll, false, kPhrases).events;
  ASSERT_TRUE(events.has_value());
  EXPECT_THAT(Planted(*events), ElementsAre("North Gate.", "Depot."));
}

// The console's first copy after it appeared is its history: taken unexamined, and its text
// handed on in normal form.
TEST_F(ExamineClipboardTest, TheConsolesFirstCopyIsHandedOnAsItsHistory) {
  poll.History.ConsoleFound();
  OtherProgramCopies("   10000 Planted at the North Gate.\n");
  const ClipboardFinding found = ExamineClipboard(poll, true, kPhrases);
  EXPECT_EQ(found.events, std::nullopt);
  EXPECT_THAT(found.history, Optional(std::string_view("   10000 Planted at the North Gate.\r\n")));
  OtherProgramCopies("   12000 Planted at the Depot.\n");
  const ClipboardFinding next = ExamineClipboard(poll, true, kPhrases);
  EXPECT_EQ(next.history, std::nullopt);
  ASSERT_TRUE(next.events);
  EXPECT_THAT(Planted(*next.events), ElementsAre("Depot."));
}

}  // namespace
}  // namespace boom
