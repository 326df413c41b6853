// What a read of the console hands the core: the events found in what the console printed and
// when it printed it, or what a console's text taken as history left on its fuse.
#pragma once

#include <optional>

#include "tracker/effects.h"
#include "tracker/pickup.h"
#include "tracker/recogniser.h"

namespace boom {

// What the reading thread found in what the console printed, and when it printed it (dated there,
// never after the read); or, for a console's text taken as history, what that history left on its
// fuse, and when it was read (its events are then none).
struct ReadText {
  ConsoleEvents events;
  Millis printedMs = 0;
  std::optional<HistoryFuses> history = std::nullopt;
};

}  // namespace boom
