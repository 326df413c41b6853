// Typing into the game console's input line: the one routine that types, and the thread that
// types commands in order, never late.
#include "console/console_sender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console_window.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/tolerances.h"
#include "timers/monotonic_clock.h"

namespace boom {
namespace {

using testing::ConsoleSim;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A console window of the test's own, to see exactly which messages reach its input field. Its
// messages are pumped without TranslateMessage, so a posted key-down stays a key-down.
class FakeConsole {
 public:
  struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;  // WM_SETTEXT only
    bool operator==(const Seen&) const = default;
  };

  // Without an input field, a label holds the text instead, to show that nothing else is typed
  // into.
  explicit FakeConsole(bool withInput) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = kConsoleClass;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, kConsoleClass, kConsoleTitle, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                              nullptr, nullptr, instance, nullptr);
    CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 10, 10, window_, nullptr, instance, nullptr);
    input_ = CreateWindowExA(0, withInput ? "Edit" : "Static", "held text", WS_CHILD, 0, 0, 200, 20,
                             window_, nullptr, instance, nullptr);
    second_ = CreateWindowExA(0, "Edit", "second edit", WS_CHILD, 0, 30, 200, 20, window_, nullptr,
                              instance, nullptr);
    if (!withInput) {
      DestroyWindow(second_);
      second_ = nullptr;
    }
    SetWindowLongPtrA(input_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    inputProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(input_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InputProc)));
  }
  ~FakeConsole() {
    DestroyWindow(window_);
    UnregisterClassA(kConsoleClass, GetModuleHandleA(nullptr));
  }

  HWND Window() const { return window_; }
  HWND Input() const { return input_; }
  HWND Second() const { return second_; }

  // Delivers what was posted, as a loop without TranslateMessage would.
  void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&msg);
    }
  }

  std::vector<Seen> seen;

 private:
  static LRESULT CALLBACK InputProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FakeConsole*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_SETTEXT) {
      self->seen.push_back({msg, wParam, 0, reinterpret_cast<const char*>(lParam)});
    } else if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR) {
      self->seen.push_back({msg, wParam, lParam, {}});
    }
    return CallWindowProcA(self->inputProc_, hwnd, msg, wParam, lParam);
  }

  HWND window_ = nullptr;
  HWND input_ = nullptr;
  HWND second_ = nullptr;
  WNDPROC inputProc_ = nullptr;
};

std::string OwnText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::int64_t InASecond() {
  return MonotonicMs() + 1000;
}

TEST(SendToConsole, ReplacesTheFirstEditFieldsTextAndPostsOnlyEnterKeyDown) {
  FakeConsole console(true);
  WindowsConsole link;
  LastTyped last;
  EXPECT_EQ(SendToConsole(link, last, "say_team ^320 sec to Explosion ^7North Gate.", InASecond()),
            TypingOutcome::kTyped);
  console.Drain();
  using Seen = FakeConsole::Seen;
  EXPECT_THAT(console.seen,
              ElementsAre(Seen{WM_SETTEXT, 0, 0, "say_team ^320 sec to Explosion ^7North Gate."},
                          Seen{WM_KEYDOWN, VK_RETURN, 0, {}}));
  EXPECT_EQ(OwnText(console.Input()), "say_team ^320 sec to Explosion ^7North Gate.");
  EXPECT_EQ(OwnText(console.Second()), "second edit");
  EXPECT_EQ(last.field, console.Input());
}

TEST(SendToConsole, LooksTheConsoleUpAgainForEveryCommand) {
  WindowsConsole link;
  LastTyped last;
  {
    FakeConsole first(true);
    SendToConsole(link, last, "echo one", InASecond());
    first.Drain();
    EXPECT_EQ(first.seen.size(), 2u);
  }
  FakeConsole second(true);
  EXPECT_EQ(SendToConsole(link, last, "echo two", InASecond()), TypingOutcome::kTyped);
  second.Drain();
  ASSERT_EQ(second.seen.size(), 2u);
  EXPECT_EQ(second.seen[0].text, "echo two");
}

TEST(SendToConsole, AConsoleWithoutInputFieldGetsNothingTyped) {
  FakeConsole console(false);
  WindowsConsole link;
  LastTyped last;
  EXPECT_EQ(SendToConsole(link, last, "echo lost", InASecond()), TypingOutcome::kNoConsole);
  console.Drain();
  EXPECT_THAT(console.seen, IsEmpty()) << "typed into a child that is not an edit field";
  EXPECT_EQ(OwnText(console.Input()), "held text");
}

