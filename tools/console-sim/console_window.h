// The console window as the game makes it: an input line that executes on Enter, Copy, Clear and
// Quit buttons, and a read-only output buffer that the game prints to. The modern client's
// flavour makes the same window of Unicode controls under its own class.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/console-sim/cost_meter.h"
#include "tools/console-sim/event_log.h"
#include "tools/console-sim/sim_core.h"

namespace boom::sim {

// What every window of one run shares: owned by the run, it outlives them all. The stamper and
// the flood gate are the engine's and the server's state, which a reopened window keeps.
struct ConsoleSetup {
  Flavour flavour = Flavour::kOriginal;
  std::string title;
  // Shown there when given, else kept hidden.
  std::optional<std::pair<std::int64_t, std::int64_t>> showAt;
  std::int64_t simStartMs = 0;  // QpcMs() at the start: the server time counts from it
  EventLog* log = nullptr;
  LineStamper* stamper = nullptr;  // the modern client's time stamps; null for the original
  FloodGate* floodGate = nullptr;  // null without --server
  CostMeter* cost = nullptr;       // null without --cost-log
  // In the frame loop a print asked for by WM_COPYDATA waits here for the frame's work, since
  // the game prints only between its pumps.
  bool deferPrints = false;
  std::vector<std::string> deferredPrints;
};

bool RegisterConsoleClass(HINSTANCE instance, Flavour flavour);

// A fresh window with an empty output; logs "open". Null when the window cannot be made.
HWND CreateConsoleWindow(HINSTANCE instance, ConsoleSetup& setup);

// Prints as the game prints, and logs the text as "print".
void PrintToConsole(HWND console, std::string_view text);

// The console stops answering for `ms`: one of its own handlers sleeps.
void HangConsole(HWND console, std::int64_t ms);

// Whether a queued message is one the tool sends: a command to the console, or a key, a text
// query or an edit message to one of its edit controls.
bool IsToolMessage(HWND console, const MSG& msg);

}  // namespace boom::sim
