// The poll: ask the console to copy and clear its output, read the clipboard as text, and when
// the text changed read it for events. The clipboard is read on a thread of its own: any
// program can put a text there that takes long to read, or hold the clipboard open.
#pragma once

#include <windows.h>

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "console/worker_thread.h"
#include "tracker/poll_text.h"

namespace boom {

inline constexpr UINT kPollPeriodMs = 100;

// What the clipboard reads need to remember, one instance in the program.
struct ClipboardPoll {
  PollText Text;
  // The clipboard's sequence number at the last read; an unchanged number means the clipboard
  // holds what was read then, so reading it again cannot change anything.
  DWORD LastSequence = 0;
  bool HaveRead = false;
};

// A CF_TEXT memory block, locked while this lives; its text is read in place.
class LockedClipboardText {
 public:
  explicit LockedClipboardText(HANDLE block);
  ~LockedClipboardText();
  LockedClipboardText(const LockedClipboardText&) = delete;
  LockedClipboardText& operator=(const LockedClipboardText&) = delete;

  // The block's text up to its first NUL and never past GlobalSize, since another program's
  // block need not end in NUL; none when the block could not be locked.
  std::optional<std::string_view> Text() const;

 private:
  HANDLE block_;
  const void* bytes_;
};

// Reads the clipboard as text (empty when it holds no text) and hands it to ExamineRead. None when
// nothing changed, or when the clipboard was busy or unreadable: that poll is then skipped.
std::optional<ConsoleEvents> ExamineClipboard(ClipboardPoll& poll);

// When the console was last asked to copy its output, for the reader to date what the copy
// holds: the console printed it before then. Asked by the poll and by the watch, on their threads.
class CopyRequests {
 public:
  void Asked(std::int64_t atMs);
  // The clipboard changed: a copy landed, asked for at the latest request so far. A request made
  // after it and before the read (the next poll's, say) did not bring what the read finds.
  void Landed();
  // The request that brought the next read: the latest one when a copy landed, else the latest;
  // once, and only when it came within `freshMs` before `nowMs`.
  std::optional<std::int64_t> Take(std::int64_t nowMs, std::int64_t freshMs);

 private:
  static constexpr std::int64_t kNone = INT64_MIN;
  std::mutex mutex_;
  std::int64_t latest_ = kNone;
  std::int64_t landed_ = kNone;
};

// A request older than this did not bring what is read now: the console answers a copy within a
// frame or two, and the next poll asks again anyway.
inline constexpr std::int64_t kCopyRequestFreshMs = 150;

// What the reading thread found in a changed text, and when it was there to be found: the time
// the copy that brought it was asked for, else the time it was read.
struct ReadText {
  ConsoleEvents events;
  std::int64_t seenMs = 0;
};

// The thread that reads the clipboard. It posts what it found in each changed text to a window as
// `message`, with a `ReadText*` in lParam that the window then owns.
class ClipboardReader {
 public:
  ClipboardReader(HWND window, UINT message);
  ~ClipboardReader();
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;

  // The clipboard is read once more as soon as the thread is free; asks made while it reads
  // come to one read after it.
  void Request();

  // The window's side of the message: takes ownership of what the thread posted.
  static std::unique_ptr<ReadText> Received(LPARAM lParam);

  // Where the copies asked of the console are noted, for the reads to date what they find.
  const std::shared_ptr<CopyRequests>& Requests() const { return shared_->requests; }

 private:
  struct Shared {
    Shared(HWND w, UINT m) : window(w), message(m) {}
    const HWND window;
    const UINT message;
    const std::shared_ptr<CopyRequests> requests = std::make_shared<CopyRequests>();
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
    bool stopping = false;
  };
  static void Run(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  WorkerThread thread_;
};

// One poll: post copy and clear to the console, if there is one, then have the clipboard read.
void Timer1Timer(ClipboardReader& reader);

}  // namespace boom
