#include "timers/win_timer.h"

#include "timers/monotonic_clock.h"

namespace boom {

namespace {

// WM_TIMER comes on the system's timer tick (about 15.6 ms on Windows), so a timer set for the
// whole delay can be late by up to a tick. Waking this much early, and then for the rest, brings
// the wake close to its due time without spinning.
constexpr std::int64_t kLeadMs = 10;

// How long to set WM_TIMER for, to wake close to a due time `delay` ms away.
UINT ElapseFor(std::int64_t delay) {
  std::int64_t elapse = delay > kLeadMs + USER_TIMER_MINIMUM ? delay - kLeadMs : delay;
  if (elapse < USER_TIMER_MINIMUM) {
    elapse = USER_TIMER_MINIMUM;
  }
  return static_cast<UINT>(elapse);
}

}  // namespace

WakeTimer::~WakeTimer() {
  if (pending_) {
    KillTimer(window_, id_);
  }
}

void WakeTimer::WakeAt(std::int64_t dueMs) {
  // Setting the same id again replaces the pending timer.
  pending_ = true;
  SetTimer(window_, id_, ElapseFor(dueMs - MonotonicMs()), nullptr);
}

void WakeTimer::Stop() {
  if (pending_) {
    pending_ = false;
    KillTimer(window_, id_);
  }
}

bool WakeTimer::OnWmTimer() {
  // A WM_TIMER repeats until killed: one wake a request.
  KillTimer(window_, id_);
  const bool asked = pending_;
  pending_ = false;
  return asked;
}

}  // namespace boom
