#include "tools/console-sim/console_actions.h"

#include <optional>
#include <string>
#include <utility>

#include "tools/console-sim/console_state.h"
#include "tools/console-sim/edit_text.h"
#include "tools/console-sim/game_events.h"
#include "tools/console-sim/protocol.h"

namespace boom::sim {
namespace {

// The game event named by `due`: what it prints now, and what it prints later planned on the
// agenda.
void PlayEvent(ConsoleState* state, ConsoleSetup& setup, const Due& due) {
  const std::optional<GameEvent> event = ParseGameEvent(due.text);
  if (!state || !event) {
    return;
  }
  setup.log->Write(kLogEvent, due.text);
  const std::int64_t nowMs = ServerMs(setup);
  for (TimedPrint& print : GamePrints(*event, setup.flavour, setup.language, setup.tagged)) {
    if (print.afterMs == 0) {
      LoggedPrint(*state, print.text);
    } else {
      setup.agenda->Plan({nowMs + print.afterMs, Action::kPrint, std::move(print.text), {}, 0});
    }
  }
}

}  // namespace

void CarryOutOnConsole(HWND console, ConsoleSetup& setup, const Due& due) {
  ConsoleState* state = console ? StateOf(console) : nullptr;
  switch (due.action) {
    case Action::kPrint:
      if (state) {
        LoggedPrint(*state, due.text);
      }
      return;
    case Action::kEvent:
      PlayEvent(state, setup, due);
      return;
    case Action::kPieces:
      setup.pieces.insert(setup.pieces.end(), due.pieces.begin(), due.pieces.end());
      return;
    case Action::kClear:
      // Through the window's queue, as the player's input comes: the next pump handles it.
      if (console) {
        PostMessageA(console, kMsgPlayerClick, 0, 0);
      }
      return;
    case Action::kEnter:
      if (state) {
        state->playerLines.push_back(due.text);
        PostMessageA(console, kMsgPlayerEnter, 0, 0);
      }
      return;
    default:
      return;
  }
}

void RunEnteredCommands(HWND console, ConsoleSetup& setup) {
  ConsoleState* state = console ? StateOf(console) : nullptr;
  while (!setup.entered.empty()) {
    const std::string command = std::move(setup.entered.front());
    setup.entered.pop_front();
    const bool runs = !setup.floodGate || setup.floodGate->Accepts(command, ServerMs(setup));
    setup.log->Write(runs ? kLogExec : kLogDropped, command);
    if (state && state->history) {
      AppendAnsi(state->history, state->unicode, (runs ? "" : "(dropped) ") + command + "\r\n");
    }
    if (state && runs && IsClearCommand(command)) {
      PlayerClear(*state, kPlayerClearByCommand);
    }
  }
}

bool PrintNextPiece(HWND console, ConsoleSetup& setup) {
  if (setup.pieces.empty()) {
    return false;
  }
  const std::string piece = std::move(setup.pieces.front());
  setup.pieces.pop_front();
  if (console) {
    LoggedPrint(*StateOf(console), piece);
  }
  return true;
}

}  // namespace boom::sim
