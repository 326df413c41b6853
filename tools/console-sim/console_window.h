// The console window as the game makes it: an input line that executes on Enter, Copy, Clear and
// Quit buttons, and a read-only output buffer that the game prints to.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <utility>

#include <cstdint>
#include <string_view>

#include "tools/console-sim/event_log.h"

namespace boom::sim {

inline constexpr char kConsoleClass[] = "ET WinConsole";
inline constexpr char kConsoleTitle[] = "ET Console";

bool RegisterConsoleClass(HINSTANCE instance);

// A fresh window with an empty output; logs "open". Null when the window cannot be made. It is
// shown at `showAt` when given, else kept hidden.
HWND CreateConsoleWindow(HINSTANCE instance, EventLog& log,
                         const std::optional<std::pair<std::int64_t, std::int64_t>>& showAt);

// Prints as the game prints, and logs the text as "print".
void PrintToConsole(HWND console, std::string_view text);

// The console stops answering for `ms`: one of its own handlers sleeps.
void HangConsole(HWND console, std::int64_t ms);

}  // namespace boom::sim
