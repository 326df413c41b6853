#include "console/console_sender.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace boom {

namespace {

// What is left of the wait until `untilMs`, as a question's timeout; 0 when it has passed.
unsigned RemainingMs(ConsoleLink& link, std::int64_t untilMs) {
  const std::int64_t left = untilMs - link.Now();
  return left > 0 ? static_cast<unsigned>(left) : 0;
}

// Whether `field` still holds `command`, its Enter not yet handled; answered only when the
// console answered by `untilMs`.
std::optional<bool> StillHolds(ConsoleLink& link, WindowRef field, const std::string& command,
                               std::int64_t untilMs, Reply& reply) {
  const unsigned timeout = RemainingMs(link, untilMs);
  if (timeout == 0) {
    reply = Reply::kTimedOut;
    return std::nullopt;
  }
  // Room for one character more than the command, so that a longer text does not read as equal.
  std::string text(command.size() + 2, '\0');
  const TextReply read = link.AskText(field, text, timeout);
  reply = read.reply;
  if (read.reply != Reply::kAnswered) {
    return std::nullopt;
  }
  return read.read.whole && read.read.text == command;
}

// Gives the console a moment to run the command typed last, so that two commands due at the same
// moment (two echoed announcements, or the launch line and a first announcement) both run, in
// order. The whole wait is bounded, each question's timeout by what is left of it. A console
// that stops answering meanwhile ends the wait; the reply says how, for one that refused or went.
Reply AwaitPreviousEnter(ConsoleLink& link, const LastTyped& last, WindowRef field,
                         std::int64_t deadlineMs) {
  const std::int64_t now = link.Now();
  // Typed longer ago than the wait would last, it has run or will not be waited for: asking
  // would only cost a frame of a console that answers once a frame.
  if (field != last.field || last.command.empty() || now - last.atMs >= kEnterWaitMs) {
    return Reply::kAnswered;
  }
  const std::int64_t untilMs = std::min(last.atMs + kEnterWaitMs, deadlineMs);
  Reply reply = Reply::kAnswered;
  while (StillHolds(link, field, last.command, untilMs, reply).value_or(false)) {
    link.Pause(1);
  }
  return reply;
}

}  // namespace

TypingOutcome SendToConsole(ConsoleLink& link, LastTyped& last, const ConsoleCommand& command,
                            std::int64_t deadlineMs) {
  // A missing console or input line is the normal state while the game is not running: the
  // command is lost without notice.
  const std::optional<FoundConsole> console = link.Find();
  if (!console) {
    return TypingOutcome::kNoConsole;
  }
  if (console->window != last.checked) {
    last.checked = console->window;
    // Only an elevation read tells before typing; a console that refuses the typing tells then.
    last.outOfReach = link.ElevationOf(console->window) == Elevation::kAbove;
  }
  if (last.outOfReach) {
    return TypingOutcome::kRefused;
  }
  const WindowRef field = link.InputField(console->window);
  if (!field) {
    return TypingOutcome::kNoConsole;
  }
  Reply reply = AwaitPreviousEnter(link, last, field, deadlineMs);
  if (reply != Reply::kRefused && reply != Reply::kGone) {
    const unsigned timeout = RemainingMs(link, deadlineMs);
    reply = timeout == 0 ? Reply::kTimedOut : link.Type(field, command, timeout);
  }
  switch (reply) {
    case Reply::kAnswered:
      last.field = field;
      last.command = command;
      last.atMs = link.Now();
      return TypingOutcome::kTyped;
    case Reply::kGone:
      return TypingOutcome::kNoConsole;  // it closed in between: no console is not a console too
                                         // slow
    case Reply::kRefused:
      last.outOfReach = true;
      return TypingOutcome::kRefused;
    case Reply::kTimedOut:
      break;
  }
  return TypingOutcome::kTooLate;
}

ConsoleSender::ConsoleSender(std::unique_ptr<ConsoleLink> link)
    : shared_(std::make_shared<Shared>(std::move(link))),
      thread_([shared = shared_] { Run(shared); }) {}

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

std::vector<TypedCommand> ConsoleSender::TakeTyped() {
  const std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->typed, {});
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
    switch (SendToConsole(*shared->link, last, next.command, next.dueMs + kCommandLateLimitMs)) {
      case TypingOutcome::kTooLate:
        ++shared->dropped;
        break;
      case TypingOutcome::kTyped: {
        const std::lock_guard lock(shared->mutex);
        if (shared->typed.size() == kTypedKept) {
          shared->typed.erase(shared->typed.begin());
        }
        shared->typed.push_back({std::move(next.command), last.atMs});
        break;
      }
      // A console out of reach is told to the player by the reading thread's sight of it.
      case TypingOutcome::kRefused:
      case TypingOutcome::kNoConsole:
        break;
    }
  }
}

}  // namespace boom
