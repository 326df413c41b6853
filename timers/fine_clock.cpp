#include "timers/fine_clock.h"

#include <windows.h>

#include <mmsystem.h>

namespace boom {

namespace {

constexpr UINT kResolutionMs = 1;

// SetProcessInformation came with Windows 8 and its power throttling class with Windows 10
// version 1709; the MinGW headers pinned at Windows 7 do not declare the function. Found by name
// at run time, so that older Windows, which lack it, simply go without.
using SetProcessInformationFn = BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID, DWORD);

// With a bit in ControlMask and not in StateMask, the process opts out of that throttling;
// with neither, the system decides again.
void OptOutOfThrottling(bool optOut) {
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto set = kernel == nullptr
                       ? nullptr
                       : reinterpret_cast<SetProcessInformationFn>(reinterpret_cast<void*>(
                             GetProcAddress(kernel, "SetProcessInformation")));
  if (set == nullptr) {
    return;
  }
  PROCESS_POWER_THROTTLING_STATE state{};
  state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
  state.ControlMask = optOut ? PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION |
                                   PROCESS_POWER_THROTTLING_EXECUTION_SPEED
                             : 0;
  state.StateMask = 0;
  // Refused by a Windows that knows the function but not the class (Wine may refuse it too):
  // the timers then keep whatever the system gives, which is all that can be done.
  set(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state);
}

}  // namespace

void FineClock::Hold(bool fine) {
  if (fine == held_) {
    return;
  }
  held_ = fine;
  OptOutOfThrottling(fine);
  if (fine) {
    resolutionTaken_ = timeBeginPeriod(kResolutionMs) == TIMERR_NOERROR;
  } else if (resolutionTaken_) {
    timeEndPeriod(kResolutionMs);
    resolutionTaken_ = false;
  }
}

}  // namespace boom
