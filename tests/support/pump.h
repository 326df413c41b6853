// Waiting in a test without starving its own windows: every wait dispatches the thread's messages,
// so that a timer window or a window a test made keeps working while the test waits.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

namespace boom::testing {

// Dispatches this thread's messages until `ms` have passed.
void PumpMessagesFor(DWORD ms);

// Dispatches this thread's messages until MonotonicMs() reaches `atMs`.
void PumpMessagesUntil(std::int64_t atMs);

// Dispatches this thread's messages until `done` holds or `timeoutMs` have passed; whether it
// held. `done` is asked at least once, also when the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

}  // namespace boom::testing
