// The game's console window as the tool finds and drives it: its two classes, its input line,
// its output field and the two commands that copy and clear its output.
#pragma once

#include <windows.h>

#include <optional>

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

// The console's top-level window, or nullptr when the game is not running: the original
// console first, else the modern client's. Never cached: a console that is closed and reopened
// is found again. Asks no other program anything, so it never waits.
HWND FindConsoleWindow();

// Whether `console` is the modern client's, which stamps its prints with the server's time; the
// original's lines carry none. Its class is the system's to tell, so no other program is asked.
bool StampsItsPrints(HWND console);

// The console's input line: its first "Edit" child; nullptr when it has none.
HWND FindInputField(HWND console);
// The console's output field; nullptr when it has none.
HWND FindOutputField(HWND console);

// Asks the console to copy its whole output to the clipboard, then to clear it. Posted, never
// sent: the caller does not wait for the console.
void PostCopyAndClear(HWND console);

// How long one question to the console's output may wait for an answer, its text's read too
// (ReadWindowText).
inline constexpr UINT kAskTimeoutMs = 100;

// How many lines the output field holds; none when the console did not answer in time. The line
// count, not the text's length: under Wine a length asked of another program's edit field is
// worked out by copying its whole text, in the game's thread.
std::optional<long> AskLineCount(HWND output);

}  // namespace boom
