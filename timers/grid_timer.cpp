#include "timers/grid_timer.h"

namespace boom {

namespace {

// CreateWaitableTimerExW's flag for a timer of high resolution, from Windows 10 version 1803's
// headers; the MinGW headers pinned at Windows 7 do not define it. Older Windows refuse the flag
// (ERROR_INVALID_PARAMETER).
constexpr DWORD kCreateWaitableTimerHighResolution = 0x00000002;

// A due time relative to now, in the 100-nanosecond units SetWaitableTimer takes, negative.
LARGE_INTEGER RelativeDue(std::int64_t ms) {
  LARGE_INTEGER due;
  due.QuadPart = -ms * 10'000;
  return due;
}

}  // namespace

GridTimer::GridTimer() {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, kCreateWaitableTimerHighResolution,
                                  TIMER_ALL_ACCESS);
  if (timer_ == nullptr) {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
}

GridTimer::~GridTimer() {
  if (timer_ != nullptr) {
    CloseHandle(timer_);
  }
}

void GridTimer::Wait(std::int64_t ms, HANDLE wake) {
  if (ms <= 0) {
    return;
  }
  const LARGE_INTEGER due = RelativeDue(ms);
  if (timer_ == nullptr || !SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
    // No timer at all: a timeout on the system's tick.
    if (wake == nullptr || WaitForSingleObject(wake, static_cast<DWORD>(ms)) == WAIT_FAILED) {
      Sleep(static_cast<DWORD>(ms));
    }
    return;
  }
  const HANDLE handles[] = {timer_, wake};
  const DWORD count = wake != nullptr ? 2 : 1;
  if (WaitForMultipleObjects(count, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
    // Woken by the event, or the wait failed: the next wait sets the timer afresh.
    CancelWaitableTimer(timer_);
  }
}

}  // namespace boom
