// The poll: ask the console to copy and clear its output, read the clipboard as text, and when
// the text changed read it for events. The clipboard is read on a thread of its own: any
// program can put a text there that takes long to read, or hold the clipboard open.
#pragma once

#include <windows.h>

#include <condition_variable>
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

// The thread that reads the clipboard. It posts the events of each changed text to a window as
// `message`, with a `ConsoleEvents*` in lParam that the window then owns.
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
  static std::unique_ptr<ConsoleEvents> Received(LPARAM lParam);

 private:
  struct Shared {
    Shared(HWND w, UINT m) : window(w), message(m) {}
    const HWND window;
    const UINT message;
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
