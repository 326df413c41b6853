#include "tests/support/pump.h"

#include "tests/support/clock.h"

namespace boom::testing {

void PumpMessagesFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

void PumpMessagesUntil(std::int64_t atMs) {
  const std::int64_t left = atMs - MonotonicMs();
  if (left > 0) {
    PumpMessagesFor(static_cast<DWORD>(left));
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const std::int64_t deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done()) {
      return true;
    }
    const std::int64_t left = deadline - MonotonicMs();
    if (left <= 0) {
      return false;
    }
    // Wake for our own messages at once, and every 20 ms to look at `done` again.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left < 20 ? left : 20), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

}  // namespace boom::testing
