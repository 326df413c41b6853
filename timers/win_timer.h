// The window thread's wake-up timer behind Dynamit1, Dynamit2 and the send pacer's, on WM_TIMER of
// a window, set against the monotonic clock (timers/monotonic_clock.h).
#pragma once

#include <windows.h>

#include <cstdint>

namespace boom {

// Wakes the window's thread once, close to a time on the monotonic clock: all a timer of the
// tracker's is asked (StartTimer). WM_TIMER comes on the system's timer tick (about 15.6 ms on
// Windows), so a wake far off is set a little early and may come before its time; whether it
// stands for a tick, and when to wake next, is the tracker's to say, which then asks again.
//
// The countdown's wakes stay WM_TIMERs rather than a waitable timer in the message loop: while a
// console is followed the process holds a 1 ms timer resolution, and opts out of its throttling
// when hidden (timers/fine_clock.h), which brings WM_TIMER to within a millisecond or two, and
// the early wake and its second set take up the rest. A tick wakes the thread in order with the
// reads and the player's input, through the one loop IsDialogMessage needs, and the console takes
// a typed command only at its next frame, 8 ms apart, so a finer wake would not reach the game.
class WakeTimer {
 public:
  WakeTimer(HWND window, UINT_PTR id) : window_(window), id_(id) {}
  ~WakeTimer();
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

  // Wakes at `dueMs` (at once for a time already past), in place of the wake asked for before.
  void WakeAt(std::int64_t dueMs);
  // No wake is to come.
  void Stop();
  // Whether a wake is asked for and has not come.
  bool Pending() const { return pending_; }

  // Call on WM_TIMER with this timer's id. True when it is the wake asked for, which is then taken:
  // no other comes until one is asked for again. False for a WM_TIMER that was on its way when the
  // timer stopped.
  bool OnWmTimer();
  UINT_PTR Id() const { return id_; }

 private:
  HWND window_;
  UINT_PTR id_;
  bool pending_ = false;
};

}  // namespace boom
