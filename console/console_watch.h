// A cheap watch of the console's output beside the poll: a print is copied within a frame or two
// of the console, instead of waiting up to 100 ms for the next poll. It asks the output field how
// many lines it holds, from a thread of its own: a hung console may hold that thread (under Wine
// a message's timeout is not always kept), never the window's.
#pragma once

#include <windows.h>

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "console/worker_thread.h"

namespace boom {

// How often the watch asks; a console that runs its window in a game frame answers once a frame.
inline constexpr DWORD kWatchPeriodMs = 10;
// At most one early poll this often: each writes the clipboard.
inline constexpr std::int64_t kEarlyPollSpacingMs = 30;
// How long one question may wait for the console.
inline constexpr UINT kWatchAskTimeoutMs = 100;
// How often the watch looks for a console while there is none.
inline constexpr std::int64_t kLookForConsoleMs = 100;
// Two answers at most this far apart date a print they part by its middle.
inline constexpr std::int64_t kPrintBetweenAnswersMs = 3 * kWatchPeriodMs;

// When the console printed what its answer at `answerMs` showed first: between that answer and
// the one before it that showed nothing new (`quietAnswerMs`), so at their middle, when they are
// close enough to tell; else at the answer. The countdown counts from there.
// kNoAnswer: none since the console was found.
inline constexpr std::int64_t kNoAnswer = INT64_MIN;
std::int64_t PrintedAround(std::int64_t quietAnswerMs, std::int64_t answerMs);

// What the watch decides from what it sees, apart from any window, so that it is tested alone.
class OutputWatch {
 public:
  // The output holds `lines` lines at `nowMs`; none when the console could not be asked. True
  // when an early poll is to be posted now.
  bool Saw(std::int64_t nowMs, long lines);
  // There is no console.
  void Lost() { lines_ = 0; }

 private:
  long lines_ = 0;  // what the last early poll saw, or less once the output was cleared
  std::int64_t lastPollMs_ = -kEarlyPollSpacingMs;
};

// Owns the watching thread: when the output has grown it asks for an early copy, which the
// clipboard reader posts and then reads when it lands. The regular poll goes on as before.
class ConsoleWatch {
 public:
  // `copyEarly` is called on the watching thread with the time the console printed what grew.
  explicit ConsoleWatch(std::function<void(std::int64_t printedMs)> copyEarly);
  ~ConsoleWatch();
  ConsoleWatch(const ConsoleWatch&) = delete;
  ConsoleWatch& operator=(const ConsoleWatch&) = delete;

 private:
  struct Shared {
    explicit Shared(std::function<void(std::int64_t)> c) : copyEarly(std::move(c)) {}
    const std::function<void(std::int64_t)> copyEarly;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
  };
  static void Run(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  WorkerThread thread_;
};

}  // namespace boom
