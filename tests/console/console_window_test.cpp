// Finding the game's console among the windows of the desktop: the original game's first, the
// modern client's when there is none, never its dedicated server's.
#include "console/console_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/recording_window.h"
#include "tests/support/tolerances.h"

namespace boom {
namespace {

using testing::RecordingWindow;

// Windows of chosen classes and titles are opened, and the search must return the right handle or
// null. The search looks at the whole desktop, so these tests need it free of other consoles,
// which the first check confirms. Windows that record their commands stand in for a console where
// only the search or the posting matters; the simulator is used where real child fields are
// needed. There the fields are told apart, and the output's line count is followed through a
// print, a copy and a clear.
TEST(FindConsoleWindow, FindsTheOriginalConsoleByItsClassAndExactTitle) {
  EXPECT_EQ(FindConsoleWindow(), nullptr);
  RecordingWindow console(kConsoleClass, kConsoleTitle);
  EXPECT_EQ(FindConsoleWindow(), console.Handle());
  SetWindowTextA(console.Handle(), "ET Console 2");
  EXPECT_EQ(FindConsoleWindow(), nullptr) << "the title must match exactly";
}

// The title is the only thing that varies: the window class is the modern client's in each case.
struct ModernCase {
  const char* title;
  bool found;
};

class ModernClientConsole : public ::testing::TestWithParam<ModernCase> {};

TEST_P(ModernClientConsole, IsFoundByItsClassWhenItsTitleEndsInConsole) {
  RecordingWindow console(kLegacyConsoleClass, GetParam().title);
  EXPECT_EQ(FindConsoleWindow(), GetParam().found ? console.Handle() : nullptr);
}

// Holding the word is not enough: "ET Legacy Console 2" has it before the end and is refused. The
// empty title checks one shorter than the ending looked for.
INSTANTIATE_TEST_SUITE_P(Titles, ModernClientConsole,
                         ::testing::Values(ModernCase{"ET Legacy Console", true},
                                           ModernCase{"ET: Legacy Console", true},
                                           ModernCase{"ET: Legacy Dedicated Server", false},
                                           ModernCase{"ET Legacy Console 2", false},
                                           ModernCase{"", false}));

// Both windows share one class, so a search that gave up at the first window of that class could
// miss the client.
TEST(FindConsoleWindow, TheModernClientsConsoleIsFoundBesideItsDedicatedServer) {
  RecordingWindow server(kLegacyConsoleClass, "ET: Legacy Dedicated Server");
  RecordingWindow client(kLegacyConsoleClass, "ET Legacy Console");
  EXPECT_EQ(FindConsoleWindow(), client.Handle());
}

// The modern console is opened first, so the choice can't rest on which one was there earlier.
TEST(FindConsoleWindow, WithBothConsolesOpenTheOriginalIsUsed) {
  RecordingWindow modern(kLegacyConsoleClass, "ET Legacy Console");
  RecordingWindow original(kConsoleClass, kConsoleTitle);
  EXPECT_EQ(FindConsoleWindow(), original.Handle());
}

TEST(FindConsole, SaysWhichClientsConsoleItFound) {
  RecordingWindow modern(kLegacyConsoleClass, "ET Legacy Console");
  const std::optional<FoundConsole> found = FindConsole();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->window, modern.Handle());
  EXPECT_EQ(found->client, Client::kModern);
  RecordingWindow original(kConsoleClass, kConsoleTitle);
  EXPECT_EQ(FindConsole()->client, Client::kOriginal);
}

// Under Wine every process runs alike, as the game and the tool do on Windows when neither or both
// run as administrator: the same check that keeps the tool from an elevated game lets it reach
// these, its own window and another program's: both tokens are read, neither above this one.
TEST(ElevationOf, NeitherThisProcesssConsoleNorAnotherProgramsIsAbove) {
  RecordingWindow own(kConsoleClass, kConsoleTitle);
  EXPECT_EQ(ElevationOf(own.Handle()), Elevation::kNotAbove);
  testing::ConsoleSim sim({"--title", "Another Console"});
  ASSERT_TRUE(sim.Ready());
  ASSERT_NE(sim.Window(), nullptr);
  EXPECT_EQ(ElevationOf(sim.Window()), Elevation::kNotAbove);
}

// The console link tells a console that answers, one that is gone and one that hangs apart, as
// the reading and typing threads need: a hung one is waited for, a gone one looked for again.
TEST(WindowsConsole, TellsAnAnswerFromAConsoleGoneAndOneThatHangs) {
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  WindowsConsole link;
  const std::optional<FoundConsole> console = link.Find();
  ASSERT_TRUE(console);
  const WindowRef output = link.OutputField(console->window);
  const WindowRef input = link.InputField(console->window);
  ASSERT_NE(output, nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(link.AskLineCount(output, testing::kReplyWithinMs).reply, Reply::kAnswered);
  EXPECT_EQ(link.Type(input, "echo typed", testing::kReplyWithinMs), Reply::kAnswered);
  ASSERT_TRUE(sim.WaitForCount("exec", 1));

  ASSERT_FALSE(sim.Hang(3000));
  std::vector<char> buffer(64);
  EXPECT_EQ(link.AskLineCount(output, 100).reply, Reply::kTimedOut);
  EXPECT_EQ(link.AskText(output, buffer, 100).reply, Reply::kTimedOut);
  EXPECT_EQ(link.Type(input, "echo while hung", 100), Reply::kTimedOut);

  sim.End();
  ASSERT_TRUE(testing::PumpUntil([&] { return !IsWindow(static_cast<HWND>(output)); },
                                 testing::kReplyWithinMs));
  EXPECT_EQ(link.AskLineCount(output, 100).reply, Reply::kGone);
  EXPECT_EQ(link.AskText(output, buffer, 100).reply, Reply::kGone);
  EXPECT_EQ(link.Type(input, "echo after", 100), Reply::kGone);
  EXPECT_EQ(link.PostCopyAndClear(console->window), Reply::kGone);
}

TEST(PostCopyAndClear, PostsCopyThenClearWithoutWaiting) {
  RecordingWindow console(kConsoleClass, kConsoleTitle);
  PostCopyAndClear(console.Handle());
  EXPECT_TRUE(console.commands.empty()) << "posted, not sent";
  // The window belongs to this thread, so the posted commands wait in its queue until messages are
  // pumped.
  testing::PumpMessagesFor(50);
  // Copy is 1 and clear is 3. The order matters: a clear carried out first would leave the copy
  // nothing to take.
  EXPECT_THAT(console.commands, ::testing::ElementsAre(std::pair<WPARAM, LPARAM>{1, 0},
                                                       std::pair<WPARAM, LPARAM>{3, 0}));
}

TEST(FindInputAndOutputField, AreTheFirstEditChildAndTheChildWithTheOutputsId) {
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  const HWND console = FindConsoleWindow();
  ASSERT_NE(console, nullptr);
  const HWND input = FindInputField(console);
  const HWND output = FindOutputField(console);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  EXPECT_NE(input, output);
  EXPECT_EQ(GetDlgCtrlID(output), kConsoleOutputId);
  // Both are edit controls, and this style bit tells them apart.
  EXPECT_NE(GetWindowLongA(output, GWL_STYLE) & ES_MULTILINE, 0) << "the output is multi-line";
  EXPECT_EQ(GetWindowLongA(input, GWL_STYLE) & ES_MULTILINE, 0) << "the input line is not";
}

}  // namespace
}  // namespace boom

