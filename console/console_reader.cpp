#include "console/console_reader.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/clipboard.h"
#include "console/clipboard_text.h"
#include "console/console_window.h"
#include "console/reading.h"
#include "console/window_text.h"
#include "timers/win_timer.h"

namespace boom {

namespace {

// The reading thread's state on one road, made afresh whenever the road changes: whatever the
// console holds then is history.
class Reading {
 public:
  Reading(HWND window, UINT message, const Phrases& phrases, Road road)
      : window_(window), message_(message), phrases_(phrases) {
    if (road == Road::kInPlace) {
      field_.emplace();
      buffer_.resize(kFieldReadBound);
    } else {
      clipboard_.emplace();
      clipboard_->History.Restart();
      sequence_ = GetClipboardSequenceNumber();
    }
  }

  // One look at the console, due at `nowMs` on the reading thread's grid.
  void Tick(std::int64_t nowMs) {
    if (clipboard_) {
      // Before any copy of this look is asked for: a change seen now came before it.
      NoteClipboardChange(nowMs);
    }
    const HWND output = FollowConsole(nowMs);
    if (output) {
      const std::int64_t askedMs = MonotonicMs();
      if (const std::optional<long> lines = AskLineCount(output)) {
        Counted(output, askedMs, MonotonicMs(), *lines);
      } else {
        lookout_.Unanswered();
      }
    }
    if (clipboard_) {
      ThroughTheClipboard(MonotonicMs());
    }
  }

  // When the next look is due, the watch's grid moved on to `gridMs`. In place, with no console
  // to ask, none is due before the next look for one; the clipboard road also watches the
  // clipboard at the grid's pace.
  std::int64_t NextTickMs(std::int64_t gridMs) const {
    return clipboard_ ? gridMs : lookout_.NextTickMs(gridMs, output_ != nullptr);
  }

 private:
  // The console's output field, when there is a console. A console that appears, or replaces the
  // one followed so far, is new: what it holds is history.
  HWND FollowConsole(std::int64_t nowMs) {
    if (!lookout_.Due(nowMs)) {
      return output_;
    }
    lookout_.Looked(nowMs);
    const HWND found = FindConsoleWindow();
    if (found != console_) {
      console_ = found;
      stamped_ = found && StampsItsPrints(found);
      output_ = nullptr;
      dating_.Restart();
      if (field_) {
        field_->Restart();
      }
      if (clipboard_ && found) {
        clipboard_->History.ConsoleFound();
        watch_.Lost();
      }
    }
    if (console_ && !output_) {
      output_ = FindOutputField(console_);
    }
    return output_;
  }

  // Both roads date a print by the change of the line count that showed it.
  void Counted(HWND output, std::int64_t askedMs, std::int64_t answerMs, long lines) {
    const std::int64_t printedMs = dating_.Answered(askedMs, answerMs);
    if (field_) {
      if (field_->Counted(printedMs, lines)) {
        InPlace(output);
      }
    } else if (watch_.Saw(answerMs, lines)) {
      AskForCopy(printedMs);
    }
  }

  // The default road: the field's text read where it stands, and what follows what was read
  // before handed on.
  void InPlace(HWND output) {
    // WM_GETTEXT of another program's edit field is answered across processes; EM_GETLINE is not
    // (under Wine it returns at most 20 characters of a line). The bound keeps a field that holds
    // far more than any console from being copied whole into this process.
    const std::optional<BoundedText> read = ReadWindowText(output, buffer_, kAskTimeoutMs);
    if (!read) {
      return;  // no answer in time: the count asks again
    }
    if (std::optional<PrintedLines> printed = field_->Read(read->text, read->whole)) {
      if (printed->history) {
        PostHistory(printed->text, printed->printedMs);
      } else {
        Post(ReadConsoleEvents(printed->text, phrases_), printed->printedMs);
      }
    }
  }

  // The clipboard road: whether the clipboard changed, and whether that was the copy on its way.
  void NoteClipboardChange(std::int64_t nowMs) {
    const DWORD sequence = GetClipboardSequenceNumber();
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
      if (clipboard_->History.CopyMissed()) {
        PostHistory({}, nowMs);
      }
    }
  }

  // What a copy brought is read as it lands, and ten times a second the poll.
  void ThroughTheClipboard(std::int64_t nowMs) {
    if (nowMs >= nextPollMs_) {
      pollDue_ = true;
      // On the poll's own grid, started afresh after a long hold-up rather than in a burst.
      nextPollMs_ =
          nextPollMs_ + kPollPeriodMs > nowMs ? nextPollMs_ + kPollPeriodMs : nowMs + kPollPeriodMs;
    }
    // No read opens the clipboard while a copy is on its way: the console's copy would fail, and
    // the clear after it wipe the output unseen.
    if (copyOnItsWay_ || !(clipboardChanged_ || pollDue_)) {
      return;
    }
    clipboardChanged_ = false;
    ReadTheClipboard();
    // The poll, after its read: the console is asked to copy and clear its output, so that the
    // next read holds only what it printed since; it printed that before this request, which
    // dates it.
    if (std::exchange(pollDue_, false)) {
      AskForCopy(MonotonicMs());
    }
  }

