#include "console/console_sender.h"

#include <algorithm>

#include "console/console_window.h"
#include "console/window_text.h"
#include "timers/win_timer.h"

namespace boom {

namespace {

// What is left of the wait until `untilMs`, as a message timeout; 0 when it has passed.
UINT RemainingMs(std::int64_t untilMs) {
  const std::int64_t left = untilMs - MonotonicMs();
  return left > 0 ? static_cast<UINT>(left) : 0;
}

// True while `field` still holds `command`, its Enter not yet handled; false too when the console
// did not answer by `untilMs`.
bool StillHolds(HWND field, const std::string& command, std::int64_t untilMs) {
  const UINT timeout = RemainingMs(untilMs);
  if (timeout == 0) {
    return false;
  }
  // Room for one character more than the command, so that a longer text does not read as equal.
  std::string text(command.size() + 2, '\0');
  const std::optional<BoundedText> read = ReadWindowText(field, text, timeout);
  return read && read->whole && read->text == command;
}

// Gives the console a moment to run the command typed last, so that two commands due at the same
// moment (two echoed announcements, or the launch line and a first announcement) both run, in
// order. The whole wait is bounded, each call's timeout by what is left of it.
void AwaitPreviousEnter(const LastTyped& last, HWND field, std::int64_t deadlineMs) {
  const std::int64_t now = MonotonicMs();
  // Typed longer ago than the wait would last, it has run or will not be waited for: asking
  // would only cost a frame of a console that answers once a frame.
  if (field != last.field || last.command.empty() || now - last.atMs >= kEnterWaitMs) {
    return;
  }
  const std::int64_t untilMs = std::min(last.atMs + kEnterWaitMs, deadlineMs);
  while (StillHolds(field, last.command, untilMs)) {
    Sleep(1);
  }
}

}  // namespace

Handover SendToConsole(LastTyped& last, const ConsoleCommand& command, std::int64_t deadlineMs) {
  // A missing console or input line is the normal state while the game is not running: the
  // command is lost without notice.
  const HWND console = FindConsoleWindow();
  if (!console) {
    return Handover::kNoConsole;
  }
  const HWND field = FindInputField(console);
  if (!field) {
    return Handover::kNoConsole;
  }
  AwaitPreviousEnter(last, field, deadlineMs);
  const UINT timeout = RemainingMs(deadlineMs);
  if (timeout == 0) {
    return Handover::kTooLate;
  }
  // SMTO_ERRORONEXIT gives up at once when the console's thread ends meanwhile.
  DWORD_PTR result = 0;
  const LRESULT taken =
      SendMessageTimeoutA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()),
                          SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, timeout, &result);
  if (taken == 0) {
    // The console may still take the text once it wakes, but without Enter it never runs.
    return Handover::kTooLate;
  }
  if (!PostMessageA(field, WM_KEYDOWN, VK_RETURN, 0)) {
    return Handover::kNoConsole;  // the console closed in between
  }
  last = {field, command, MonotonicMs()};
  return Handover::kTyped;
}

ConsoleSender::ConsoleSender() : thread_([shared = shared_] { Run(shared); }) {}

ConsoleSender::~ConsoleSender() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->queue.clear();
  }
  shared_->wake.notify_all();
}

void ConsoleSender::Send(TypeCommand command) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->queue.push_back(std::move(command));
  }
  shared_->wake.notify_all();
}

// The typing thread: it alone touches the console's input line and the LastTyped state.
void ConsoleSender::Run(const std::shared_ptr<Shared>& shared) {
  LastTyped last;
  for (;;) {
    TypeCommand next;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
      if (shared->stopping) {
        return;
      }
      next = std::move(shared->queue.front());
      shared->queue.pop_front();
    }
    if (SendToConsole(last, next.command, next.dueMs + kCommandLateLimitMs) == Handover::kTooLate) {
      ++shared->dropped;
    }
  }
}

}  // namespace boom
