// Another process's windows as a test reaches them: through messages the system marshals between
// processes, each with a bound, so that a hung program cannot hold the test.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/tolerances.h"

namespace boom::testing {

// The window's text by WM_GETTEXT, which asks the control itself (GetWindowText would not ask a
// control of another process); none when it did not answer within kReplyWithinMs.
std::optional<std::string> TextOf(HWND window);
// Replaces the window's text by WM_SETTEXT; whether it answered and took it.
bool SetTextOf(HWND window, const std::string& text);
std::string ClassOf(HWND window);

// Whether the window answers WM_NULL within `withinMs`.
bool Answers(HWND window, DWORD withinMs = kAnswersWithinMs);

// The top-level windows of a process, visible ones only when asked.
std::vector<HWND> TopLevelWindowsOf(DWORD processId, bool visibleOnly);
// The first top-level window of the process with this class and caption (a top-level caption is
// held by the system, so nothing is asked of the window's thread), or nullptr.
HWND FindTopLevelOf(DWORD processId, const char* className, const char* caption, bool visibleOnly);
// Its visible top-level windows as [class "caption"], for failure messages.
std::string DescribeWindowsOf(DWORD processId);

// A message box's message: its static control 0xFFFF. None when the box did not answer.
std::optional<std::string> MessageOf(HWND box);
// Presses the box's OK button (which must be one) and waits until the box is gone.
bool PressOk(HWND box);

// Sends WM_NULL to a window every 100 ms from a thread of its own, until stopped, and counts the
// probes that were not answered within kAnswersWithinMs.
class AnswerWatch {
 public:
  explicit AnswerWatch(HWND window);
  ~AnswerWatch() { Stop(); }
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

  void Stop();
  int Probes() const { return probes_; }
  int Unanswered() const { return unanswered_; }
  std::int64_t SlowestMs() const { return slowest_; }

 private:
  HWND window_;
  std::atomic<bool> stop_{false};
  std::atomic<int> probes_{0};
  std::atomic<int> unanswered_{0};
  std::atomic<std::int64_t> slowest_{0};
  std::thread thread_;
};

}  // namespace boom::testing
