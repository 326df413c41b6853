/*
 * Poses as a console with a real window: the constructor registers the class and creates the
 * window, whose procedure appends each WM_COMMAND to commands. Posted commands arrive only while
 * the owning thread dispatches messages. AddOutput must come before Print, which writes to the
 * field it made.
 */
#include "tests/support/recording_window.h"

#include <string>

#include "console/console_window.h"

namespace boom::testing {

RecordingWindow::RecordingWindow(const char* windowClass, const char* title) : class_(windowClass) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Proc;
  wc.hInstance = instance;
  wc.lpszClassName = windowClass;
  RegisterClassA(&wc);  // fails harmlessly when another window of the test holds the class
  window_ = CreateWindowExA(0, windowClass, title, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                            nullptr, instance, nullptr);
  // Set only once creation is over, so messages sent during it find null in Proc and go to
  // DefWindowProcA.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

RecordingWindow::~RecordingWindow() {
  // Takes the output field with it, and comes first because a class cannot be unregistered while a
  // window of it exists.
  DestroyWindow(window_);
  UnregisterClassA(class_, GetModuleHandleA(nullptr));
}

HWND RecordingWindow::AddOutput(std::string_view text) {
  const std::string initial(text);
  output_ = CreateWindowExA(
      0, "EDIT", initial.c_str(), WS_CHILD | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0, 280,
      150, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kConsoleOutputId)),
      GetModuleHandleA(nullptr), nullptr);
  // Zero raises the edit's limit to its maximum, so long output is not cut off at the default.
  SendMessageA(output_, EM_SETLIMITTEXT, 0, 0);
  return output_;
}

void RecordingWindow::Print(std::string_view text) {
  const std::string appended(text);
  const auto end = static_cast<WPARAM>(GetWindowTextLengthA(output_));
  // An empty selection at the end, such as 5 to 5 after five characters, turns the replacement
  // into an append.
  SendMessageA(output_, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageA(output_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(appended.c_str()));
}

LRESULT CALLBACK RecordingWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_COMMAND && self) {
    self->commands.emplace_back(wParam, lParam);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace boom::testing
