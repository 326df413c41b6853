// The tests' one clock: the program's own MonotonicMs, QueryPerformanceCounter in milliseconds.
// The console simulator stamps its log with the same counter, so that a test compares log times
// with its own, and tests time the program's timers by the clock those timers run on.
#pragma once

#include "timers/monotonic_clock.h"

namespace boom::testing {

using boom::MonotonicMs;

}  // namespace boom::testing
