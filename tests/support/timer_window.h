// A hidden window that carries WinTimers for tests that run the program's timers in their own
// process.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <utility>

#include "console/win_timer.h"

namespace boom::testing {

// Turns WM_TIMER into the ticks of bound WinTimers; pumped by the waits of pump.h.
class TimerWindow {
 public:
  TimerWindow();
  ~TimerWindow();
  TimerWindow(const TimerWindow&) = delete;
  TimerWindow& operator=(const TimerWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  // Runs `onTick` for every tick `timer` delivers; other WM_TIMERs of its id are swallowed.
  void Bind(WinTimer& timer, std::function<void()> onTick);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  std::map<UINT_PTR, std::pair<WinTimer*, std::function<void()>>> bound_;
};

}  // namespace boom::testing
