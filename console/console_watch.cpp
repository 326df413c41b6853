#include "console/console_watch.h"

#include <chrono>

#include "console/console_window.h"
#include "timers/win_timer.h"

namespace boom {

bool OutputWatch::Saw(std::int64_t nowMs, long lines) {
  if (lines < lines_) {
    lines_ = lines;  // cleared, by our poll or another's: grown from here on is new
    return false;
  }
  if (lines == lines_ || nowMs - lastPollMs_ < kEarlyPollSpacingMs) {
    // Not grown, or too soon after the last early poll: what grew is seen again next time.
    return false;
  }
  lines_ = lines;
  lastPollMs_ = nowMs;
  return true;
}

ConsoleWatch::ConsoleWatch(std::function<void(std::int64_t)> copyEarly)
    : shared_(std::make_shared<Shared>(std::move(copyEarly))),
      thread_([shared = shared_] { Run(shared); }) {}

ConsoleWatch::~ConsoleWatch() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
}

std::int64_t PrintedAround(std::int64_t quietAnswerMs, std::int64_t answerMs) {
  if (quietAnswerMs == kNoAnswer || answerMs - quietAnswerMs > kPrintBetweenAnswersMs) {
    return answerMs;  // no answer close before: the print may have come just now
  }
  return quietAnswerMs + (answerMs - quietAnswerMs) / 2;
}

// The watching thread: it alone asks the console's output, and it may wait on a hung console.
void ConsoleWatch::Run(const std::shared_ptr<Shared>& shared) {
  OutputWatch watch;
  // The questions keep to a grid: a console that answers once a frame is asked again as soon as
  // the grid allows, not a whole period after its answer.
  std::int64_t nextMs = MonotonicMs();
  // When the console last answered without having grown: the print that shows in the next answer
  // came between the two.
  std::int64_t quietAnswerMs = kNoAnswer;
  for (;;) {
    nextMs += kWatchPeriodMs;
    const std::int64_t now = MonotonicMs();
    if (nextMs < now) {
      nextMs = now;  // held up by a slow console: start the grid afresh rather than burst
    }
    {
      std::unique_lock lock(shared->mutex);
      if (shared->wake.wait_for(lock, std::chrono::milliseconds(nextMs - now),
                                [&] { return shared->stopping; })) {
        return;
      }
    }
    const HWND console = FindConsoleWindow();
    const HWND output = console ? FindOutputField(console) : nullptr;
    if (!output) {
      // Looked for again at the poll's pace: each look is a round trip to the window manager,
      // and the poll looks as often.
      watch.Lost();
      quietAnswerMs = kNoAnswer;
      nextMs += kLookForConsoleMs - kWatchPeriodMs;
      continue;
    }
    // The line count, not the text's length: under Wine a length asked of another program's
    // edit field is worked out by copying its whole text, in the game's thread.
    DWORD_PTR lines = 0;
    if (!SendMessageTimeoutA(output, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                             kWatchAskTimeoutMs, &lines)) {
      continue;
    }
    const std::int64_t answerMs = MonotonicMs();
    if (watch.Saw(answerMs, static_cast<long>(lines))) {
      shared->copyEarly(PrintedAround(quietAnswerMs, answerMs));
    }
    quietAnswerMs = answerMs;
  }
}

}  // namespace boom
