// The reading thread's wait for its next look on its 10 ms grid: a waitable timer beside an event
// that ends the wait at once (a road switch, a stop). A timed wait of the thread's own sleeps to
// the system's timer tick, 15.6 ms on Windows unless the process asked for a finer one; a
// high-resolution waitable timer (Windows 10 version 1803 and later) wakes within a millisecond
// or so of its time whatever the process's timer resolution, as Windows 11 may ignore that
// request for a process whose windows are hidden, minimised or covered by the game.
#pragma once

#include <windows.h>

#include <cstdint>

namespace boom {

class GridTimer {
 public:
  // The high-resolution timer, or where Windows cannot make one an ordinary waitable timer.
  GridTimer();
  ~GridTimer();
  GridTimer(const GridTimer&) = delete;
  GridTimer& operator=(const GridTimer&) = delete;

  // Waits `ms` milliseconds, or until `wake` (an event) is set; at once for none left.
  void Wait(std::int64_t ms, HANDLE wake);

 private:
  HANDLE timer_ = nullptr;
};

}  // namespace boom
