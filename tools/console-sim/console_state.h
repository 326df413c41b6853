// One console window's state and what the simulator's window files share about it: the window
// itself (console_window.cpp), the tests' requests and the player's input (test_protocol.cpp),
// and the frame's work on the console (console_actions.cpp).
#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "tools/console-sim/console_text.h"
#include "tools/console-sim/console_window.h"

namespace boom::sim {

// The window's own messages, which it posts or sends itself.
inline constexpr UINT kMsgHang = WM_APP + 1;  // wParam: milliseconds
inline constexpr UINT kMsgPlayerClick =
    WM_APP + 2;  // the player's click on Clear reaches the button
inline constexpr UINT kMsgPlayerEnter = WM_APP + 3;  // the player's Enter reaches the input line

// One per window, reached through GWLP_USERDATA of the window and of its two subclassed edits.
struct ConsoleState {
  ConsoleSetup* setup = nullptr;
  // The modern client's windows are Unicode (see edit_text.h).
  bool unicode = false;
  HWND input = nullptr;
  HWND output = nullptr;
  HWND clearButton = nullptr;
  HWND history = nullptr;  // only when shown
  // The edit controls' own procedures, under our subclasses.
  WNDPROC inputProc = nullptr;
  WNDPROC outputProc = nullptr;
  UncopiedText uncopied;
  std::optional<OutputCount> count;
  // While the player's click on Clear is delivered, so that it tells itself from the tool's.
  bool playerClicking = false;
  // Lines the player types, each waiting for its Enter.
  std::deque<std::string> playerLines;
};

ConsoleState* StateOf(HWND hwnd);

// What the modern client stamps a print with now: the server's time of its newest snapshot.
std::int64_t StampMs(ConsoleSetup& setup);

// The engine prints `printed` into the output, as the game does, and logs it "print".
void LoggedPrint(ConsoleState& state, std::string_view printed);

// Enter takes the input's line: emptied, echoed, and left for the frame's work to run.
void OnInputEnter(ConsoleState& state);

// The player's Clear, by the button or the `clear` command (`how`, as the log names it).
void PlayerClear(ConsoleState& state, std::string_view how);

// A test's request (protocol.h's CopyDataKind): TRUE when the console took it.
LRESULT OnCopyData(HWND hwnd, ConsoleState& state, const COPYDATASTRUCT& data);
// The player's input, as it reaches the window through its queue.
void OnPlayerClick(HWND hwnd, ConsoleState& state);
void OnPlayerEnter(ConsoleState& state);

}  // namespace boom::sim