  void ReadTheClipboard() {
    ClipboardFinding found =
        ExamineClipboard(*clipboard_, std::exchange(copyLanded_, false), phrases_);
    // Taken once a read is made, whatever it found: a later read was not brought by this copy.
    const std::int64_t printedMs = copies_.Take(MonotonicMs(), kCopyRequestFreshMs);
    if (found.history) {
      PostHistory(*found.history, printedMs);
    } else if (found.events) {
      Post(std::move(*found.events), printedMs);
    }
  }

  void AskForCopy(std::int64_t datedMs) {
    if (!console_) {
      return;
    }
    copyOnItsWay_ = true;
    copyDueByMs_ = MonotonicMs() + kCopyLandsWithinMs;
    copies_.Asked(datedMs);
    // Posted, not sent: this thread never waits for the console's copy.
    PostCopyAndClear(console_);
  }

  void Post(ConsoleEvents events, std::int64_t printedMs) {
    std::optional<ReadText> read = handOver_.News(std::move(events), printedMs);
    if (!read) {
      return;  // nothing for the window to decide
    }
    PostToWindow(std::move(*read));
  }

  // On the same queue as every read after it, so that the window takes it first.
  void PostHistory(std::string_view text, std::int64_t readMs) {
    PostToWindow(handOver_.History(text, readMs, stamped_, phrases_));
  }

  void PostToWindow(ReadText found) {
    auto read = std::make_unique<ReadText>(std::move(found));
    if (PostMessageA(window_, message_, 0, reinterpret_cast<LPARAM>(read.get()))) {
      read.release();  // the window owns it now
    }
  }

  const HWND window_;
  const UINT message_;
  const Phrases& phrases_;
  HWND console_ = nullptr;
  bool stamped_ = false;   // the console is the modern client's
  HWND output_ = nullptr;  // the console's output field, found once
  ConsoleLookout lookout_;
  PrintDating dating_;
  HandOver handOver_;
  // In place.
  std::optional<FieldReading> field_;
  std::vector<char> buffer_;
  // Through the clipboard.
  std::optional<ClipboardPoll> clipboard_;
  OutputWatch watch_;
  CopyRequests copies_;
  DWORD sequence_ = 0;
  bool clipboardChanged_ = false;
  bool copyOnItsWay_ = false;
  bool copyLanded_ = false;
  std::int64_t copyDueByMs_ = 0;
  std::int64_t nextPollMs_ = 0;
  bool pollDue_ = false;
};

}  // namespace

ConsoleReader::ConsoleReader(HWND window, UINT message, Phrases phrases, Road road)
    : shared_(std::make_shared<Shared>(window, message, std::move(phrases), road)),
      thread_([shared = shared_] { Run(shared); }) {}

ConsoleReader::~ConsoleReader() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
}

void ConsoleReader::UseRoad(Road road) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->road = road;
    shared_->roadChanged = true;
  }
  shared_->wake.notify_all();
}

std::unique_ptr<ReadText> ConsoleReader::Received(LPARAM lParam) {
  return std::unique_ptr<ReadText>(reinterpret_cast<ReadText*>(lParam));
}

// The reading thread: it alone asks the console's output, opens the clipboard and asks the
// console for copies.
void ConsoleReader::Run(const std::shared_ptr<Shared>& shared) {
  std::optional<Reading> reading;
  // The looks keep to a grid: a console that answers once a frame is asked again as soon as the
  // grid allows, not a whole period after its answer.
  std::int64_t nextMs = MonotonicMs();
  for (;;) {
    {
      std::unique_lock lock(shared->mutex);
      const std::int64_t waitMs = nextMs - MonotonicMs();
      if (waitMs > 0) {
        shared->wake.wait_for(lock, std::chrono::milliseconds(waitMs),
                              [&] { return shared->stopping || shared->roadChanged; });
      }
      if (shared->stopping) {
        return;
      }
      if (std::exchange(shared->roadChanged, false)) {
        reading.emplace(shared->window, shared->message, shared->phrases, shared->road);
      }
    }
    const std::int64_t nowMs = MonotonicMs();
    reading->Tick(nowMs);
    nextMs = reading->NextTickMs(nextMs + kWatchPeriodMs);
    if (nextMs < nowMs) {
      nextMs = nowMs;  // held up by a slow console: the grid starts afresh rather than bursts
    }
  }
}

}  // namespace boom
