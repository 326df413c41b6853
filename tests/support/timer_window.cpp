/*
 * Routes the messages of a message-only window to callbacks on the thread that dispatches them: a
 * WM_TIMER first to the timer bound to its id, anything left to the handler of its message, and
 * the rest to DefWindowProcA.
 */
#include "tests/support/timer_window.h"

namespace boom::testing {
namespace {

constexpr char kTimerWindowClass[] = "BoomTestTimers";

}  // namespace

TimerWindow::TimerWindow() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = &TimerWindow::Proc;
  wc.hInstance = instance;
  wc.lpszClassName = kTimerWindowClass;
  RegisterClassA(&wc);  // fails harmlessly when an earlier test registered it
  hwnd_ = CreateWindowExA(0, kTimerWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                          this);
}

TimerWindow::~TimerWindow() {
  if (hwnd_) {
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK TimerWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Stored this early so that the later messages of CreateWindowExA already find the object. The
  // message still falls through to DefWindowProcA, whose TRUE lets the creation go on.
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TimerWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_TIMER && self) {
    if (const auto found = self->bound_.find(wParam); found != self->bound_.end()) {
      found->second();
      return 0;
    }
  }
  if (self) {
    if (const auto found = self->handlers_.find(msg); found != self->handlers_.end()) {
      found->second(wParam, lParam);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace boom::testing
