// The settings' boxes as the window shows them: real, modal Windows message boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "ui/message_boxes.h"

namespace boom {
namespace {

// What a message box showed, read from its window by another thread, which then closes it.
struct SeenBox {
  std::string text;
  bool ownerDisabled = false;
  bool ownedByOwner = false;
  HICON icon = nullptr;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
  auto* seen = reinterpret_cast<SeenBox*>(param);
  char className[32];
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") != 0) {
    return TRUE;
  }
  if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    seen->icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
  } else {
    char text[256];
    GetWindowTextA(child, text, sizeof text);
    seen->text += text;
  }
  return TRUE;
}

SeenBox ShowAndRead(HWND owner, const char* caption, void (*show)(MessageBoxes&)) {
  SeenBox seen;
  std::atomic<bool> found = false;
  std::thread watcher([&] {
    for (int i = 0; i < 1000 && !found; ++i) {
      const HWND box = FindWindowA("#32770", caption);
      if (box != nullptr && IsWindowVisible(box)) {
        seen.ownedByOwner = GetWindow(box, GW_OWNER) == owner;
        seen.ownerDisabled = !IsWindowEnabled(owner);
        EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&seen));
        found = true;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(20);
    }
  });
  MessageBoxes boxes(owner);
  show(boxes);
  watcher.join();
  EXPECT_TRUE(found) << caption;
  return seen;
}

class MessageBoxesTest : public ::testing::Test {
 protected:
  // The owner stays hidden: without a window manager Wine waits seconds for focus changes
  // around a shown one, and hidden it is still disabled and owns the box.
  void SetUp() override {
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override { DestroyWindow(owner_); }
  HWND owner_ = nullptr;
};

TEST_F(MessageBoxesTest, ErrorBoxIsCaptionedBoomcountWithTheTextAndAnErrorIcon) {
  const SeenBox seen = ShowAndRead(owner_, "Boomcount", [](MessageBoxes& boxes) {
    boxes.ShowError("Cannot write \"C:\\Zapisywane\\Boomcount.boom\": Access denied.");
  });
  EXPECT_EQ(seen.text, "Cannot write \"C:\\Zapisywane\\Boomcount.boom\": Access denied.");
  EXPECT_TRUE(seen.ownedByOwner);
  EXPECT_TRUE(seen.ownerDisabled);
  EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_HAND));
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(MessageBoxesTest, SavedBoxIsModalWithTheConfirmationAndAnInformationIcon) {
  const SeenBox seen = ShowAndRead(owner_, "Saved", [](MessageBoxes& boxes) { boxes.ShowSaved(); });
  EXPECT_EQ(seen.text, "Settings was saved.");
  EXPECT_TRUE(seen.ownedByOwner);
  EXPECT_TRUE(seen.ownerDisabled);
  EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_ASTERISK));
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

}  // namespace
}  // namespace boom
