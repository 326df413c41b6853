// The game console window: finding it and typing one command into its input field.
#pragma once

#include <windows.h>

#include "tracker/slots.h"

namespace boom {

inline constexpr char kConsoleClass[] = "ET WinConsole";
inline constexpr char kConsoleTitle[] = "ET Console";
// How long a console may take to accept a command's text before the command is dropped. With
// kEnterWaitMs it stays well under a second, so that the window keeps answering other programs
// while a hung console is waited for.
inline constexpr UINT kSendTimeoutMs = 600;
// How long a command waits for the console to run the one typed just before it.
inline constexpr UINT kEnterWaitMs = 250;

// The console's top-level window, or nullptr when the game is not running. Never cached: a
// console that is closed and reopened is found again.
HWND FindConsoleWindow();

// Replaces the console input field's text by `command` and posts Enter. Drops the command
// silently when there is no console or input field, or when the console does not take the
// text within kSendTimeoutMs; no Enter is posted then, so a half-taken text never runs. When the
// field still holds the command typed just before, waits up to kEnterWaitMs for the console to
// run it first.
void SendToConsole(const ConsoleCommand& command);

// The sink the tracker sends its announcements to in the program.
class ConsoleSink final : public CommandSink {
 public:
  void SendToConsole(const ConsoleCommand& command) override { boom::SendToConsole(command); }
};

}  // namespace boom
