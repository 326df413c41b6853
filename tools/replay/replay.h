// The whole tool in virtual time, without windows: scenario in, typed commands out.
#pragma once

#include <string>
#include <vector>

#include "tools/replay/scenario.h"
#include "tracker/templates.h"

namespace boom::replay {

inline constexpr Millis kPollPeriodMs = 100;

struct SentCommand {
  Millis at;
  ConsoleCommand command;
};

std::vector<SentCommand> Run(const Scenario& scenario, const TemplateSet& templates);

// "12.345 command", as the replay command prints it.
std::string FormatSent(const SentCommand& sent);

}  // namespace boom::replay
