#include "console/console_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"

namespace boom {
namespace {

using testing::ConsoleSim;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TextOf;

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

  explicit FakeConsole(bool withInput) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = kConsoleClass;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, kConsoleClass, kConsoleTitle, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                              nullptr, nullptr, instance, nullptr);
    if (withInput) {
      CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 10, 10, window_, nullptr, instance, nullptr);
      input_ = CreateWindowExA(0, "Edit", "held text", WS_CHILD, 0, 0, 200, 20, window_, nullptr,
                               instance, nullptr);
      CreateWindowExA(0, "Edit", "second edit", WS_CHILD, 0, 30, 200, 20, window_, nullptr,
                      instance, nullptr);
      SetWindowLongPtrA(input_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      editProc_ = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(input_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InputProc)));
    }
  }
  ~FakeConsole() {
    DestroyWindow(window_);
    UnregisterClassA(kConsoleClass, GetModuleHandleA(nullptr));
  }

  HWND Window() const { return window_; }
  HWND Input() const { return input_; }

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
    return CallWindowProcA(self->editProc_, hwnd, msg, wParam, lParam);
  }

  HWND window_ = nullptr;
  HWND input_ = nullptr;
  WNDPROC editProc_ = nullptr;
};

TEST(FindConsoleWindow, FindsTheWindowByClassAndTitleOnly) {
  EXPECT_EQ(FindConsoleWindow(), nullptr);
  FakeConsole console(true);
  EXPECT_EQ(FindConsoleWindow(), console.Window());
  SetWindowTextA(console.Window(), "ET Console 2");
  EXPECT_EQ(FindConsoleWindow(), nullptr) << "the title must match exactly";
}

TEST(SendToConsole, ReplacesTheFirstEditFieldsTextAndPostsOnlyEnterKeyDown) {
  FakeConsole console(true);
  SendToConsole("say_team ^320 sec to Explosion ^7North Gate.");
  console.Drain();
  using Seen = FakeConsole::Seen;
  EXPECT_THAT(console.seen,
              ElementsAre(Seen{WM_SETTEXT, 0, 0, "say_team ^320 sec to Explosion ^7North Gate."},
                          Seen{WM_KEYDOWN, VK_RETURN, 0, {}}));
  EXPECT_EQ(TextOf(console.Input()), "say_team ^320 sec to Explosion ^7North Gate.");
}

TEST(SendToConsole, LooksTheConsoleUpAgainForEveryCommand) {
  {
    FakeConsole first(true);
    SendToConsole("echo one");
    first.Drain();
    EXPECT_EQ(first.seen.size(), 2u);
  }
  FakeConsole second(true);
  SendToConsole("echo two");
  second.Drain();
  ASSERT_EQ(second.seen.size(), 2u);
  EXPECT_EQ(second.seen[0].text, "echo two");
}

TEST(SendToConsole, AConsoleWithoutInputFieldDropsTheCommand) {
  FakeConsole console(false);
  SendToConsole("echo lost");  // nothing to see, and nothing may break
  console.Drain();
  EXPECT_EQ(FindWindowExA(console.Window(), nullptr, "Edit", nullptr), nullptr);
}

TEST(SendToConsole, NoConsoleDropsTheCommandSilentlyAndFast) {
  ASSERT_EQ(FindConsoleWindow(), nullptr);
  const std::int64_t start = MonotonicMs();
  for (int i = 0; i < 50; ++i) {
    SendToConsole("say_team ^35 sec to Explosion ^7North Gate.");
  }
  EXPECT_LT(MonotonicMs() - start, 500) << "fifty dropped commands";
}

// With the simulator: what the game would execute.

TEST(SendToConsoleSim, ACommandIsTypedAndEnteredOnceReplacingTheInputLine) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  const HWND input = FindWindowExA(FindConsoleWindow(), nullptr, "Edit", nullptr);
  ASSERT_NE(input, nullptr);
  DWORD_PTR result = 0;
  ASSERT_NE(SendMessageTimeoutA(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("/kill half typ"),
                                SMTO_NORMAL, 2000, &result),
            0);
  SendToConsole("say_team ^3Dynamite was Defused at: ^7North Gate.");
  ASSERT_TRUE(sim.WaitForCount("exec", 1, 5000));
  testing::PumpMessagesFor(700);  // a second execution would show by now
  EXPECT_THAT(sim.TextsOf("exec"),
              ElementsAre("say_team ^3Dynamite was Defused at: ^7North Gate."));
  EXPECT_THAT(sim.TextsOf("print"), IsEmpty());
}

