#include "tools/console-sim/console_actions.h"

#include <optional>
#include <string>
#include <utility>

#include "tools/console-sim/commands.h"
#include "tools/console-sim/console_state.h"
#include "tools/console-sim/edit_text.h"
#include "tools/console-sim/game_events.h"
#include "tools/console-sim/protocol.h"

namespace boom::sim {
namespace {

// A game event's step now: the server's map restart, then the print on the restarted map.
void TakeStep(ConsoleState* state, ConsoleSetup& setup, bool mapRestart, std::string_view print) {
  if (mapRestart) {
    setup.serverClock.Restart(RunMs(setup));
  }
  if (state && !print.empty()) {
    LoggedPrint(*state, print);
  }
}

// The game event named by `due`: its steps now, and its later ones planned on the agenda.
void PlayEvent(ConsoleState* state, ConsoleSetup& setup, const Due& due) {
  const std::optional<GameEvent> event = ParseGameEvent(due.text);
  if (!event) {
    return;
  }
  if (state) {
    setup.log->Write(kLogEvent, due.text);
  }
  const std::int64_t nowMs = RunMs(setup);
  for (GameStep& step : GameSteps(*event, setup.flavour, setup.language, setup.tagged)) {
    if (step.afterMs == 0) {
      TakeStep(state, setup, step.mapRestart, step.print);
    } else {
      setup.agenda->Plan({nowMs + step.afterMs,
                          step.mapRestart ? Action::kMapRestart : Action::kPrint,
                          std::move(step.print),
                          {},
                          0});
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
    case Action::kMapRestart:
      TakeStep(state, setup, true, due.text);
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
    const bool runs = !setup.floodGate || setup.floodGate->Accepts(command, RunMs(setup));
    setup.log->Write(runs ? kLogExec : kLogDropped, command);
    if (state && state->history) {
      AppendAnsi(state->history, state->unicode, (runs ? "" : "(dropped) ") + command + "\r\n");
    }
    if (state && runs && IsClearCommand(command)) {
      PlayerClear(*state, kPlayerClearByCommand);
    }
    if (state && runs) {
      if (const std::optional<std::string> echoed = EchoedText(command)) {
        LoggedPrint(*state, *echoed);  // the game's own print, stamped in the modern client
      }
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
