#include "console/console_reader.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/clipboard.h"
#include "console/clipboard_text.h"
#include "console/console_sight.h"
#include "console/console_window.h"
#include "console/followed_console.h"
#include "console/reading.h"
#include "timers/grid_timer.h"
#include "timers/monotonic_clock.h"

namespace boom {

namespace {

// The reading thread's state on one road, made afresh whenever the road changes: whatever the
// console holds then is history.
class ReaderOnRoad {
 public:
  ReaderOnRoad(ConsoleLink& link, HWND window, UINT message, UINT sightMessage,
               const Phrases& phrases, Road road)
      : window_(window),
        message_(message),
        sightMessage_(sightMessage),
        phrases_(phrases),
        road_(road),
        console_(link) {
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
    const FollowedConsole::Look look = console_.LookAt(nowMs);
    if (look.changed) {
      ConsoleChanged();
    }
    if (look.count) {
      Counted(*look.count);
    }
    if (clipboard_) {
      ThroughTheClipboard(MonotonicMs());
    }
    PostSight(MonotonicMs());
  }

  // When the next look is due, the watch's grid moved on to `gridMs`. In place, with no console
  // to ask, none is due before the next look for one; the clipboard road also watches the
  // clipboard at the grid's pace.
  std::int64_t NextTickMs(std::int64_t gridMs) const {
    return clipboard_ ? gridMs : console_.NextTickMs(gridMs);
  }

 private:
  // A console that appears, or replaces the one followed so far, is new: what it holds is
  // history.
  void ConsoleChanged() {
    if (field_) {
      field_->Restart();
    }
    if (clipboard_ && console_.Found()) {
      clipboard_->History.ConsoleFound();
      watch_.Lost();
    }
  }

  // Both roads date a print by the change of the line count that showed it.
  void Counted(const FollowedConsole::Count& count) {
    if (field_) {
      if (field_->Counted(count.printedMs, count.lines)) {
        InPlace();
      }
    } else if (watch_.Saw(count.answerMs, count.lines)) {
      AskForCopy(count.printedMs);
    }
  }

  // The default road: the field's text read where it stands, and what follows what was read
  // before handed on.
  void InPlace() {
    // WM_GETTEXT of another program's edit field is answered across processes; EM_GETLINE is not
    // (under Wine it returns at most 20 characters of a line). The bound keeps a field that holds
    // far more than any console from being copied whole into this process.
    const std::optional<BoundedText> read = console_.ReadOutput(buffer_);
    if (!read) {
      return;  // no answer: the count asks again, or the console is out of reach or gone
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
    // the clear after it wipe the output unseen. Out of reach, nothing read could be typed: the
    // player's clipboard is left alone.
    if (copyOnItsWay_ || console_.OutOfReach() || !(clipboardChanged_ || pollDue_)) {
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
    // Posted, not sent: this thread never waits for the console's copy.
    if (!console_.AskForCopy()) {
      return;
    }
    copyOnItsWay_ = true;
    copyDueByMs_ = MonotonicMs() + kCopyLandsWithinMs;
    copies_.Asked(datedMs);
  }

  // What the thread sees, posted to the window when it changed; one the window's queue could
  // not take is posted again at the next look.
  void PostSight(std::int64_t nowMs) {
    if (sightMessage_ == 0) {
      return;
    }
    const ConsoleSight sight = console_.Sight(road_, nowMs);
    if (sight != postedSight_ && PostMessageA(window_, sightMessage_, Packed(sight), 0)) {
      postedSight_ = sight;
    }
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
    PostToWindow(handOver_.History(text, readMs, console_.StampsItsPrints(), phrases_));
  }

  void PostToWindow(ReadText found) {
    auto read = std::make_unique<ReadText>(std::move(found));
    if (PostMessageA(window_, message_, 0, reinterpret_cast<LPARAM>(read.get()))) {
      read.release();  // the window owns it now
    }
  }

  const HWND window_;
  const UINT message_;
  const UINT sightMessage_;
  const Phrases& phrases_;
  const Road road_;
  FollowedConsole console_;
  std::optional<ConsoleSight> postedSight_;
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

ConsoleReader::Shared::Shared(HWND w, UINT m, UINT s, Phrases p, Road r)
    : window(w),
      message(m),
      sightMessage(s),
      phrases(std::move(p)),
      wake(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      road(r) {}

ConsoleReader::Shared::~Shared() {
  if (wake != nullptr) {
    CloseHandle(wake);
  }
}

ConsoleReader::ConsoleReader(HWND window, UINT message, Phrases phrases, Road road,
                             UINT sightMessage)
    : shared_(std::make_shared<Shared>(window, message, sightMessage, std::move(phrases), road)),
      thread_([shared = shared_] { Run(shared); }) {}

ConsoleReader::~ConsoleReader() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  SetEvent(shared_->wake);
}

void ConsoleReader::UseRoad(Road road) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->road = road;
    shared_->roadChanged = true;
  }
  SetEvent(shared_->wake);
}

std::unique_ptr<ReadText> ConsoleReader::Received(LPARAM lParam) {
  return std::unique_ptr<ReadText>(reinterpret_cast<ReadText*>(lParam));
}

// The reading thread: it alone asks the console's output, opens the clipboard and asks the
// console for copies.
void ConsoleReader::Run(const std::shared_ptr<Shared>& shared) {
  WindowsConsole link;
  GridTimer grid;
  std::optional<ReaderOnRoad> reading;
  // The looks keep to a grid: a console that answers once a frame is asked again as soon as the
  // grid allows, not a whole period after its answer.
  std::int64_t nextMs = MonotonicMs();
  for (;;) {
    {
      const std::lock_guard lock(shared->mutex);
      if (shared->stopping) {
        return;
      }
      if (std::exchange(shared->roadChanged, false)) {
        reading.emplace(link, shared->window, shared->message, shared->sightMessage,
                        shared->phrases, shared->road);
        nextMs = MonotonicMs();
      }
    }
    const std::int64_t nowMs = MonotonicMs();
    if (nowMs < nextMs) {
      // Woken by the grid, or at once by a switch or a stop, which the loop then takes.
      grid.Wait(nextMs - nowMs, shared->wake);
      continue;
    }
    reading->Tick(nowMs);
    nextMs = reading->NextTickMs(nextMs + kWatchPeriodMs);
    if (nextMs < nowMs) {
      nextMs = nowMs;  // held up by a slow console: the grid starts afresh rather than bursts
    }
  }
}

}  // namespace boom
