// Typing commands into the game console's input line, on a thread of its own: a console that
// does not answer holds up that thread only, never the window. The typing goes through the
// console link (console/console_link.h), so that what it decides from the console's answers is
// portable and tested natively.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "console/console_link.h"
#include "console/worker_thread.h"
#include "tracker/effects.h"

namespace boom {

// How long a command waits at most for the console to run the one typed just before it.
inline constexpr std::int64_t kEnterWaitMs = 250;

// The command typed last, and into which field: its text is handed over at once but its Enter
// waits in the console's queue, and a console handles a sent text before its posted keys, so a
// second command sent before that Enter ran would replace the first, which then never runs.
struct LastTyped {
  WindowRef field = nullptr;
  std::string command;
  std::int64_t atMs = 0;  // when its Enter was posted
  // The console whose reach was checked last, and whether it is out of reach: a process's
  // elevation does not change while it runs, so each console is checked once.
  WindowRef checked = nullptr;
  bool outOfReach = false;
};

// How one command's typing ended.
enum class TypingOutcome {
  kTyped,
  kNoConsole,  // no console or no input line, or it closed meanwhile: the normal state while the
               // game is not running
  kTooLate,    // the console did not take the text by the deadline
  kRefused,    // Windows keeps this program from the console (out of reach)
};

// Replaces the console input line's text by `command` and posts Enter. Drops the command without
// notice when there is no console or input line, when the console is out of reach or refuses
// (nothing is typed into it), or when the console has not taken the text by `deadlineMs` (on the
// link's clock): no Enter is posted then, so a half-taken text never runs. When the line still
// holds the command typed just before, first waits for the console to run it, up to kEnterWaitMs
// in all and never past the deadline.
TypingOutcome SendToConsole(ConsoleLink& link, LastTyped& last, const ConsoleCommand& command,
                            std::int64_t deadlineMs);

// Owns the thread that types. Commands are typed one after another in the order given; one that
// could not be typed by its due time plus kCommandLateLimitMs is dropped, never typed late, and
// the ones after it are not held behind it longer than that.
class ConsoleSender {
 public:
  // Types through `link`, which the thread alone uses from now on.
  explicit ConsoleSender(std::unique_ptr<ConsoleLink> link);
  // Commands still queued are dropped: nothing is sent at exit.
  ~ConsoleSender();
  ConsoleSender(const ConsoleSender&) = delete;
  ConsoleSender& operator=(const ConsoleSender&) = delete;

  // Queues the command and returns at once.
  void Send(TypeCommand command);
  // The commands typed since the last call, oldest first, each with when its Enter was posted
  // (at most kTypedKept of them: the window's thread takes them at each read it handles).
  std::vector<TypedCommand> TakeTyped();
  static constexpr std::size_t kTypedKept = 16;
  // How many commands were dropped because the console did not take them in time.
  int Dropped() const { return shared_->dropped; }

 private:
  // Shared with the thread, which may outlive this object (see WorkerThread).
  struct Shared {
    explicit Shared(std::unique_ptr<ConsoleLink> l) : link(std::move(l)) {}
    const std::unique_ptr<ConsoleLink> link;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<TypeCommand> queue;
    std::vector<TypedCommand> typed;
    bool stopping = false;
    std::atomic<int> dropped{0};
  };
  static void Run(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  WorkerThread thread_;
};

}  // namespace boom