TEST(SendToConsole, NoConsoleDropsTheCommandSilentlyAndFast) {
  ASSERT_EQ(FindConsoleWindow(), nullptr);
  WindowsConsole link;
  LastTyped last;
  const std::int64_t start = MonotonicMs();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(SendToConsole(link, last, "say_team ^35 sec to Explosion ^7North Gate.", InASecond()),
              TypingOutcome::kNoConsole);
  }
  EXPECT_LT(MonotonicMs() - start, 500) << "fifty dropped commands";
}

TEST(SendToConsole, ACommandPastItsDeadlineIsNotTyped) {
  FakeConsole console(true);
  WindowsConsole link;
  LastTyped last;
  EXPECT_EQ(SendToConsole(link, last, "say_team late", MonotonicMs() - 1), TypingOutcome::kTooLate);
  console.Drain();
  EXPECT_THAT(console.seen, IsEmpty());
  EXPECT_EQ(OwnText(console.Input()), "held text");
}

// With the simulator, through the typing thread: what the game would execute.

TypeCommand DueNow(std::string command) {
  return {std::move(command), MonotonicMs()};
}

TEST(SendToConsoleSim, ACommandIsTypedAndEnteredOnceReplacingTheInputLine) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  const HWND input = FindInputField(FindConsoleWindow());
  ASSERT_NE(input, nullptr);
  DWORD_PTR result = 0;
  ASSERT_NE(SendMessageTimeoutA(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("/kill half typ"),
                                SMTO_NORMAL, testing::kReplyWithinMs, &result),
            0);
  ConsoleSender sender(std::make_unique<WindowsConsole>());
  sender.Send(DueNow("say_team ^3Dynamite was Defused at: ^7North Gate."));
  ASSERT_TRUE(sim.WaitForCount("exec", 1, testing::kReplyWithinMs));
  testing::PumpMessagesFor(testing::kNothingMoreWithinMs);  // a second execution would show
  EXPECT_THAT(sim.TextsOf("exec"),
              ElementsAre("say_team ^3Dynamite was Defused at: ^7North Gate."));
  EXPECT_THAT(sim.TextsOf("print"), IsEmpty());
  EXPECT_EQ(sender.Dropped(), 0);
}

TEST(SendToConsoleSim, CommandsAreExecutedInOrder) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  const std::vector<std::string> commands{"echo \"^3Boomcount ^7Launch\"", "say_team a", "say b",
                                          "say_buddy c", "echo d"};
  ConsoleSender sender(std::make_unique<WindowsConsole>());
  for (const std::string& command : commands) {
    sender.Send(DueNow(command));
    testing::PumpMessagesFor(50);
  }
  ASSERT_TRUE(sim.WaitForCount("exec", commands.size(), testing::kReplyWithinMs));
  EXPECT_EQ(sim.TextsOf("exec"), commands);
  // Each reported typed, in order, no later than the console ran it: a chat line's round trip
  // counts from there.
  const std::vector<TypedCommand> typed = sender.TakeTyped();
  const std::vector<testing::LogEvent> execs = sim.EventsOf("exec");
  ASSERT_EQ(typed.size(), commands.size());
  for (std::size_t i = 0; i < typed.size(); ++i) {
    EXPECT_EQ(typed[i].command, commands[i]);
    EXPECT_LE(typed[i].typedMs, execs[i].ms) << commands[i];
    EXPECT_GE(typed[i].typedMs, execs[i].ms - testing::kReplyWithinMs) << commands[i];
  }
  EXPECT_THAT(sender.TakeTyped(), IsEmpty()) << "each reported once";
}

TEST(SendToConsoleSim, CommandsSentBackToBackAllRunOnceInOrder) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  // Two echoed announcements due at the same moment, or the launch line and a first
  // announcement: the console takes a text at once and its Enter later, so each command must
  // wait for the one before to run.
  const std::vector<std::string> commands{"echo ^320 sec to Explosion ^7North Gate.",
                                          "echo ^320 sec to Explosion ^7Side Entrance.",
                                          "echo ^3Dynamite was Defused at: ^7Depot."};
  ConsoleSender sender(std::make_unique<WindowsConsole>());
  const std::int64_t start = MonotonicMs();
  for (const std::string& command : commands) {
    sender.Send(DueNow(command));
  }
  EXPECT_LT(MonotonicMs() - start, 50) << "queued, not typed, on the caller's thread";
  ASSERT_TRUE(sim.WaitForCount("exec", commands.size(), testing::kReplyWithinMs));
  testing::PumpMessagesFor(testing::kNothingMoreWithinMs);  // a doubled execution would show
  EXPECT_EQ(sim.TextsOf("exec"), commands);
}

