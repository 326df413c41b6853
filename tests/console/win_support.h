// What the Windows tests of the console link share: programs started beside the test and ended
// by their process handle, the console simulator's event log, a message pump, and a hidden
// window that carries WinTimers.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "timers/win_timer.h"
#include "tools/win/child_process.h"

namespace boom::testing {

using boom::ChildProcess;
using boom::ProgramPath;
using boom::TempFilePath;

// How much later than its deadline a thread of the console link may give a command up, under a
// loaded Wine: the wait that timed out returns late, and so does the check of the test.
inline constexpr std::int64_t kGiveUpSlackMs = 300;

// Dispatches this thread's messages until `ms` have passed.
void PumpMessagesFor(DWORD ms);

// Dispatches this thread's messages until MonotonicMs() reaches `atMs`.
void PumpMessagesUntil(std::int64_t atMs);

// Dispatches this thread's messages until `done` holds or `timeoutMs` have passed.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

// Runs the clipboard helper to its end: its exit code, none when it had to be ended.
std::optional<DWORD> RunClipboardHelper(const std::vector<std::string>& args);

// Bytes as hexadecimal digits, so that any text passes a command line unchanged.
std::string Hex(std::string_view bytes);

// Writes a console-sim script ("MS TEXT" lines, TEXT with \\n escapes) to a new temporary file.
std::string WriteSimScript(const std::vector<std::pair<int, std::string>>& lines);

struct LogEvent {
  std::int64_t ms = 0;
  std::string kind;
  std::string text;  // unescaped
};

std::vector<LogEvent> ReadEventLog(const std::string& path);

// The console simulator, started with a log and waited for until its window is ready.
class ConsoleSim {
 public:
  explicit ConsoleSim(std::vector<std::string> args = {});
  ConsoleSim(const ConsoleSim&) = delete;
  ConsoleSim& operator=(const ConsoleSim&) = delete;

  // True once the simulator logged "ready"; ReadyMs() is then that moment.
  bool Ready() const { return readyMs_ >= 0; }
  std::int64_t ReadyMs() const { return readyMs_; }

  std::vector<LogEvent> Events() const { return ReadEventLog(logPath_); }
  std::vector<LogEvent> EventsOf(std::string_view kind) const;
  std::vector<std::string> TextsOf(std::string_view kind) const;
  // The whole log, one event a line, for failure messages; texts longer than `maxTextBytes` are
  // cut there, so that copies of long outputs do not drown the rest.
  std::string Describe(std::size_t maxTextBytes = std::string::npos) const;
  // Pumps this thread's messages meanwhile, so that windows of the test stay alive.
  bool WaitForCount(std::string_view kind, std::size_t count, DWORD timeoutMs) const;

  // Makes the console print `text` (WM_COPYDATA 1).
  bool Print(std::string_view text) const;
  // When the tool can have seen a print: the time of the first copy logged at `sinceMs` or
  // later that holds `line`. The tool's copy and clear are two posted commands, and a print
  // that lands between them is cleared unseen (a "lost" line holding `line`): then `reprint` is
  // printed again at once, and the copy of the new print counts. None when no copy held it
  // within `timeoutMs`.
  std::optional<std::int64_t> SeenInCopy(std::string_view line, std::int64_t sinceMs,
                                         std::string_view reprint, DWORD timeoutMs) const;
  // Makes the console's thread sleep for `ms` (WM_COPYDATA 2). Returns once the console is
  // sleeping, without waiting for it to wake.
  void Hang(DWORD ms) const;

  void End() { process_.End(); }

 private:
  std::string logPath_;
  ChildProcess process_;
  std::int64_t readyMs_ = -1;
};

// A hidden window that turns WM_TIMER into the ticks of bound timers (WinTimer, PlainTimer,
// OneShotTimer), and hands any other message of its own to a handler.
class TimerWindow {
 public:
  TimerWindow();
  ~TimerWindow();
  TimerWindow(const TimerWindow&) = delete;
  TimerWindow& operator=(const TimerWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  // Runs `onTick` for every tick `timer` delivers; other WM_TIMERs of its id are swallowed.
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
