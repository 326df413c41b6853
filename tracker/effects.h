// What the tracker's decisions ask of the shell: commands to type, timers to start or stop. The
// tracker never calls out; each of its inputs returns these, in the order they are to be done.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "tracker/templates.h"

namespace boom {

// Milliseconds on the shell's monotonic clock (virtual time in the replay and the tests).
using Millis = std::int64_t;

// The timers the tracker runs: the two countdowns, which tick every kCountdownPeriodMs from their
// start, and the send pacer's, which is due once.
enum class TimerId { kDynamit1, kDynamit2, kPacer };

// Type `command` into the game console's input field and press Enter. A command that cannot be
// typed by `dueMs` + kCommandLateLimitMs is dropped rather than typed late.
struct TypeCommand {
  ConsoleCommand command;
  Millis dueMs = 0;
};

// Start `timer` so that its first tick comes at `firstDueMs`: a countdown's ticks are then due at
// firstDueMs + n * kCountdownPeriodMs (n = 0, 1, ...) until it is stopped, the pacer's once. A
// tracker never starts a timer that runs.
struct StartTimer {
  TimerId timer = TimerId::kDynamit1;
  Millis firstDueMs = 0;
};

// Stop `timer`; a tick of it that is already on its way is to be ignored. A tracker never stops a
// timer that is stopped.
struct StopTimer {
  TimerId timer = TimerId::kDynamit1;
};

// Added with emplace_back(std::in_place_type<...>): GCC 12 at -O2 warns falsely of an
// uninitialised string when a timer alternative is pushed as a temporary.
using Effect = std::variant<TypeCommand, StartTimer, StopTimer>;
using Effects = std::vector<Effect>;

inline constexpr Millis kCountdownPeriodMs = 1000;

// A countdown's tick delivered this much before its due time counts as it: the shell reads its
// clock in whole milliseconds, and waiting for the rest would only make the tick late.
inline constexpr Millis kTickEarlyMs = 1;

// An announcement typed later than this after it fell due would mislead ("5 sec" with four left).
inline constexpr Millis kCommandLateLimitMs = 1000;

}  // namespace boom
