// What the end-to-end tests share: the real Boomcount.exe started beside the test and reached
// only through its windows, the message boxes it shows, the settings file and the clipboard, and
// prints into the console simulator that are known to have reached a copy.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/console/win_support.h"

namespace boom::e2e {

// Generous: the machines are shared and Wine starts programs slowly.
inline constexpr DWORD kStartTimeoutMs = 30000;
inline constexpr DWORD kAnswerTimeoutMs = 10000;

// An announcement comes at its second after arming, and arming comes at the first poll that
// reads the copy holding the plant: counted from that copy, a little before is timer jitter and
// later is a poll or a loaded machine.
inline constexpr std::int64_t kEarlyMs = 150;
inline constexpr std::int64_t kLateMs = 500;

// WM_GETTEXT, which is marshalled between processes (GetWindowText would not ask the control).
std::string TextOf(HWND window);
bool SetTextOf(HWND window, const std::string& text);
std::string ClassOf(HWND window);

// The top-level windows of a process, visible ones only when asked.
std::vector<HWND> TopLevelWindowsOf(DWORD processId, bool visibleOnly);

// The visible message box of a process with this caption, or nullptr.
HWND MessageBoxOf(DWORD processId, std::string_view caption);
// The box's message: its static control with text (the icon's has none).
std::string MessageOf(HWND box);
// Presses the box's OK button and waits until the box is gone.
bool PressOk(HWND box);

// One run of Boomcount.exe, ended by its own process handle.
class Boomcount {
 public:
  Boomcount();
  ~Boomcount() { End(); }
  Boomcount(const Boomcount&) = delete;
  Boomcount& operator=(const Boomcount&) = delete;

  // The main window once it is shown; nullptr when it did not come.
  HWND WaitForForm();
  HWND Form() const { return form_; }
  DWORD ProcessId() const { return info_.dwProcessId; }
  // The control with this id (layout.h), found through its parent.
  HWND Control(int id) const;
  // Closes the window as the user does and waits for the program to end by itself.
  bool CloseAndWait();
  void End();

 private:
  PROCESS_INFORMATION info_{};
  HWND form_ = nullptr;
};

// The selector's pick as a user makes it: arrow keys in its edit field until it shows `label`.
bool PickChannel(const Boomcount& app, std::string_view label);
// Types `text` into the selector's edit field, one WM_CHAR a character.
bool TypeIntoSelector(const Boomcount& app, std::string_view text);

// Clicks the Save button without waiting for what the click shows.
void ClickSave(const Boomcount& app);

// The settings file's bytes; none when it cannot be read.
std::optional<std::string> ReadSettingsFile();
bool WriteSettingsFile(std::string_view bytes);
// No file and no folder in the file's place.
void RemoveSettingsFile();
// The names in the settings folder, for spotting leftovers of a failed write.
std::vector<std::string> SettingsFolderNames();

bool SetClipboardText(std::string_view text);
bool EmptyClipboardNow();

// Prints `text` (no colour codes) into the simulator and waits until a copy holds it; a print
// that lands between a poll's copy and clear is cleared unseen, so it is printed again. The
// time of that copy, or none.
std::optional<std::int64_t> PrintSeen(const testing::ConsoleSim& sim, std::string_view text);

// The texts the console executed.
std::vector<std::string> Execs(const testing::ConsoleSim& sim);

// Every case starts from a prefix without the settings file, with an empty clipboard and with
// none of the programs of an earlier case left.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace boom::e2e
