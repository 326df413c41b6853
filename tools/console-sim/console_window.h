// The console window as the game makes it: an input line that executes on Enter, Copy, Clear and
// Quit buttons, and a read-only output buffer that the game prints to. The modern client's
// flavour makes the same window of Unicode controls under its own class.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tools/console-sim/agenda.h"
#include "tools/console-sim/commands.h"
#include "tools/console-sim/console_text.h"
#include "tools/console-sim/cost_meter.h"
#include "tools/console-sim/event_log.h"
#include "tools/console-sim/game_events.h"
#include "tools/console-sim/game_server.h"

namespace boom::sim {

// What every window of one run shares: owned by the run, it outlives them all. The stamper, the
// server's clock, the flood gate and the lines waiting to run are the engine's and the server's
// state, which a reopened window keeps.
struct ConsoleSetup {
  Flavour flavour = Flavour::kOriginal;
  std::string title;
  // Shown there when given, else kept hidden.
  std::optional<std::pair<std::int64_t, std::int64_t>> showAt;
  std::int64_t simStartMs = 0;  // QpcMs() at the start: the agenda and the flood rule count from it
  GameServer server;            // its clock, which the modern client's stamps show, and its link
  std::string language = "en";  // the modern game code's
  Renderer renderer = Renderer::kFirst;  // the modern client's
  bool tagged = true;                    // the client's notify tag on server notices
  EventLog* log = nullptr;
  LineStamper* stamper = nullptr;  // the modern client's time stamps; null for the original
  CostMeter* cost = nullptr;       // the run's; never null
  Agenda* agenda = nullptr;        // the run's: what is to happen later goes there
  // In the frame loop what WM_COPYDATA asks for is planned for the frame's work, since the game
  // prints only between its pumps; without frames it is done at once.
  bool inFrames = false;
  // Prints that land one a frame (without frames, one every kPieceGapMs).
  std::deque<std::string> pieces;
  // Lines entered into the input and echoed, which the frame's work after the pump runs.
  std::deque<std::string> entered;
};

// The simulator's time: milliseconds since its start, the agenda's clock.
std::int64_t RunMs(const ConsoleSetup& setup);

// Without frames, the time between the prints of a line printed in pieces: a game frame at 125
// frames a second.
inline constexpr std::int64_t kPieceGapMs = 8;

bool RegisterConsoleClass(HINSTANCE instance, Flavour flavour);

// A fresh window with an empty output; logs "open". Null when the window cannot be made.
HWND CreateConsoleWindow(HINSTANCE instance, ConsoleSetup& setup);

// The console stops answering for `ms`: one of its own handlers sleeps.
void HangConsole(HWND console, std::int64_t ms);

// Whether a queued message is one the tool sends: a command to the console, or a key, a text
// query or an edit message to one of its edit controls.
bool IsToolMessage(HWND console, const MSG& msg);

}  // namespace boom::sim
