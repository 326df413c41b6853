#include "console/clipboard.h"

#include <new>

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

// The read's text examined, or taken as history, while the clipboard is open.
ClipboardFinding Take(ClipboardPoll& poll, std::string_view text, bool ofOurCopy,
                      const Phrases& phrases) {
  switch (poll.History.Read(ofOurCopy)) {
    case ClipboardReadIs::kNews:
      return {ExamineRead(poll.Text, text, phrases), std::nullopt};
    case ClipboardReadIs::kHistory:
      TakeAsHistory(poll.Text, text);
      return {};
    case ClipboardReadIs::kConsolesHistory:
      TakeAsHistory(poll.Text, text);
      return {std::nullopt, poll.Text.LastRead};
  }
  return {};
}

// Reads the clipboard's text in place and examines it, while the clipboard is open. A busy or
// unreadable clipboard finds nothing and is marked unread, so that the next read tries again.
ClipboardFinding ReadAndExamine(ClipboardPoll& poll, bool ofOurCopy, const Phrases& phrases,
                                bool& read) {
  read = false;
  // Another program holding the clipboard open makes this fail: the read is skipped, the next
  // one tries again.
  OpenedClipboard clipboard;
  if (!clipboard.Open()) {
    return {};
  }
  if (!IsClipboardFormatAvailable(CF_TEXT)) {
    read = true;
    return Take(poll, {}, ofOurCopy, phrases);
  }
  const HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) {
    return {};
  }
  const LockedClipboardText locked(data);
  const std::optional<std::string_view> text = locked.Text();
  if (!text) {
    return {};
  }
  read = true;
  // Straight from the clipboard's memory: a large text is copied once, into the text taken,
  // and only when it changed.
  return Take(poll, *text, ofOurCopy, phrases);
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

ClipboardFinding ExamineClipboard(ClipboardPoll& poll, bool ofOurCopy, const Phrases& phrases) {
  // The console refills the clipboard with the same text over and over: when the sequence
  // number shows no change since the last read, that read would give the same text, which is
  // ignored anyway. A number of 0 means it is not available.
  const DWORD sequence = GetClipboardSequenceNumber();
  if (poll.HaveRead && sequence != 0 && sequence == poll.LastSequence) {
    return {};
  }
  // A text too big for this 32-bit process to hold is skipped like a busy clipboard, and not read
  // again until the clipboard changes: each try would copy it whole first.
  bool read = false;
  ClipboardFinding found;
  try {
    found = ReadAndExamine(poll, ofOurCopy, phrases, read);
  } catch (const std::bad_alloc&) {
    read = true;
    found = {};
  }
  if (read) {
    poll.LastSequence = sequence;
    poll.HaveRead = true;
  }
  return found;
}

}  // namespace boom
