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

// A game event's step now: what it does to the client's snapshot, then its print.
void TakeStep(ConsoleState* state, ConsoleSetup& setup, SnapshotStep snapshot,
              std::optional<std::int64_t> joinServerMs, std::string_view print) {
  setup.server.Step(snapshot, joinServerMs, RunMs(setup));
  if (state && !print.empty()) {
    LoggedPrint(*state, print);
  }
}

// The game event whose packet left the server in the frame of `frameMs` reaches the client now,
// its event logged: its steps now, and its later ones planned on the agenda. A plant's server
// frame is logged for the bench.
void EventArrives(ConsoleState* state, ConsoleSetup& setup, const GameEvent& event,
                  std::int64_t frameMs) {
  if (event.kind == GameEventKind::kPlant && setup.server.Remote()) {
    setup.log->Write(kLogServerPlant, std::to_string(frameMs) + " " + event.track);
  }
  const std::int64_t nowMs = RunMs(setup);
  for (GameStep& step :
       GameSteps(event, setup.flavour, setup.language, setup.tagged, setup.renderer)) {
    if (step.afterMs == 0) {
      TakeStep(state, setup, step.snapshot, step.joinServerMs, step.print);
      continue;
    }
    Due later;
    later.atMs = nowMs + step.afterMs;
    later.action = Action::kGameStep;
    later.text = std::move(step.print);
    later.snapshot = step.snapshot;
    later.joinServerMs = step.joinServerMs;
    setup.agenda->Plan(std::move(later));
  }
}

void LogEvent(ConsoleState* state, ConsoleSetup& setup, const std::string& name) {
  if (state) {
    setup.log->Write(kLogEvent, name);
  }
}

// The game event named by `due`, played now. Without server frames it comes at once, its frame
// the one a trip ago, taken after its log line as its print's stamp is; in frames it comes with
// the next frame's packet, up to a frame later (Action::kEventArrives).
void PlayEvent(ConsoleState* state, ConsoleSetup& setup, const Due& due) {
  const std::optional<GameEvent> event = ParseGameEvent(due.text);
  if (!event) {
    return;
  }
  if (!setup.server.InFrames()) {
    LogEvent(state, setup, due.text);
    EventArrives(state, setup, *event, setup.server.EventPacket(RunMs(setup)).frameMs);
    return;
  }
  const GameServer::Packet packet = setup.server.EventPacket(RunMs(setup));
  Due arrival;
  arrival.atMs = packet.arrivesMs;
  arrival.forMs = packet.frameMs;
  arrival.action = Action::kEventArrives;
  arrival.text = due.text;
  setup.agenda->Plan(std::move(arrival));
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
    case Action::kEventArrives:
      if (const std::optional<GameEvent> event = ParseGameEvent(due.text)) {
        LogEvent(state, setup, due.text);
        EventArrives(state, setup, *event, due.forMs);
      }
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
    case Action::kGameStep:
      TakeStep(state, setup, due.snapshot, due.joinServerMs, due.text);
      return;
    case Action::kServerTakes: {
      const std::int64_t serverMs = setup.server.Takes(due, setup.flavour, *setup.agenda);
      setup.log->Write(kLogServerCommand, std::to_string(serverMs) + " " + due.text);
      return;
    }
    case Action::kRelay:
      setup.server.Relayed(due, RunMs(setup));
      if (state) {
        LoggedPrint(*state, due.text);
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
    const bool runs = setup.server.Sent(command, RunMs(setup), *setup.agenda);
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
