// The one way windows' texts are read: by the console link of the console's fields, by the program
// of its own controls and by the tests of another program's; asked of the window itself, within a
// bound of bytes and of time.
#include "console/window_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace boom {
namespace {

HWND MakeEdit(const char* text) {
  return CreateWindowExA(0, "EDIT", text, WS_OVERLAPPED, 0, 0, 200, 30, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// An edit made and pumped by a thread of its own, as another program's window is, until the test
// holds that thread up. The edit may be made never to answer WM_GETTEXTLENGTH, as a hung window
// would not.
class EditOnAnotherThread {
 public:
  EditOnAnotherThread(std::string text, bool hangsOnLength) {
    owner_ = std::thread([this, text = std::move(text), hangsOnLength] {
      const HWND edit = MakeEdit("");
      // Longer than an edit takes from its creation text.
      SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
      SetWindowTextA(edit, text.c_str());
      if (hangsOnLength) {
        SetWindowLongPtrA(
            edit, GWLP_USERDATA,
            SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HangsOnLength)));
      }
      edit_ = edit;
      MSG msg;
      while (WaitForSingleObject(hold_, 0) == WAIT_TIMEOUT) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
          DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(1, &hold_, FALSE, 10, QS_ALLINPUT);
      }
      WaitForSingleObject(release_, INFINITE);
      DestroyWindow(edit);
    });
    while (edit_ == nullptr) {
      Sleep(1);
    }
  }
  ~EditOnAnotherThread() {
    SetEvent(hold_);
    SetEvent(release_);
    owner_.join();
    CloseHandle(hold_);
    CloseHandle(release_);
  }
  EditOnAnotherThread(const EditOnAnotherThread&) = delete;
  EditOnAnotherThread& operator=(const EditOnAnotherThread&) = delete;

  HWND Edit() const { return edit_; }
  // Its thread stops pumping messages until the test ends.
  void Hold() { SetEvent(hold_); }

 private:
  static LRESULT CALLBACK HangsOnLength(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETTEXTLENGTH) {
      Sleep(5000);
    }
    const auto edit = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return CallWindowProcA(edit, hwnd, msg, wParam, lParam);
  }

  std::atomic<HWND> edit_ = nullptr;
  const HANDLE hold_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const HANDLE release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread owner_;
};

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
  std::vector<char> buffer(16);
  EXPECT_EQ(ReadWindowText(edit, buffer, 100), std::nullopt);
  EXPECT_EQ(AskWindowText(edit, buffer, 100).reply, Reply::kGone);
}

// A window whose thread answers its messages, and then one whose thread is held up: the reader is
// held up no longer than its bound.
TEST(WindowText, AWindowOfAnotherThreadAnswersWhileItsThreadPumpsAndIsGivenUpOnWhenItIsHeld) {
  EditOnAnotherThread owner("from another thread", false);
  EXPECT_EQ(WindowText(owner.Edit(), 5000), "from another thread");

  owner.Hold();
  Sleep(50);
  const DWORD start = GetTickCount();
  EXPECT_EQ(WindowText(owner.Edit(), 200), std::nullopt);
  const DWORD took = GetTickCount() - start;
  EXPECT_GE(took, 150u);
  EXPECT_LT(took, 5000u);
  std::vector<char> buffer(16);
  EXPECT_EQ(AskWindowText(owner.Edit(), buffer, 100).reply, Reply::kTimedOut)
      << "a window held up is there, not gone";
}

// Another program's window is never asked its length, which under Wine waits on a hung window
// whatever the timeout: the text is read whole all the same, through bounds that grow.
TEST(WindowText, AnotherThreadsWindowIsReadWholeWithoutBeingAskedItsLength) {
  const std::string text(100'000, 'x');
  EditOnAnotherThread owner(text + "end", true);
  const DWORD start = GetTickCount();
  EXPECT_EQ(WindowText(owner.Edit(), 2000), text + "end");
  EXPECT_LT(GetTickCount() - start, 2000u) << "it was asked its length";
}

// A read within a bound says whether the text went on past it, so that a field that holds more
// than any console does, or an input line that holds more than the command, is told apart.
TEST(ReadWindowText, ATextThatFillsTheBoundIsNotWhole) {
  EditOnAnotherThread owner("say_team ^3one", false);
  struct Case {
    std::size_t buffer;
    std::string_view text;
    bool whole;
  };
  for (const Case& c : {Case{32, "say_team ^3one", true}, Case{16, "say_team ^3one", true},
                        Case{15, "say_team ^3one", false}, Case{8, "say_tea", false}}) {
    std::vector<char> buffer(c.buffer, '?');
    const std::optional<BoundedText> read = ReadWindowText(owner.Edit(), buffer, 5000);
    ASSERT_TRUE(read) << c.buffer;
    EXPECT_EQ(read->text, c.text) << c.buffer;
    EXPECT_EQ(read->whole, c.whole) << c.buffer;
  }
}

}  // namespace
}  // namespace boom
