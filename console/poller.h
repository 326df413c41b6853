// The poll: ask the console to copy and clear its output, read the clipboard as text, and when
// the text changed read it for events. The clipboard is read on a thread of its own: any
// program can put a text there that takes long to read, or hold the clipboard open.
#pragma once

#include <windows.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "console/worker_thread.h"
#include "tracker/poll_text.h"

namespace boom {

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
// `message`, with a `ReadText*` in lParam that the window then owns. It also posts the copies
// asked of the console, the poll's and the watch's: a console's copy fails while the clipboard is
// open, and the clear posted after it then wipes the output unseen, so the thread that opens the
// clipboard is the one that asks for copies, and it does not open it while a copy is on its way.
class ClipboardReader {
 public:
  ClipboardReader(HWND window, UINT message);
  ~ClipboardReader();
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;

  // The clipboard is read once more as soon as the thread is free; asks made while it reads
  // come to one read after it.
  void Request();
  // The clipboard changed (the listener's notice): the copy asked for has landed, and the new
  // content is read.
  void ClipboardChanged();
  // The poll: the clipboard is read, then the console, if there is one, is asked to copy and
  // clear its output.
  void Poll();
  // What the watch calls when the console printed at `printedMs`: a copy and a clear are asked
  // for at once, and what the copy brings is dated then. Safe to call from any thread for as long
  // as the returned function lives, the reader itself gone or not.
  std::function<void(std::int64_t printedMs)> EarlyCopies() const;

  // The window's side of the message: takes ownership of what the thread posted.
  static std::unique_ptr<ReadText> Received(LPARAM lParam);

  // Where the copies asked of the console are noted, for the reads to date what they find.
  const std::shared_ptr<CopyRequests>& Requests() const { return shared_->requests; }

 private:
  static constexpr std::int64_t kNoCopy = INT64_MIN;
  struct Shared {
    Shared(HWND w, UINT m) : window(w), message(m) {}
    const HWND window;
    const UINT message;
    const std::shared_ptr<CopyRequests> requests = std::make_shared<CopyRequests>();
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
    bool pollAsked = false;
    std::int64_t earlyCopyAt = kNoCopy;  // the print an early copy is asked for, if one is
    // The last copy this thread asked for, until it lands or the console has had its time.
    bool copyOnItsWay = false;
    std::chrono::steady_clock::time_point copyDueBy;
    bool stopping = false;
  };
  static void Run(const std::shared_ptr<Shared>& shared);
  static void PostCopy(Shared& shared, std::int64_t datedMs);

  std::shared_ptr<Shared> shared_;
  WorkerThread thread_;
};

// How long a console may take to handle a copy asked of it; a read waits no longer for it. A
// console in a game's frame loop copies within a frame or two.
inline constexpr std::int64_t kCopyLandsWithinMs = 50;

// One poll: have the clipboard read, then copy and clear asked of the console.
void Timer1Timer(ClipboardReader& reader);

}  // namespace boom