// A console hung for 3 s: what falls due meanwhile is dropped a second after its due time,
// never typed late, and does not hold back what comes after the hang.
TEST(SendToConsoleSim, AHungConsoleCostsItsCommandsASecondEachAndNothingAfterIt) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  ConsoleSender sender(std::make_unique<WindowsConsole>());
  const std::int64_t hungAt = MonotonicMs();
  sim.Hang(3000);
  testing::PumpMessagesUntil(hungAt + 200);
  const std::int64_t firstDue = MonotonicMs();
  sender.Send(DueNow("say_team during the hang"));
  testing::PumpMessagesUntil(hungAt + 700);
  const std::int64_t secondDue = MonotonicMs();
  sender.Send(DueNow("say_team still hung"));
  std::int64_t firstGivenUp = -1;
  std::int64_t secondGivenUp = -1;
  ASSERT_TRUE(testing::PumpUntil(
      [&] {
        if (firstGivenUp < 0 && sender.Dropped() >= 1)
          firstGivenUp = MonotonicMs();
        if (secondGivenUp < 0 && sender.Dropped() >= 2)
          secondGivenUp = MonotonicMs();
        return secondGivenUp >= 0;
      },
      testing::kReplyWithinMs));
  // Given up at its deadline, not before (the console might have woken) and not long after.
  EXPECT_GE(firstGivenUp - firstDue, kCommandLateLimitMs - 20);
  EXPECT_LE(firstGivenUp - firstDue, kCommandLateLimitMs + testing::kGiveUpSlackMs);
  EXPECT_GE(secondGivenUp - secondDue, kCommandLateLimitMs - 20);
  EXPECT_LE(secondGivenUp - secondDue, kCommandLateLimitMs + testing::kGiveUpSlackMs)
      << "held behind the first one";

  testing::PumpMessagesUntil(hungAt + 3500);
  const std::int64_t afterDue = MonotonicMs();
  sender.Send(DueNow("say_team after the hang"));
  ASSERT_TRUE(sim.WaitForCount("exec", 1, testing::kReplyWithinMs));
  testing::PumpMessagesFor(500);
  const auto execs = sim.EventsOf("exec");
  ASSERT_EQ(execs.size(), 1u) << sim.Describe();
  EXPECT_EQ(execs[0].text, "say_team after the hang") << "a dropped command ran after all";
  EXPECT_LE(execs[0].ms - afterDue, testing::kGiveUpSlackMs);
  EXPECT_EQ(sender.Dropped(), 2);
  const std::vector<TypedCommand> typed = sender.TakeTyped();
  ASSERT_EQ(typed.size(), 1u) << "a dropped command was reported typed";
  EXPECT_EQ(typed[0].command, "say_team after the hang");
}

TEST(SendToConsoleSim, AConsoleClosedAndReopenedIsFoundAgain) {
  ConsoleSim sim({"--reopen-every", "1500:600"});
  ASSERT_TRUE(sim.Ready());
  ConsoleSender sender(std::make_unique<WindowsConsole>());
  sender.Send(DueNow("echo first"));
  ASSERT_TRUE(sim.WaitForCount("exec", 1, testing::kReplyWithinMs));
  ASSERT_TRUE(sim.WaitForCount("close", 1, testing::kReplyWithinMs));
  sender.Send(DueNow("echo while closed"));  // lost: there is no console
  ASSERT_TRUE(sim.WaitForCount("open", 2, testing::kReplyWithinMs));
  sender.Send(DueNow("echo again"));
  ASSERT_TRUE(sim.WaitForCount("exec", 2, testing::kReplyWithinMs));
  EXPECT_THAT(sim.TextsOf("exec"), ElementsAre("echo first", "echo again"));
  EXPECT_EQ(sender.Dropped(), 0) << "no console is not a console too slow";
}

}  // namespace
}  // namespace boom
