#include "console/roads.h"

#include <new>
#include <utility>

namespace boom {

std::optional<ReadText> InPlaceRoad::Read(std::string_view text, bool whole) {
  const std::optional<PrintedLines> printed = field_.Read(text, whole);
  if (!printed) {
    return std::nullopt;
  }
  if (printed->history) {
    return handOver_.History(printed->text, printed->printedMs, stamped_, phrases_);
  }
  return handOver_.News(ReadConsoleEvents(printed->text, phrases_), printed->printedMs, stamped_);
}

ClipboardRoad::ClipboardRoad(const Phrases& phrases, std::uint32_t sequence)
    : phrases_(phrases), sequence_(sequence) {
  history_.Restart();
}

std::optional<ReadText> ClipboardRoad::Watched(std::uint32_t sequence, std::int64_t nowMs) {
  if (sequence != sequence_) {
    sequence_ = sequence;
    clipboardChanged_ = true;
    if (copyOnItsWay_) {
      copyOnItsWay_ = false;
      copyLanded_ = true;
      copies_.Landed();
    }
  }
  if (copyOnItsWay_ && nowMs >= copyDueByMs_) {
    copyOnItsWay_ = false;  // the console copied nothing, or not yet: it had its time
    if (history_.CopyMissed()) {
      return handOver_.History({}, nowMs, stamped_, phrases_);
    }
  }
  return std::nullopt;
}

void ClipboardRoad::ConsoleChanged(bool found, bool stamped) {
  stamped_ = stamped;
  if (found) {
    history_.ConsoleFound();
    watch_.Lost();
  }
}

void ClipboardRoad::CopyAsked(std::int64_t datedMs, std::int64_t nowMs) {
  copyOnItsWay_ = true;
  copyDueByMs_ = nowMs + kCopyLandsWithinMs;
  copies_.Asked(datedMs);
}

ClipboardAsks ClipboardRoad::After(std::int64_t nowMs, std::uint32_t sequence, bool outOfReach) {
  if (nowMs >= nextPollMs_) {
    pollDue_ = true;
    // On the poll's own grid, started afresh after a long hold-up rather than in a burst.
    nextPollMs_ =
        nextPollMs_ + kPollPeriodMs > nowMs ? nextPollMs_ + kPollPeriodMs : nowMs + kPollPeriodMs;
  }
  if (copyOnItsWay_ || outOfReach || !(clipboardChanged_ || pollDue_)) {
    return {};
  }
  clipboardChanged_ = false;
  // The poll's copy comes after its read: the console is asked to copy and clear its output, so
  // that the next read holds only what it printed since; it printed that before this request,
  // which dates it.
  ClipboardAsks asks{true, std::exchange(pollDue_, false)};
  readingSequence_ = sequence;
  events_.reset();
  consolesHistory_ = false;
  // A number of 0 means it is not available.
  if (readSequence_ && sequence != 0 && sequence == *readSequence_) {
    // Unchanged since the last read, which would give the same text: the read is made without
    // opening the clipboard, and finds nothing.
    asks.openClipboard = false;
    Take(std::nullopt);
    Handed(nowMs);
  }
  return asks;
}

void ClipboardRoad::Take(std::optional<std::string_view> text) {
  const bool ofOurCopy = std::exchange(copyLanded_, false);
  if (!text) {
    return;
  }
  // A text too big for this 32-bit process to hold is skipped like a busy clipboard, and not read
  // again until the clipboard changes: each try would copy it whole first.
  try {
    switch (history_.Read(ofOurCopy)) {
      case ClipboardReadIs::kNews:
        events_ = ExamineRead(text_, *text, phrases_);
        break;
      case ClipboardReadIs::kHistory:
        TakeAsHistory(text_, *text);
        break;
      case ClipboardReadIs::kConsolesHistory:
        TakeAsHistory(text_, *text);
        consolesHistory_ = true;
        break;
    }
  } catch (const std::bad_alloc&) {
    events_.reset();
    consolesHistory_ = false;
  }
  readSequence_ = readingSequence_;
}

std::optional<ReadText> ClipboardRoad::Handed(std::int64_t readMs) {
  // Taken once a read is made, whatever it found: a later read was not brought by this copy.
  const std::int64_t printedMs = copies_.Take(readMs, kCopyRequestFreshMs);
  if (std::exchange(consolesHistory_, false)) {
    return handOver_.History(text_.LastRead, printedMs, stamped_, phrases_);
  }
  if (!events_) {
    return std::nullopt;
  }
  ConsoleEvents events = std::move(*events_);
  events_.reset();
  return handOver_.News(std::move(events), printedMs, stamped_);
}

}  // namespace boom
