#include "timers/monotonic_clock.h"

#include <windows.h>

namespace boom {

std::int64_t MonotonicMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  // Split so that counter * 1000 cannot overflow on a long-running machine.
  const std::int64_t f = frequency.QuadPart;
  const std::int64_t c = counter.QuadPart;
  return c / f * 1000 + c % f * 1000 / f;
}

}  // namespace boom
