#include "console/reading.h"

#include <algorithm>
#include <utility>

#include "console/line_breaks.h"

namespace boom {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

std::int64_t PrintedAround(std::int64_t quietAnswerMs, std::int64_t askedMs,
                           std::int64_t answerMs) {
  if (quietAnswerMs == kNoAnswer || answerMs - quietAnswerMs > kPrintBetweenAnswersMs) {
    return answerMs;  // no answer close before: the print may have come just now
  }
  const std::int64_t heldFromMs = std::min(std::max(askedMs, quietAnswerMs), answerMs);
  return quietAnswerMs + (heldFromMs - quietAnswerMs) / 2;
}

void FieldReading::Restart() {
  history_ = true;
  taken_.clear();
  lines_ = -1;
  readDue_ = false;
  unknownAtLines_.reset();
}

bool FieldReading::Counted(std::int64_t printedMs, std::int64_t lines) {
  if (lines != lines_) {
    if (unknownAtLines_ && lines >= *unknownAtLines_) {
      // Still more than the road reads: what it holds stays unknown.
      lines_ = lines;
      return false;
    }
    unknownAtLines_.reset();
    // A read still due keeps the date of the change that asked for it: that print came first.
    if (!readDue_) {
      changedMs_ = printedMs;
    }
    readDue_ = true;
  }
  lines_ = lines;
  return readDue_;
}

std::optional<PrintedLines> FieldReading::Read(std::string_view text, bool whole) {
  readDue_ = false;
  if (!whole) {
    // Nothing of it is followed: once it shrinks, what it then holds is history.
    unknownAtLines_ = lines_;
    history_ = true;
    taken_.clear();
    return std::nullopt;
  }
  const std::size_t lastBreak = text.rfind(kLineBreak);
  if (history_) {
    // All of it is taken, a last line still growing too: the rest of that line is no line of
    // its own. Only the whole lines are handed on: the growing one is not yet what it says.
    history_ = false;
    taken_.assign(text);
    const std::size_t wholeEnd =
        lastBreak == std::string_view::npos ? 0 : lastBreak + kLineBreak.size();
    return PrintedLines{NormaliseLineBreaks(text.substr(0, wholeEnd)), changedMs_, true};
  }
  // Printing only appends; a text that does not begin with what was taken was replaced or
  // cleared since, and all of it was printed after.
  const std::size_t from = text.starts_with(taken_) ? taken_.size() : 0;
  if (lastBreak == std::string_view::npos || lastBreak + kLineBreak.size() <= from) {
    if (from == 0) {
      taken_.clear();  // replaced by a text that holds no whole line yet
    }
    return std::nullopt;
  }
  const std::size_t end = lastBreak + kLineBreak.size();
  PrintedLines printed{NormaliseLineBreaks(text.substr(from, end - from)), changedMs_};
  taken_.assign(text.substr(0, end));
  return printed;
}

bool OutputWatch::Saw(std::int64_t nowMs, std::int64_t lines) {
  if (lines < lines_) {
    lines_ = lines;  // cleared, by our clear or the player's: grown from here on is new
    return false;
  }
  if (lines == lines_ || nowMs - lastCopyMs_ < kEarlyCopySpacingMs) {
    // Not grown, or too soon after the last early copy: what grew is seen again next time.
    return false;
  }
  lines_ = lines;
  lastCopyMs_ = nowMs;
  return true;
}

void CopyRequests::Asked(std::int64_t datedMs) {
  latest_ = datedMs;
}

void CopyRequests::Landed() {
  landed_ = latest_;
}

std::int64_t CopyRequests::Take(std::int64_t readMs, std::int64_t freshMs) {
  const std::int64_t at = landed_ != kNone ? landed_ : latest_;
  latest_ = kNone;
  landed_ = kNone;
  if (at == kNone || at > readMs || readMs - at > freshMs) {
    return readMs;
  }
  return at;
}

bool ClipboardHistory::CopyMissed() {
  if (state_ != State::kFirstCopy) {
    return false;
  }
  state_ = State::kNone;  // the console held nothing when asked: all it prints after is new
  return true;
}

ClipboardReadIs ClipboardHistory::Read(bool ofOurCopy) {
  switch (state_) {
    case State::kNone:
      return ClipboardReadIs::kNews;
    case State::kNextRead:
      state_ = State::kNone;
      return ClipboardReadIs::kHistory;
    case State::kFirstCopy:
      if (ofOurCopy) {
        state_ = State::kNone;
        return ClipboardReadIs::kConsolesHistory;
      }
      return ClipboardReadIs::kHistory;
  }
  return ClipboardReadIs::kNews;
}

ReadText HandOver::History(std::string_view crlfText, std::int64_t readMs, bool stamped,
                           const Phrases& phrases) {
  HistoryFuses fuses;
  if (stamped) {
    fuses = FindCandidates(ReadConsoleHistory(crlfText, phrases));
  }
  // A history without a stamp picks nothing up: no print need tell the time for it.
  pickupWaits_ = fuses.newestStamp.has_value();
  return ReadText{{}, readMs, std::move(fuses)};
}

std::optional<ReadText> HandOver::News(ConsoleEvents events, std::int64_t printedMs, bool stamped) {
  if (!stamped) {
    events.firstStamp.reset();
    for (ConsoleEvent& line : events.lines) {
      line.stamp.reset();
    }
    for (ChatLine& chat : events.chats) {
      chat.stamp.reset();
    }
  }
  if (events.Empty() && !(pickupWaits_ && events.firstStamp)) {
    return std::nullopt;
  }
  if (events.firstStamp) {
    pickupWaits_ = false;  // the window picks up at this print
  }
  return ReadText{std::move(events), printedMs};
}

}  // namespace boom
