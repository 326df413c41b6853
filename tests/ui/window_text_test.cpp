// The one way windows' texts are read, by the program of its own controls and by the tests of
// another program's: asked of the window itself, within a bound.
#include "ui/window_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace boom::ui {
namespace {

HWND MakeEdit(const char* text) {
  return CreateWindowExA(0, "EDIT", text, WS_OVERLAPPED, 0, 0, 200, 30, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

TEST(WindowText, AWindowOfThisThreadAnswersAtOnceWithItsWholeText) {
  const std::string text = "say_team ^3Dynamite was Defused at: ^7\xB1 \xE9";
  const HWND edit = MakeEdit(text.c_str());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(WindowText(edit), text);
  EXPECT_EQ(WindowText(edit, 0), text);
  SetWindowTextA(edit, "");
  EXPECT_EQ(WindowText(edit), "");
  EXPECT_EQ(WindowText(edit, 0), "");
  DestroyWindow(edit);
}

TEST(WindowText, AWindowThatIsGoneHasNoText) {
  const HWND edit = MakeEdit("gone");
  ASSERT_NE(edit, nullptr);
  DestroyWindow(edit);
  EXPECT_EQ(WindowText(edit), "");
  EXPECT_EQ(WindowText(edit, 100), std::nullopt);
}

// A window whose thread answers its messages, and then one whose thread is held up: the reader is
// held up no longer than its bound.
TEST(WindowText, AWindowOfAnotherThreadAnswersWhileItsThreadPumpsAndIsGivenUpOnWhenItIsHeld) {
  std::atomic<HWND> edit = nullptr;
  const HANDLE hold = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread owner([&] {
    edit = MakeEdit("from another thread");
    MSG msg;
    while (WaitForSingleObject(hold, 0) == WAIT_TIMEOUT) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
      }
      MsgWaitForMultipleObjects(1, &hold, FALSE, 10, QS_ALLINPUT);
    }
    WaitForSingleObject(release, INFINITE);
    DestroyWindow(edit);
  });
  while (edit == nullptr) {
    Sleep(1);
  }
  EXPECT_EQ(WindowText(edit, 5000), "from another thread");

  SetEvent(hold);
  Sleep(50);
  const DWORD start = GetTickCount();
  EXPECT_EQ(WindowText(edit, 200), std::nullopt);
  const DWORD took = GetTickCount() - start;
  EXPECT_GE(took, 150u);
  EXPECT_LT(took, 5000u);
  SetEvent(release);
  owner.join();
  CloseHandle(hold);
  CloseHandle(release);
}

}  // namespace
}  // namespace boom::ui
