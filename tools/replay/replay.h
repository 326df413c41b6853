// The whole tool in virtual time, without windows: scenario in, typed commands out. The program's
// own App decides (replay_shell.h); the replay plays the console, the clipboard, the game server
// and the clock.
#pragma once

#include <string>
#include <vector>

#include "console/reading.h"
#include "tools/replay/console_output.h"
#include "tools/replay/scenario.h"
#include "tools/replay/virtual_shell.h"
#include "tracker/phrases.h"
#include "tracker/templates.h"

namespace boom::replay {

struct Replay {
  std::vector<SentCommand> sent;
  // The instant the run ended at: its end line, or the first look at the console after the last
  // scenario line at which nothing counts or waits any more.
  Millis endedAtMs = 0;
};

// `templates` as the settings file holds them, which the start-up reads (no template read from a
// file holds a line break); `phrases` as the program builds them at start-up on the system the run
// stands for; `console` the console whose output limit the scenario's prints meet; `road` the
// road the console is read by (a scenario of clip lines is read through the clipboard whatever it
// says).
Replay Run(const Scenario& scenario, const TemplateSet& templates, const Phrases& phrases,
           ConsoleFlavour console = ConsoleFlavour::kOriginal, Road road = Road::kInPlace);

// "12.345 command", as the replay command prints it.
std::string FormatSent(const SentCommand& sent);

}  // namespace boom::replay
