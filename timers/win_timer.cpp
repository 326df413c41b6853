#include "timers/win_timer.h"

namespace boom {

namespace {

// WM_TIMER comes on the system's timer tick (about 15.6 ms on Windows), so a timer set for the
// whole delay can be late by up to a tick. Waking this much early and re-arming for the rest
// brings the tick close to its due time without spinning.
constexpr std::int64_t kLeadMs = 10;
// A wake-up this close before the due time counts as on time: the clock is read in whole
// milliseconds and re-arming for less would only make the tick late.
constexpr std::int64_t kEarlySlackMs = 1;

// How long to set WM_TIMER for, to wake close to a due time `delay` ms away.
UINT ElapseFor(std::int64_t delay) {
  std::int64_t elapse = delay > kLeadMs + USER_TIMER_MINIMUM ? delay - kLeadMs : delay;
  if (elapse < USER_TIMER_MINIMUM) {
    elapse = USER_TIMER_MINIMUM;
  }
  return static_cast<UINT>(elapse);
}

}  // namespace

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

WinTimer::WinTimer(HWND window, UINT_PTR id, UINT periodMs)
    : window_(window), id_(id), schedule_(periodMs) {}

WinTimer::~WinTimer() {
  if (running_) {
    KillTimer(window_, id_);
  }
}

void WinTimer::StartAt(std::int64_t firstDueMs) {
  // A running timer keeps its rhythm: the countdown relies on it when a slot is re-armed.
  if (running_) {
    return;
  }
  schedule_.StartAt(firstDueMs);
  running_ = true;
  Arm(MonotonicMs());
}

void WinTimer::Stop() {
  if (!running_) {
    return;
  }
  running_ = false;
  KillTimer(window_, id_);
}

bool WinTimer::OnWmTimer() {
  if (!running_) {
    // A tick that was already on its way when the timer stopped.
    KillTimer(window_, id_);
    return false;
  }
  const std::int64_t now = MonotonicMs();
  const bool due = schedule_.TakeDueTick(now + kEarlySlackMs);
  Arm(now);
  return due;
}

void WinTimer::Arm(std::int64_t nowMs) {
  // Setting the same id again replaces the pending timer, so each WM_TIMER re-arms for the next
  // due time rather than letting a fixed period drift.
  SetTimer(window_, id_, ElapseFor(schedule_.DelayUntilNext(nowMs)), nullptr);
}

PlainTimer::~PlainTimer() {
  if (running_) {
    KillTimer(window_, id_);
  }
}

void PlainTimer::Start() {
  // A running timer keeps its rhythm.
  if (!running_) {
    running_ = SetTimer(window_, id_, periodMs_, nullptr) != 0;
  }
}

void PlainTimer::Stop() {
  if (running_) {
    running_ = false;
    KillTimer(window_, id_);
  }
}

OneShotTimer::~OneShotTimer() {
  if (running_) {
    KillTimer(window_, id_);
  }
}

void OneShotTimer::StartAt(std::int64_t dueMs) {
  dueMs_ = dueMs;
  running_ = true;
  Arm(MonotonicMs());
}

void OneShotTimer::Stop() {
  if (running_) {
    running_ = false;
    KillTimer(window_, id_);
  }
}

bool OneShotTimer::OnWmTimer() {
  if (!running_) {
    KillTimer(window_, id_);
    return false;
  }
  const std::int64_t now = MonotonicMs();
  if (now < dueMs_) {
    Arm(now);  // woken early on purpose, to come close to the due time
    return false;
  }
  Stop();
  return true;
}

void OneShotTimer::Arm(std::int64_t nowMs) {
  SetTimer(window_, id_, ElapseFor(dueMs_ - nowMs), nullptr);
}

}  // namespace boom
