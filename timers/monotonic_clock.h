// The one clock every thread of the program dates by: the window's inputs, the reading thread's
// prints and the typing thread's deadlines are compared with each other, so they must all read it.
#pragma once

#include <cstdint>

namespace boom {

// Milliseconds on a monotonic clock (QueryPerformanceCounter), the same in every process.
std::int64_t MonotonicMs();

}  // namespace boom
