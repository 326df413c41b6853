// Finding the game's console among the windows of the desktop: the original game's first, the
// modern client's when there is none, never its dedicated server's.
#include "console/console_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/console_sim.h"
#include "tests/support/pump.h"

namespace boom {
namespace {

// A top-level window of the test's own under a given class and title, recording the commands
// posted to it.
class TopWindow {
 public:
  TopWindow(const char* windowClass, const char* title) : class_(windowClass) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = instance;
    wc.lpszClassName = windowClass;
    RegisterClassA(&wc);  // fails harmlessly when another window of the test holds the class
    window_ = CreateWindowExA(0, windowClass, title, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                              nullptr, instance, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TopWindow() {
    DestroyWindow(window_);
    UnregisterClassA(class_, GetModuleHandleA(nullptr));
  }
  TopWindow(const TopWindow&) = delete;
  TopWindow& operator=(const TopWindow&) = delete;

  HWND Handle() const { return window_; }
  std::vector<std::pair<WPARAM, LPARAM>> commands;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TopWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_COMMAND && self) {
      self->commands.emplace_back(wParam, lParam);
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  const char* class_;
  HWND window_ = nullptr;
};

TEST(FindConsoleWindow, FindsTheOriginalConsoleByItsClassAndExactTitle) {
  EXPECT_EQ(FindConsoleWindow(), nullptr);
  TopWindow console(kConsoleClass, kConsoleTitle);
  EXPECT_EQ(FindConsoleWindow(), console.Handle());
  SetWindowTextA(console.Handle(), "ET Console 2");
  EXPECT_EQ(FindConsoleWindow(), nullptr) << "the title must match exactly";
}

struct ModernCase {
  const char* title;
  bool found;
};

class ModernClientConsole : public ::testing::TestWithParam<ModernCase> {};

TEST_P(ModernClientConsole, IsFoundByItsClassWhenItsTitleEndsInConsole) {
  TopWindow console(kLegacyConsoleClass, GetParam().title);
  EXPECT_EQ(FindConsoleWindow(), GetParam().found ? console.Handle() : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Titles, ModernClientConsole,
                         ::testing::Values(ModernCase{"ET Legacy Console", true},
                                           ModernCase{"ET: Legacy Console", true},
                                           ModernCase{"ET: Legacy Dedicated Server", false},
                                           ModernCase{"ET Legacy Console 2", false},
                                           ModernCase{"", false}));

TEST(FindConsoleWindow, TheModernClientsConsoleIsFoundBesideItsDedicatedServer) {
  TopWindow server(kLegacyConsoleClass, "ET: Legacy Dedicated Server");
  TopWindow client(kLegacyConsoleClass, "ET Legacy Console");
  EXPECT_EQ(FindConsoleWindow(), client.Handle());
}

TEST(FindConsoleWindow, WithBothConsolesOpenTheOriginalIsUsed) {
  TopWindow modern(kLegacyConsoleClass, "ET Legacy Console");
  TopWindow original(kConsoleClass, kConsoleTitle);
  EXPECT_EQ(FindConsoleWindow(), original.Handle());
}

TEST(PostCopyAndClear, PostsCopyThenClearWithoutWaiting) {
  TopWindow console(kConsoleClass, kConsoleTitle);
  PostCopyAndClear(console.Handle());
  EXPECT_TRUE(console.commands.empty()) << "posted, not sent";
  testing::PumpMessagesFor(50);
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
  EXPECT_NE(GetWindowLongA(output, GWL_STYLE) & ES_MULTILINE, 0) << "the output is multi-line";
  EXPECT_EQ(GetWindowLongA(input, GWL_STYLE) & ES_MULTILINE, 0) << "the input line is not";
}

}  // namespace
}  // namespace boom

namespace boom {
namespace {

long LinesOf(HWND output) {
  DWORD_PTR lines = 0;
  EXPECT_NE(SendMessageTimeoutA(output, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &lines), 0);
  return static_cast<long>(lines);
}

TEST(FindOutputField, ItsLineCountGrowsWithEveryPrintAndFallsWithTheClear) {
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  const HWND output = FindOutputField(FindConsoleWindow());
  ASSERT_NE(output, nullptr);
  const long empty = LinesOf(output);
  ASSERT_TRUE(sim.Print("Planted at the Depot.\n"));
  ASSERT_TRUE(sim.WaitForCount("print", 1, 3000));
  EXPECT_GT(LinesOf(output), empty);
  PostCopyAndClear(FindConsoleWindow());
  ASSERT_TRUE(sim.WaitForCount("clear", 1, 3000));
  EXPECT_EQ(LinesOf(output), empty);
}

}  // namespace
}  // namespace boom
