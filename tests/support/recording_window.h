// A top-level window of the test's own under a given class and title, as a console that the
// console link finds, recording the commands posted to it; given an output field, a console whose
// output the test writes.
#pragma once

#include <windows.h>

#include <string_view>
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
  // Adds the output field (the console's control id) holding `text` from its creation on.
  HWND AddOutput(std::string_view text);
  // Appends `text` to the output as the console prints.
  void Print(std::string_view text);
  HWND Output() const { return output_; }
  // The WM_COMMANDs it got, as (wParam, lParam), in order.
  std::vector<std::pair<WPARAM, LPARAM>> commands;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  const char* class_;
  HWND window_ = nullptr;
  HWND output_ = nullptr;
};

}  // namespace boom::testing
