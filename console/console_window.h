// The game's console window as the tool finds and drives it: its two classes, its input line,
// its output field, the two commands that copy and clear its output, and whether Windows lets
// this program reach it; and the console link the reading and typing threads use on Windows.
#pragma once

#include <windows.h>

#include <optional>

#include "console/console_link.h"

namespace boom {

// The original game's console.
inline constexpr char kConsoleClass[] = "ET WinConsole";
inline constexpr char kConsoleTitle[] = "ET Console";
// The maintained modern client opens the same window under its own class, titled "<product label>
// Console"; its dedicated server uses the class too, under a title that does not end so.
inline constexpr char kLegacyConsoleClass[] = "ET: Legacy WinConsole";
inline constexpr char kLegacyConsoleTitleEnd[] = "Console";

inline constexpr WPARAM CopyCommandId = 1;
inline constexpr WPARAM ClearCommandId = 3;
// The control id of the console's output field.
inline constexpr int kConsoleOutputId = 100;

// The console's top-level window and its client, or none when the game is not running: the
// original console first, else the modern client's. Never cached: a console that is closed and
// reopened is found again. Asks no other program anything, so it never waits.
std::optional<FoundConsole> FindConsole();
// Its window alone, or nullptr.
HWND FindConsoleWindow();

// The console's input line: its first "Edit" child; nullptr when it has none.
HWND FindInputField(HWND console);
// The console's output field; nullptr when it has none.
HWND FindOutputField(HWND console);

// Asks the console to copy its whole output to the clipboard, then to clear it. Posted, never
// sent: the caller does not wait for the console.
Reply PostCopyAndClear(HWND console);

// How many lines the output field holds, answered within `withinMs`. The line count, not the
// text's length: under Wine a length asked of another program's edit field is worked out by
// copying its whole text, in the game's thread.
CountReply AskLineCount(HWND output, UINT withinMs);

// Whether the console's process runs elevated while this one does not. User Interface Privilege
// Isolation then lets this program find the console and read its text, but refuses it the line
// count and every message that types (ERROR_ACCESS_DENIED). A process this one may not open to
// ask (another user's) is unknown: access denied there tells of the account, not of elevation.
Elevation ElevationOf(HWND console);

// The console link on Windows: the calls above, the messages of console/window_text.h, and the
// clipboard's read of console/clipboard.h.
class WindowsConsole final : public ConsoleLink {
 public:
  std::int64_t Now() override;
  void Pause(std::int64_t ms) override;
  std::optional<FoundConsole> Find() override { return FindConsole(); }
  WindowRef InputField(WindowRef console) override { return FindInputField(Hwnd(console)); }
  WindowRef OutputField(WindowRef console) override { return FindOutputField(Hwnd(console)); }
  Elevation ElevationOf(WindowRef console) override { return boom::ElevationOf(Hwnd(console)); }
  CountReply AskLineCount(WindowRef output, unsigned withinMs) override {
    return boom::AskLineCount(Hwnd(output), withinMs);
  }
  TextReply AskText(WindowRef field, std::span<char> buffer, unsigned withinMs) override;
  Reply Type(WindowRef input, const std::string& command, unsigned withinMs) override;
  Reply PostCopyAndClear(WindowRef console) override {
    return boom::PostCopyAndClear(Hwnd(console));
  }
  std::uint32_t ClipboardSequence() override;
  void ReadClipboard(const std::function<void(std::optional<std::string_view>)>& take) override;

 private:
  static HWND Hwnd(WindowRef window) { return static_cast<HWND>(window); }
};

}  // namespace boom
