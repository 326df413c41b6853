// The Windows timers behind Timer1, Dynamit1 and Dynamit2: WM_TIMER on the window's own thread,
// rescheduled against a monotonic clock so that a countdown does not drift.
#pragma once

#include <windows.h>

#include <cstdint>

#include "console/tick_schedule.h"
#include "tracker/slots.h"

namespace boom {

// Milliseconds on a monotonic clock (QueryPerformanceCounter).
std::int64_t MonotonicMs();

class WinTimer final : public Timer {
 public:
  WinTimer(HWND window, UINT_PTR id, UINT periodMs);
  ~WinTimer();
  WinTimer(const WinTimer&) = delete;
  WinTimer& operator=(const WinTimer&) = delete;

  void Start() override;
  void Stop() override;
  bool Running() const override { return running_; }

  // Call on WM_TIMER with this timer's id. True when a tick is due: the caller then runs the
  // timer's handler.
  bool OnWmTimer();
  // How many due times the last tick stood for: more than 1 after this thread was held up.
  std::int64_t TicksTaken() const { return schedule_.LastTaken(); }

  UINT_PTR Id() const { return id_; }

 private:
  void Arm(std::int64_t nowMs);

  HWND window_;
  UINT_PTR id_;
  TickSchedule schedule_;
  bool running_ = false;
};

// A plain periodic WM_TIMER, for the poll: it needs a steady rhythm, not the countdown's
// precision, and so wakes once per period.
class PlainTimer final : public Timer {
 public:
  PlainTimer(HWND window, UINT_PTR id, UINT periodMs)
      : window_(window), id_(id), periodMs_(periodMs) {}
  ~PlainTimer();
  PlainTimer(const PlainTimer&) = delete;
  PlainTimer& operator=(const PlainTimer&) = delete;

  void Start() override;
  void Stop() override;
  bool Running() const override { return running_; }

  // Call on WM_TIMER with this timer's id. False for a tick that was on its way when it stopped.
  bool OnWmTimer() const { return running_; }

 private:
  HWND window_;
  UINT_PTR id_;
  UINT periodMs_;
  bool running_ = false;
};

}  // namespace boom
