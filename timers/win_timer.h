// The Windows timers behind Timer1, Dynamit1, Dynamit2 and the send pacer's: WM_TIMER on the
// window's own thread, the countdowns rescheduled against a monotonic clock so that they do not
// drift.
#pragma once

#include <windows.h>

#include <cstdint>

#include "timers/tick_schedule.h"

namespace boom {

// Milliseconds on a monotonic clock (QueryPerformanceCounter), the same in every process.
std::int64_t MonotonicMs();

// A countdown's periodic timer: tick n of a run started at t is due at t + n * period, however
// late earlier ticks were delivered.
class WinTimer {
 public:
  WinTimer(HWND window, UINT_PTR id, UINT periodMs);
  ~WinTimer();
  WinTimer(const WinTimer&) = delete;
  WinTimer& operator=(const WinTimer&) = delete;

  // Starts a run whose ticks are due at firstDueMs + n * period; a running timer keeps its rhythm.
  void StartAt(std::int64_t firstDueMs);
  void Stop();
  bool Running() const { return running_; }

  // Call on WM_TIMER with this timer's id. True when a tick is due: the caller then runs the
  // timer's handler.
  bool OnWmTimer();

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
class PlainTimer {
 public:
  PlainTimer(HWND window, UINT_PTR id, UINT periodMs)
      : window_(window), id_(id), periodMs_(periodMs) {}
  ~PlainTimer();
  PlainTimer(const PlainTimer&) = delete;
  PlainTimer& operator=(const PlainTimer&) = delete;

  void Start();
  void Stop();
  bool Running() const { return running_; }

  // Call on WM_TIMER with this timer's id. False for a tick that was on its way when it stopped.
  bool OnWmTimer() const { return running_; }
  UINT_PTR Id() const { return id_; }

 private:
  HWND window_;
  UINT_PTR id_;
  UINT periodMs_;
  bool running_ = false;
};

// A timer that is due once, at a time on the monotonic clock, and is never delivered before it.
class OneShotTimer {
 public:
  OneShotTimer(HWND window, UINT_PTR id) : window_(window), id_(id) {}
  ~OneShotTimer();
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;

  // Due at `dueMs`; replaces an earlier due time.
  void StartAt(std::int64_t dueMs);
  void Stop();
  bool Running() const { return running_; }

  // Call on WM_TIMER with this timer's id. True once, when it is due; it is stopped then.
  bool OnWmTimer();
  UINT_PTR Id() const { return id_; }

 private:
  void Arm(std::int64_t nowMs);

  HWND window_;
  UINT_PTR id_;
  std::int64_t dueMs_ = 0;
  bool running_ = false;
};

}  // namespace boom
