#include "console/poller.h"

#include <new>
#include <string_view>

#include "console/console_link.h"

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

}  // namespace

std::optional<std::string> ReadClipboardText() {
  // Another program holding the clipboard open makes this fail: the poll is skipped, the next
  // one tries again.
  OpenedClipboard clipboard;
  if (!clipboard.Open()) {
    return std::nullopt;
  }
  if (!IsClipboardFormatAvailable(CF_TEXT)) {
    return std::string();
  }
  const HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) {
    return std::nullopt;
  }
  return TextOfClipboardBlock(data);
}

std::optional<std::string> TextOfClipboardBlock(HANDLE block) {
  const void* bytes = GlobalLock(block);
  if (!bytes) {
    return std::nullopt;
  }
  const SIZE_T size = GlobalSize(block);
  std::optional<std::string> text;
  try {
    text.emplace(UpToNul(std::string_view(static_cast<const char*>(bytes), size)));
  } catch (const std::bad_alloc&) {
    GlobalUnlock(block);
    throw;
  }
  GlobalUnlock(block);
  return text;
}

void ExamineClipboard(Poller& poller, Tracker& tracker) {
  // Ten reads a second of a clipboard that the console refills with the same text: when the
  // sequence number shows no change since the last read, that read would give the same text,
  // which the poll ignores anyway. A number of 0 means it is not available.
  const DWORD sequence = GetClipboardSequenceNumber();
  if (poller.HaveRead && sequence != 0 && sequence == poller.LastSequence) {
    return;
  }
  // A text too big for this 32-bit process to hold is skipped like a busy clipboard, and not
  // read again until the clipboard changes: each try copies it whole first. An exception must
  // not unwind through the window procedure's Windows frames.
  try {
    const std::optional<std::string> read = ReadClipboardText();
    if (read) {
      poller.LastSequence = sequence;
      poller.HaveRead = true;
    }
    ApplyClipboardRead(poller.Text, read, tracker);
  } catch (const std::bad_alloc&) {
    poller.LastSequence = sequence;
    poller.HaveRead = true;
  }
}

void Timer1Timer(Poller& poller, Tracker& tracker) {
  // Posted, not sent: the poll never waits for the console, so a copy asked for here may only
  // show on the clipboard at a later poll.
  if (const HWND console = FindConsoleWindow()) {
    PostMessageA(console, WM_COMMAND, CopyCommandId, 0);
    PostMessageA(console, WM_COMMAND, ClearCommandId, 0);
  }
  ExamineClipboard(poller, tracker);
}

}  // namespace boom
