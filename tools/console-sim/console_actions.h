// The frame's work on the console: what the agenda and the tests' requests carry out (a print, a
// game event and its later steps, pieces, the player's Clear or typed line, a command reaching
// the server and the chat line it relays back), the lines entered in the pump, and the next
// piece of a line printed in pieces.
#pragma once

#include <windows.h>

#include "tools/console-sim/agenda.h"
#include "tools/console-sim/console_window.h"

namespace boom::sim {

// Carries out `due` (the agenda's kPrint to kRelay) on `console`, which may be null: the game's
// prints are then lost, as with its real console, but the server and the client's snapshot go
// on.
void CarryOutOnConsole(HWND console, ConsoleSetup& setup, const Due& due);

// Runs the lines entered since the last call, in order: logs each "exec", or "dropped" by the
// server's flood rule, sends what goes to the server on its way there, empties the output on
// `clear` and prints an `echo`'s text. `console` may be null.
void RunEnteredCommands(HWND console, ConsoleSetup& setup);

// Prints the next waiting piece, if any; whether there was one.
bool PrintNextPiece(HWND console, ConsoleSetup& setup);

}  // namespace boom::sim
