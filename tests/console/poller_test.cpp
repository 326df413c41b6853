#include "console/poller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console_link.h"
#include "console/win_timer.h"
#include "tests/support/console_sim.h"
#include "tests/support/processes.h"
#include "tests/support/pump.h"
#include "tests/support/timer_window.h"
#include "tests/tracker/tracker_fixture.h"

namespace boom {
namespace {

using testing::ConsoleSim;
using ::testing::ElementsAre;
using testing::Hex;
using ::testing::Optional;
using testing::RunHelper;

// A poller and a tracker over fake countdown timers: a plant shows as a started slot.
class PollerTest : public ::testing::Test {
 protected:
  // Another program puts `text` (and a NUL) on the clipboard.
  static void OtherProgramCopies(const std::string& text) {
    ASSERT_THAT(RunHelper({"text", Hex(text)}), Optional(0u));
  }

  Poller poller;
  testing::FakeTimer dynamit1;
  testing::FakeTimer dynamit2;
  testing::RecordingSink sink;
  TemplateList fields;
  Tracker tracker{dynamit1, dynamit2, sink, fields};
};

TEST_F(PollerTest, AnotherProgramsTextIsExaminedLikeConsoleOutput) {
  OtherProgramCopies("Planted at the North Gate.\n");
  EXPECT_THAT(ReadClipboardText(), Optional(std::string("Planted at the North Gate.\n")));
  ExamineClipboard(poller, tracker);
  EXPECT_EQ(poller.Text.Memo2, "Planted at the North Gate.\r\n");
  EXPECT_TRUE(dynamit1.Running());
  EXPECT_EQ(tracker.Slot1.Place, "North Gate.");
}

TEST_F(PollerTest, APictureOnlyClipboardReadsAsEmptyText) {
  OtherProgramCopies("Defused at the Depot.");
  ExamineClipboard(poller, tracker);
  ASSERT_EQ(poller.Text.Memo2, "Defused at the Depot.");
  ASSERT_THAT(RunHelper({"bitmap"}), Optional(0u));
  EXPECT_THAT(ReadClipboardText(), Optional(std::string()));
  ExamineClipboard(poller, tracker);
  EXPECT_EQ(poller.Text.Memo2, "");
  EXPECT_EQ(poller.Text.ClipboardText, "");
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
  const std::optional<std::string> read = TextOfClipboardBlock(block);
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
  EXPECT_THAT(ReadClipboardText(), Optional(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Blocks, ClipboardBlockFromAnotherProgram,
                         ::testing::Values(kBlocks[2], kBlocks[3], kBlocks[4]),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PollerTest, ABusyClipboardSkipsThePoll) {
  OtherProgramCopies("first text");
  ExamineClipboard(poller, tracker);
  ASSERT_EQ(poller.Text.Memo2, "first text");

  // Another program fills the clipboard and keeps it open.
  const std::string readyName = "boom-clipboard-ready-" + std::to_string(GetCurrentProcessId());
  const std::string releaseName = "boom-clipboard-release-" + std::to_string(GetCurrentProcessId());
  const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
  testing::ChildProcess holder;
  ASSERT_TRUE(holder.Start(testing::ProgramPath(testing::kHelperExe),
                           {"hold", Hex("Planted at the North Gate."), readyName, releaseName}));
  ASSERT_EQ(WaitForSingleObject(ready, 20000), WAIT_OBJECT_0);

  EXPECT_EQ(ReadClipboardText(), std::nullopt);
  for (int poll = 0; poll < 3; ++poll) {
    ExamineClipboard(poller, tracker);
  }
  EXPECT_EQ(poller.Text.ClipboardText, "first text");
  EXPECT_EQ(poller.Text.Memo2, "first text");
  EXPECT_FALSE(dynamit1.Running());

  SetEvent(release);
  EXPECT_THAT(holder.WaitExit(20000), Optional(0u));
  ExamineClipboard(poller, tracker);
  EXPECT_EQ(poller.Text.Memo2, "Planted at the North Gate.");
  EXPECT_TRUE(dynamit1.Running());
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

class TwoReads : public PollerTest, public ::testing::WithParamInterface<TwoReadsCase> {};

// A slot armed by the first read is stopped again; only a second run of the recogniser can
// start it once more.
TEST_P(TwoReads, RunTheRecogniserOncePerChangedText) {
  const TwoReadsCase& c = GetParam();
  OtherProgramCopies(c.first);
  ExamineClipboard(poller, tracker);
  ASSERT_TRUE(dynamit1.Running());
  dynamit1.Stop();
  OtherProgramCopies(c.second);
  ExamineClipboard(poller, tracker);
  ExamineClipboard(poller, tracker);  // and an unchanged clipboard changes nothing
  EXPECT_EQ(dynamit1.Running(), c.secondRuns);
  EXPECT_EQ(dynamit1.starts, c.secondRuns ? 2 : 1);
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

TEST_F(PollerTest, ReadingTheSameClipboardAgainChangesNothing) {
  OtherProgramCopies("Planted at the A.");
  ExamineClipboard(poller, tracker);
  const DWORD sequence = poller.LastSequence;
  dynamit1.Stop();
  for (int poll = 0; poll < 5; ++poll) {
    ExamineClipboard(poller, tracker);
  }
  EXPECT_FALSE(dynamit1.Running());
  EXPECT_EQ(poller.LastSequence, sequence);
  EXPECT_EQ(poller.Text.Memo2, "Planted at the A.");
}

// Timer1Timer against a console of the test's own: the two posted commands, then the read.
class RecordingConsole {
 public:
  RecordingConsole() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = instance;
    wc.lpszClassName = kConsoleClass;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, kConsoleClass, kConsoleTitle, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                              nullptr, nullptr, instance, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~RecordingConsole() {
    DestroyWindow(window_);
    UnregisterClassA(kConsoleClass, GetModuleHandleA(nullptr));
  }
  std::vector<std::pair<WPARAM, LPARAM>> commands;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RecordingConsole*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_COMMAND && self) {
      self->commands.emplace_back(wParam, lParam);
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  HWND window_ = nullptr;
};

TEST_F(PollerTest, Timer1TimerPostsCopyThenClearAndReadsTheClipboard) {
  OtherProgramCopies("Planted at the North Gate.");
  RecordingConsole console;
  Timer1Timer(poller, tracker);
  EXPECT_TRUE(console.commands.empty()) << "posted, not sent";
  EXPECT_TRUE(dynamit1.Running()) << "the clipboard is read in the same poll";
  testing::PumpMessagesFor(50);
  EXPECT_THAT(console.commands, ElementsAre(std::pair<WPARAM, LPARAM>{CopyCommandId, 0},
                                            std::pair<WPARAM, LPARAM>{ClearCommandId, 0}));
}

TEST_F(PollerTest, Timer1TimerWithoutConsoleStillReadsTheClipboard) {
  ASSERT_EQ(FindConsoleWindow(), nullptr);
  OtherProgramCopies("Planted at the North Gate.");
  Timer1Timer(poller, tracker);
  EXPECT_TRUE(dynamit1.Running());
}

// The whole road from the console's output to the recogniser, polled by a real WinTimer.
TEST_F(PollerTest, ConsoleOutputReachesTheRecogniserThroughTheClipboardOnce) {
  OtherProgramCopies("");
  ConsoleSim sim({"--script", testing::WriteSimScript({{1000, "Planted at the North Gate.\\n"}})});
  ASSERT_TRUE(sim.Ready());
  testing::TimerWindow window;
  WinTimer timer1(window.Handle(), 1, kPollPeriodMs);
  int polls = 0;
  window.Bind(timer1, [&] {
    ++polls;
    Timer1Timer(poller, tracker);
  });
  timer1.Start();
  ASSERT_TRUE(sim.WaitForCount("print", 1, 3000));
  ASSERT_TRUE(testing::PumpUntil([&] { return dynamit1.Running(); }, 3000));
  testing::PumpMessagesFor(1000);  // ten more polls
  timer1.Stop();
  EXPECT_GE(polls, 12);
  EXPECT_EQ(poller.Text.Memo2, "Planted at the North Gate.\r\n");
  EXPECT_EQ(tracker.Slot1.Place, "North Gate.");
  EXPECT_FALSE(dynamit2.Running()) << "the same output was recognised twice";
  EXPECT_EQ(dynamit1.starts, 1);
  const auto copies = sim.EventsOf("copy");
  EXPECT_GE(copies.size(), 10u);
}

}  // namespace
}  // namespace boom
