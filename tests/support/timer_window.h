// A hidden window that carries the program's timers for tests that run them in their own
// process, and hands any other message of its own to a handler.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <utility>

namespace boom::testing {

// Turns WM_TIMER into the wakes of bound timers (WakeTimer); pumped by the waits of pump.h.
class TimerWindow {
 public:
  TimerWindow();
  ~TimerWindow();
  TimerWindow(const TimerWindow&) = delete;
  TimerWindow& operator=(const TimerWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  // Runs `onTick` for every wake `timer` delivers; other WM_TIMERs of its id are swallowed. A
  // WM_TIMER of an id no timer is bound to goes to the handler of WM_TIMER, if there is one.
  template <class Timer>
  void Bind(Timer& timer, std::function<void()> onTick) {
    bound_[timer.Id()] = [&timer, onTick = std::move(onTick)] {
      if (timer.OnWmTimer()) {
        onTick();
      }
    };
  }
  // Runs `handler` for every `message` the window gets.
  void OnMessage(UINT message, std::function<void(WPARAM, LPARAM)> handler) {
    handlers_[message] = std::move(handler);
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  std::map<UINT_PTR, std::function<void()>> bound_;
  std::map<UINT, std::function<void(WPARAM, LPARAM)>> handlers_;
};

}  // namespace boom::testing
