#include "console/poller.h"

#include <algorithm>
#include <new>
#include <utility>

#include "console/console_window.h"
#include "console/system_code_page.h"
#include "timers/win_timer.h"

namespace boom {

namespace {

// Closes the clipboard on every way out of a read.
class OpenedClipboard {
 public:
  OpenedClipboard() : open_(OpenClipboard(nullptr) != FALSE) {}
  ~OpenedClipboard() {
    if (open_) {
      CloseClipboard();
    }
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool Open() const { return open_; }

 private:
  bool open_;
};

// The game's texts in the system's code page, built once.
const Phrases& SystemPhrases() {
  static const Phrases phrases = BuildPhrases(ToSystemCodePage);
  return phrases;
}

// Reads the clipboard's text in place and examines it, while the clipboard is open. A busy or
// unreadable clipboard gives none and is marked unread, so that the next poll tries again.
std::optional<ConsoleEvents> ReadAndExamine(ClipboardPoll& poll, bool& read) {
  read = false;
  // Another program holding the clipboard open makes this fail: the poll is skipped, the next
  // one tries again.
  OpenedClipboard clipboard;
  if (!clipboard.Open()) {
    return std::nullopt;
  }
  if (!IsClipboardFormatAvailable(CF_TEXT)) {
    read = true;
    return ExamineRead(poll.Text, {}, SystemPhrases());
  }
  const HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) {
    return std::nullopt;
  }
  const LockedClipboardText locked(data);
  const std::optional<std::string_view> text = locked.Text();
  if (!text) {
    return std::nullopt;
  }
  read = true;
  // Straight from the clipboard's memory: a large text is copied once, into the current text,
  // and only when it changed.
  return ExamineRead(poll.Text, *text, SystemPhrases());
}

}  // namespace

LockedClipboardText::LockedClipboardText(HANDLE block) : block_(block), bytes_(GlobalLock(block)) {}

LockedClipboardText::~LockedClipboardText() {
  if (bytes_) {
    GlobalUnlock(block_);
  }
}

std::optional<std::string_view> LockedClipboardText::Text() const {
  if (!bytes_) {
    return std::nullopt;
  }
  return UpToNul(std::string_view(static_cast<const char*>(bytes_), GlobalSize(block_)));
}

std::optional<ConsoleEvents> ExamineClipboard(ClipboardPoll& poll) {
  // Ten reads a second of a clipboard that the console refills with the same text: when the
  // sequence number shows no change since the last read, that read would give the same text,
  // which the poll ignores anyway. A number of 0 means it is not available.
  const DWORD sequence = GetClipboardSequenceNumber();
  if (poll.HaveRead && sequence != 0 && sequence == poll.LastSequence) {
    return std::nullopt;
  }
  // A text too big for this 32-bit process to hold is skipped like a busy clipboard, and not read
  // again until the clipboard changes: each try would copy it whole first.
  bool read = false;
  std::optional<ConsoleEvents> events;
  try {
    events = ReadAndExamine(poll, read);
  } catch (const std::bad_alloc&) {
    read = true;
    events.reset();
  }
  if (read) {
    poll.LastSequence = sequence;
    poll.HaveRead = true;
  }
  return events;
}

ClipboardReader::ClipboardReader(HWND window, UINT message)
    : shared_(std::make_shared<Shared>(window, message)),
      thread_([shared = shared_] { Run(shared); }) {}

ClipboardReader::~ClipboardReader() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
}

void ClipboardReader::Request() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->requested = true;
  }
  shared_->wake.notify_all();
}

void ClipboardReader::ClipboardChanged() {
  shared_->requests->Landed();
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->copyOnItsWay = false;
    shared_->requested = true;
  }
  shared_->wake.notify_all();
}

void ClipboardReader::Poll() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->pollAsked = true;
  }
  shared_->wake.notify_all();
}

