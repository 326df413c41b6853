// A top-level window of the test's own under a given class and title, as a console that the
// console link finds, recording the commands posted to it.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

namespace boom::testing {

class RecordingWindow {
 public:
  RecordingWindow(const char* windowClass, const char* title);
  ~RecordingWindow();
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;

  HWND Handle() const { return window_; }
  // The WM_COMMANDs it got, as (wParam, lParam), in order.
  std::vector<std::pair<WPARAM, LPARAM>> commands;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  const char* class_;
  HWND window_ = nullptr;
};

}  // namespace boom::testing
