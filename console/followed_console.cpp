#include "console/followed_console.h"

namespace boom {

FollowedConsole::Look FollowedConsole::LookAt(std::int64_t nowMs) {
  Look look;
  if (lookout_.Due(nowMs)) {
    lookout_.Looked(nowMs);
    const std::optional<FoundConsole> found = link_.Find();
    const WindowRef window = found ? found->window : nullptr;
    if (window != console_) {
      look.changed = true;
      console_ = window;
      client_ = found ? found->client : Client::kOriginal;
      output_ = nullptr;
      unansweredSinceMs_.reset();
      dating_.Restart();
      // A process's elevation does not change while it runs: a console is checked once, when
      // it is found, and one that refuses stays refused until another replaces it. One whose
      // elevation cannot be read is followed: a refused question tells if Windows keeps it.
      elevation_ = window != nullptr ? link_.ElevationOf(window) : Elevation::kUnknown;
      outOfReach_ = elevation_ == Elevation::kAbove;
    } else if (refused_) {
      // Still there at the look after its refusal: Windows keeps the console from this program.
      outOfReach_ = true;
    }
    refused_ = false;
    if (console_ && !outOfReach_ && !output_) {
      output_ = link_.OutputField(console_);
    }
  }
  if (!output_ || outOfReach_ || refused_) {
    return look;
  }
  const std::int64_t askedMs = link_.Now();
  const CountReply count = link_.AskLineCount(output_, kAskTimeoutMs);
  Replied(count.reply);
  if (count.reply == Reply::kAnswered) {
    const std::int64_t answerMs = link_.Now();
    look.count = Count{count.lines, dating_.Answered(askedMs, answerMs), answerMs};
  }
  return look;
}

std::optional<BoundedText> FollowedConsole::ReadOutput(std::span<char> buffer) {
  if (!output_ || outOfReach_ || refused_) {
    return std::nullopt;
  }
  const TextReply text = link_.AskText(output_, buffer, kAskTimeoutMs);
  Replied(text.reply);
  if (text.reply != Reply::kAnswered) {
    return std::nullopt;  // the count asks again, or a look finds the console gone
  }
  return text.read;
}

bool FollowedConsole::AskForCopy() {
  if (!console_ || outOfReach_ || refused_) {
    return false;
  }
  // Posted: a console that takes the post may still not answer, so only a failure tells anything.
  const Reply reply = link_.PostCopyAndClear(console_);
  if (reply != Reply::kAnswered) {
    Replied(reply);
  }
  return true;
}

void FollowedConsole::Replied(Reply reply) {
  switch (reply) {
    case Reply::kAnswered:
      unansweredSinceMs_.reset();
      break;
    case Reply::kRefused:
      // Asked nothing more until the look that tells a console out of reach from one closing.
      refused_ = true;
      lookout_.Unanswered();
      break;
    case Reply::kGone:
    case Reply::kTimedOut:
      if (!unansweredSinceMs_) {
        unansweredSinceMs_ = link_.Now();
      }
      // Looked for again at once: closed, or replaced by a console that answers.
      lookout_.Unanswered();
      break;
  }
}

ConsoleSight FollowedConsole::Sight(Road road, std::int64_t nowMs) const {
  if (!console_) {
    return {};
  }
  if (outOfReach_) {
    return {elevation_ == Elevation::kAbove ? Seen::kElevated : Seen::kOutOfReach, client_, road};
  }
  if (unansweredSinceMs_ && nowMs - *unansweredSinceMs_ >= kNotAnsweringAfterMs) {
    return {Seen::kNotAnswering, client_, road};
  }
  return {Seen::kFollowed, client_, road};
}

}  // namespace boom