std::function<void(std::int64_t)> ClipboardReader::EarlyCopies() const {
  return [shared = shared_](std::int64_t printedMs) {
    {
      const std::lock_guard lock(shared->mutex);
      // Two asks before the thread gets to them make one copy, dated by the earlier print.
      shared->earlyCopyAt =
          shared->earlyCopyAt == kNoCopy ? printedMs : std::min(shared->earlyCopyAt, printedMs);
    }
    shared->wake.notify_all();
  };
}

void CopyRequests::Asked(std::int64_t atMs) {
  const std::lock_guard lock(mutex_);
  latest_ = std::max(latest_, atMs);  // the poll and the watch ask on two threads
}

void CopyRequests::Landed() {
  const std::lock_guard lock(mutex_);
  landed_ = latest_;
}

std::optional<std::int64_t> CopyRequests::Take(std::int64_t nowMs, std::int64_t freshMs) {
  const std::lock_guard lock(mutex_);
  const std::int64_t at = landed_ != kNone ? landed_ : latest_;
  latest_ = kNone;
  landed_ = kNone;
  if (at == kNone || at > nowMs || nowMs - at > freshMs) {
    return std::nullopt;
  }
  return at;
}

std::unique_ptr<ReadText> ClipboardReader::Received(LPARAM lParam) {
  return std::unique_ptr<ReadText>(reinterpret_cast<ReadText*>(lParam));
}

void ClipboardReader::PostCopy(Shared& shared, std::int64_t datedMs) {
  const HWND console = FindConsoleWindow();
  if (!console) {
    return;
  }
  {
    // Noted before it is posted, so that its landing cannot come first.
    const std::lock_guard lock(shared.mutex);
    shared.copyOnItsWay = true;
    shared.copyDueBy =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kCopyLandsWithinMs);
  }
  shared.requests->Asked(datedMs);
  // Posted, not sent: this thread never waits for the console.
  PostCopyAndClear(console);
}

// The reading thread: it alone opens the clipboard, holds the poll's text state and asks the
// console for copies.
void ClipboardReader::Run(const std::shared_ptr<Shared>& shared) {
  ClipboardPoll poll;
  for (;;) {
    std::int64_t earlyCopyAt = kNoCopy;
    bool read = false;
    bool pollCopy = false;
    {
      std::unique_lock lock(shared->mutex);
      for (;;) {
        if (shared->stopping) {
          return;
        }
        if (shared->earlyCopyAt != kNoCopy) {
          earlyCopyAt = std::exchange(shared->earlyCopyAt, kNoCopy);
          break;
        }
        const bool readAsked = shared->requested || shared->pollAsked;
        if (readAsked && shared->copyOnItsWay &&
            std::chrono::steady_clock::now() < shared->copyDueBy) {
          // A copy is on its way: the read waits until it lands or the console has had its time.
          shared->wake.wait_until(lock, shared->copyDueBy);
          continue;
        }
        if (readAsked) {
          read = true;
          pollCopy = shared->pollAsked;
          shared->requested = false;
          shared->pollAsked = false;
          shared->copyOnItsWay = false;
          break;
        }
        shared->wake.wait(lock);
      }
    }
    if (earlyCopyAt != kNoCopy) {
      PostCopy(*shared, earlyCopyAt);
      continue;
    }
    if (read) {
      if (std::optional<ConsoleEvents> events = ExamineClipboard(poll)) {
        const std::int64_t readMs = MonotonicMs();
        auto posted = std::make_unique<ReadText>(
            ReadText{std::move(*events),
                     shared->requests->Take(readMs, kCopyRequestFreshMs).value_or(readMs)});
        if (PostMessageA(shared->window, shared->message, 0,
                         reinterpret_cast<LPARAM>(posted.get()))) {
          posted.release();  // the window owns it now
        }
      }
    }
    if (pollCopy) {
      // After the read, not before: the copy asked for now is read when it lands.
      PostCopy(*shared, MonotonicMs());
    }
  }
}

void Timer1Timer(ClipboardReader& reader) {
  reader.Poll();
}

}  // namespace boom