TEST(SendToConsoleSim, CommandsAreExecutedInOrder) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  const std::vector<std::string> commands{"echo \"^3Boomcount ^7Launch\"", "say_team a", "say b",
                                          "say_buddy c", "echo d"};
  // One command per handler run, as the countdown sends them: the posted Enter of one must reach
  // the console before the next text is sent, or both Enters would run the later text.
  for (const std::string& command : commands) {
    SendToConsole(command);
    testing::PumpMessagesFor(50);
  }
  ASSERT_TRUE(sim.WaitForCount("exec", commands.size(), 5000));
  EXPECT_EQ(sim.TextsOf("exec"), commands);
}

TEST(SendToConsoleSim, CommandsSentBackToBackAllRunOnceInOrder) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  // Both countdowns due at the same moment, or two defusals in one text: no message is pumped
  // between the commands.
  const std::vector<std::string> commands{"say_team ^320 sec to Explosion ^7North Gate.",
                                          "say_team ^320 sec to Explosion ^7Side Entrance.",
                                          "say_team ^3Dynamite was Defused at: ^7Depot."};
  for (const std::string& command : commands) {
    SendToConsole(command);
  }
  ASSERT_TRUE(sim.WaitForCount("exec", commands.size(), 5000));
  testing::PumpMessagesFor(500);  // a doubled execution would show by now
  EXPECT_EQ(sim.TextsOf("exec"), commands);
}

struct HangCase {
  const char* name;
  std::vector<std::string> simArgs;
  DWORD copyDataHangMs;  // 0: the simulator's own --hang does it
  // After the hang was asked for (or after "ready" for --hang): when the console surely hangs,
  // and when it surely answers again.
  std::int64_t sendAtMs;
  std::int64_t overAtMs;
};

void PrintTo(const HangCase& c, std::ostream* os) {
  *os << c.name;
}

class SendToHungConsole : public ::testing::TestWithParam<HangCase> {};

TEST_P(SendToHungConsole, CostsAtMostTheBoundAndDropsTheCommand) {
  const HangCase& c = GetParam();
  ConsoleSim sim(c.simArgs);
  ASSERT_TRUE(sim.Ready());
  std::int64_t reference = sim.ReadyMs();
  if (c.copyDataHangMs) {
    reference = MonotonicMs();
    sim.Hang(c.copyDataHangMs);
  }
  testing::PumpMessagesUntil(reference + c.sendAtMs);
  const std::int64_t start = MonotonicMs();
  SendToConsole("say_team ^35 sec to Explosion ^7North Gate.");
  const std::int64_t took = MonotonicMs() - start;
  EXPECT_LT(took, 2500);
  EXPECT_GE(took, 500) << "the console was not hanging: the case proves nothing";

  // Once the console answers again, the dropped command must not run; the next one does.
  testing::PumpMessagesUntil(reference + c.overAtMs + 500);
  EXPECT_THAT(sim.TextsOf("exec"), IsEmpty());
  SendToConsole("say_team next");
  ASSERT_TRUE(sim.WaitForCount("exec", 1, 5000));
  testing::PumpMessagesFor(300);
  EXPECT_THAT(sim.TextsOf("exec"), ElementsAre("say_team next"));
}

INSTANTIATE_TEST_SUITE_P(
    Hangs, SendToHungConsole,
    ::testing::Values(HangCase{"HungByCopyData", {}, 4000, 300, 4000},
                      HangCase{"HungBySchedule", {"--hang", "1000:4000"}, 0, 1300, 5000}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SendToConsoleSim, AConsoleClosedAndReopenedIsFoundAgain) {
  ConsoleSim sim({"--reopen-every", "1500:600"});
  ASSERT_TRUE(sim.Ready());
  SendToConsole("echo first");
  ASSERT_TRUE(sim.WaitForCount("exec", 1, 3000));
  ASSERT_TRUE(sim.WaitForCount("close", 1, 5000));
  SendToConsole("echo while closed");  // lost: there is no console
  ASSERT_TRUE(sim.WaitForCount("open", 2, 5000));
  SendToConsole("echo again");
  ASSERT_TRUE(sim.WaitForCount("exec", 2, 3000));
  EXPECT_THAT(sim.TextsOf("exec"), ElementsAre("echo first", "echo again"));
}

}  // namespace
}  // namespace boom
