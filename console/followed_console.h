// The console as the reading thread follows it, on either road: looked for, checked for reach,
// asked its line count, its output read, asked for copies, all through the link
// (console/console_link.h), and what that shows: a console that appeared or went, a print dated by
// the count that showed it, a console out of reach or not answering. Portable, so that the native
// tests drive it with a console that refuses, hangs or goes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "console/console_link.h"
#include "console/console_sight.h"
#include "console/reading.h"

namespace boom {

// A console whose questions have gone unanswered this long is said not to answer: a console in
// a game's frame loop answers within a frame, and a loaded machine may hold one answer back for
// a few tenths of a second.
inline constexpr std::int64_t kNotAnsweringAfterMs = 1000;

class FollowedConsole {
 public:
  explicit FollowedConsole(ConsoleLink& link) : link_(link) {}

  // The line count answered at `answerMs`, and when the console printed what it shows, were that
  // a change (PrintDating).
  struct Count {
    std::int64_t lines = 0;
    std::int64_t printedMs = 0;
    std::int64_t answerMs = 0;
  };
  struct Look {
    // A console appeared, went, or replaced the one followed: what it holds is history.
    bool changed = false;
    std::optional<Count> count;
  };

  // One look due at `nowMs` on the reading thread's grid: the console is looked for when that is
  // due (ConsoleLookout), and a console in reach is asked its line count. A console found anew is
  // checked for reach first; one out of reach, or one still there at the look after it refused a
  // question, is asked nothing more, and the looks go on, for a console that replaces it.
  Look LookAt(std::int64_t nowMs);
  // The output field's text, for a count that called for it; none when it did not answer. The
  // whole text: WM_GETTEXT of another program's edit field is answered across processes, and
  // EM_GETLINE is not (under Wine it returns at most 20 characters of a line).
  std::optional<BoundedText> ReadOutput(std::span<char> buffer);
  // Asks the console for a copy and a clear; false when there is none in reach to ask.
  bool AskForCopy();

  bool Found() const { return console_ != nullptr; }
  bool OutOfReach() const { return console_ != nullptr && outOfReach_; }
  // Out of reach, or refused a question since the last look, which tells a console out of reach
  // from one closing: either way nothing read of it now could be typed.
  bool Refusing() const { return console_ != nullptr && (outOfReach_ || refused_); }
  // The modern client stamps its prints with the server's time; the original's lines carry none.
  bool StampsItsPrints() const { return console_ != nullptr && client_ == Client::kModern; }
  // When the next look is due, the watch's grid moved on to `gridMs`: with a console to ask, at
  // the grid; with none, or none in reach, at the next look for one.
  std::int64_t NextTickMs(std::int64_t gridMs) const {
    return lookout_.NextTickMs(gridMs, output_ != nullptr && !outOfReach_);
  }
  // What the reading thread sees at `nowMs`, reading by `road`.
  ConsoleSight Sight(Road road, std::int64_t nowMs) const;

 private:
  // A question to the console came back `reply`.
  void Replied(Reply reply);

  ConsoleLink& link_;
  WindowRef console_ = nullptr;
  Client client_ = Client::kOriginal;
  WindowRef output_ = nullptr;  // found once a console is
  Elevation elevation_ = Elevation::kUnknown;
  bool outOfReach_ = false;
  // A question was refused since the last look.
  bool refused_ = false;
  // Since when the console's questions have gone unanswered, if they have.
  std::optional<std::int64_t> unansweredSinceMs_;
  ConsoleLookout lookout_;
  PrintDating dating_;
};

}  // namespace boom