namespace boom {
namespace {

long LinesOf(HWND output) {
  DWORD_PTR lines = 0;
  // An edit control counts at least one line even when empty, so 0 can only mean that no answer
  // came. The check is an EXPECT because an ASSERT can't be used in a function that returns a
  // value.
  EXPECT_NE(SendMessageTimeoutA(output, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG,
                                testing::kReplyWithinMs, &lines),
            0);
  return static_cast<long>(lines);
}

TEST(FindOutputField, ItsLineCountGrowsWithEveryPrintAndFallsWithTheClear) {
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  const HWND output = FindOutputField(FindConsoleWindow());
  ASSERT_NE(output, nullptr);
  const long empty = LinesOf(output);
  ASSERT_TRUE(sim.Print("Planted at the Depot.\n"));
  // The count is asked only once the print is in the log; the clear below is waited for in the
  // same way.
  ASSERT_TRUE(sim.WaitForCount("print", 1, testing::kReplyWithinMs));
  EXPECT_GT(LinesOf(output), empty);
  PostCopyAndClear(FindConsoleWindow());
  ASSERT_TRUE(sim.WaitForCount("clear", 1, testing::kReplyWithinMs));
  EXPECT_EQ(LinesOf(output), empty);
}

}  // namespace
}  // namespace boom
