// What the tracker's decisions ask of the shell: commands to type, timers to start or stop. The
// tracker never calls out; each of its inputs returns these, in the order they are to be done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "tracker/templates.h"

namespace boom {

// Milliseconds on the shell's monotonic clock (virtual time in the replay and the tests).
using Millis = std::int64_t;

// The timers the tracker runs: the two countdowns, which tick every kCountdownPeriodMs from their
// start, and the send pacer's. The shell's timer only wakes the tracker at the time asked for; the
// countdown's rhythm is the tracker's own, which asks for each next tick when one comes.
enum class TimerId { kDynamit1, kDynamit2, kPacer };
inline constexpr std::size_t kTimerCount = 3;

// Type `command` into the game console's input field and press Enter. A command that cannot be
// typed by `dueMs` + kCommandLateLimitMs is dropped rather than typed late.
struct TypeCommand {
  ConsoleCommand command;
  Millis dueMs = 0;
};

// What the typing thread did with a TypeCommand: `command` typed into the console, its Enter
// posted at typedMs. A chat line's round trip counts from then.
struct TypedCommand {
  ConsoleCommand command;
  Millis typedMs = 0;
};

// Wake the tracker by `timer` at `dueMs`, once (Tracker::TimerDue), in place of any wake the timer
// was asked for before. The wake may come a little early (the tracker then asks for the same time
// again) or late, never twice.
struct StartTimer {
  TimerId timer = TimerId::kDynamit1;
  Millis dueMs = 0;
};

// Stop `timer`: the wake it was asked for is not to come, and one already on its way is ignored. A
// tracker never stops a timer that is stopped.
struct StopTimer {
  TimerId timer = TimerId::kDynamit1;
};

// Added with emplace_back(std::in_place_type<...>): GCC 12 at -O2 warns falsely of an
// uninitialised string when a timer alternative is pushed as a temporary.
using Effect = std::variant<TypeCommand, StartTimer, StopTimer>;
using Effects = std::vector<Effect>;

inline constexpr Millis kCountdownPeriodMs = 1000;

// A countdown's wake this much before its tick's due time counts as the tick: the shell reads its
// clock in whole milliseconds, and asking again for the rest would only make the tick late. A
// wake earlier than that stands for no tick.
inline constexpr Millis kTickEarlyMs = 1;

// An announcement typed later than this after it fell due would mislead ("5 sec" with four left).
inline constexpr Millis kCommandLateLimitMs = 1000;

}  // namespace boom
