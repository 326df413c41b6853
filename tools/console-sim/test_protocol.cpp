// What tests ask of the console by WM_COPYDATA (protocol.h), and the player's input that two of
// those requests make: a click on Clear and a typed line, which reach the window through its own
// queue, as a click or a key does, so that neither is one of the tool's messages.
#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/console_actions.h"
#include "tools/console-sim/console_state.h"
#include "tools/console-sim/edit_text.h"
#include "tools/console-sim/game_events.h"
#include "tools/console-sim/protocol.h"

namespace boom::sim {
namespace {

// The parts of a request that holds several, separated by NUL, which no print holds.
std::vector<std::string> SplitAtNul(std::string_view bytes) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t nul = bytes.find('\0');
    parts.emplace_back(bytes.substr(0, nul));
    if (nul == std::string_view::npos) {
      return parts;
    }
    bytes.remove_prefix(nul + 1);
  }
}

// In the frame loop what a request asks is planned for the frame's work, since the game prints
// only between its pumps; without frames it is done at once.
void CarryOutOrPlan(HWND hwnd, ConsoleSetup& setup, Due due) {
  if (setup.inFrames) {
    setup.agenda->Plan(std::move(due));
  } else {
    CarryOutOnConsole(hwnd, setup, due);
  }
}

}  // namespace

LRESULT OnCopyData(HWND hwnd, ConsoleState& state, const COPYDATASTRUCT& data) {
  ConsoleSetup& setup = *state.setup;
  const std::string_view bytes(static_cast<const char*>(data.lpData),
                               data.lpData ? data.cbData : 0);
  Due due;
  due.atMs = RunMs(setup);
  switch (data.dwData) {
    case kCopyDataPrint:
      due.action = Action::kPrint;
      due.text = bytes;
      break;
    case kCopyDataHang:
      if (const std::optional<std::int64_t> ms = ParseMs(bytes)) {
        Sleep(static_cast<DWORD>(*ms));
        return TRUE;
      }
      return FALSE;
    case kCopyDataEvent: {
      // Played one after another in the same handling (or the same frame's work), as the game
      // prints what one snapshot brought: no read of the tool's comes between them.
      const std::vector<std::string> names = SplitAtNul(bytes);
      for (const std::string& name : names) {
        if (!ParseGameEvent(name)) {
          return FALSE;
        }
      }
      due.action = Action::kEvent;
      for (const std::string& name : names) {
        due.text = name;
        CarryOutOrPlan(hwnd, setup, due);
      }
      return TRUE;
    }
    case kCopyDataPieces:
      due.action = Action::kPieces;
      due.pieces = SplitAtNul(bytes);
      break;
    case kCopyDataClear:
    case kCopyDataEnter:
      // Input of the player's, which reaches the window through its queue, in this very pump.
      due.action = data.dwData == kCopyDataClear ? Action::kClear : Action::kEnter;
      due.text = bytes;
      CarryOutOnConsole(hwnd, setup, due);
      return TRUE;
    default:
      return FALSE;
  }
  CarryOutOrPlan(hwnd, setup, std::move(due));
  return TRUE;
}

void OnPlayerClick(HWND hwnd, ConsoleState& state) {
  // As a click does: the button tells its parent, by a message the window's own thread sends.
  state.playerClicking = true;
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(kButtonClear, BN_CLICKED),
               reinterpret_cast<LPARAM>(state.clearButton));
  state.playerClicking = false;
}

void OnPlayerEnter(ConsoleState& state) {
  if (state.playerLines.empty()) {
    return;
  }
  SetText(state.input, state.unicode, state.playerLines.front());
  state.playerLines.pop_front();
  OnInputEnter(state);
}

}  // namespace boom::sim
