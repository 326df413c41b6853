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
#include <utility>
#include <vector>

#include "console/window_text.h"
#include "tests/support/tolerances.h"

namespace boom::testing {

// The window's text, asked of the control itself (console/window_text.h); none when a read of it
// was not answered within kReplyWithinMs.
inline std::optional<std::string> TextOf(HWND window) {
  return WindowText(window, kReplyWithinMs);
}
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

// Sends WM_NULL to a window every few milliseconds from a thread of its own, until stopped, and
// counts the probes that were not answered within kAnswersWithinMs and the slowest answer.
class AnswerWatch {
 public:
  // Asks every `everyMs`.
  explicit AnswerWatch(HWND window, DWORD everyMs = 100);
  ~AnswerWatch() { Stop(); }
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

  void Stop();
  int Probes() const { return probes_; }
  int Unanswered() const { return unanswered_; }
  std::int64_t SlowestMs() const { return slowest_; }
  // Whether a probe that took longer than `overMs` was waiting at the moment `ms`. Read once
  // stopped.
  bool StalledAt(std::int64_t ms, std::int64_t overMs) const;
  // How long past `fromMs` the window kept waiting a probe that was waiting at some moment of
  // [fromMs, toMs]: what a message sent to it then could have been held by it. Read once stopped.
  std::int64_t HeldPast(std::int64_t fromMs, std::int64_t toMs) const;

 private:
  HWND window_;
  DWORD everyMs_;
  std::atomic<bool> stop_{false};
  std::atomic<int> probes_{0};
  std::atomic<int> unanswered_{0};
  std::atomic<std::int64_t> slowest_{0};
  // Every probe, as [start, end] on MonotonicMs's clock; written by the thread only.
  std::vector<std::pair<std::int64_t, std::int64_t>> spans_;
  std::thread thread_;
};

}  // namespace boom::testing
