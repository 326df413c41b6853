// The clipboard road's read: the clipboard's text, read in place from another program's memory
// block and examined when it changed. Only the reading thread calls it.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "console/clipboard_text.h"
#include "console/reading.h"

namespace boom {

// What the clipboard reads need to remember, one instance on the clipboard road.
struct ClipboardPoll {
  PollText Text;
  // The clipboard's sequence number at the last read; an unchanged number means the clipboard
  // holds what was read then, so reading it again cannot change anything.
  DWORD LastSequence = 0;
  bool HaveRead = false;
  ClipboardHistory History;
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

// What a read of the clipboard found.
struct ClipboardFinding {
  // The events of a text that is news (read with the phrases given).
  std::optional<ConsoleEvents> events;
  // The console's first copy, taken as history: its text in normal form, held by the poll until
  // its next read.
  std::optional<std::string_view> history;
};

// Reads the clipboard as text (empty when it holds no text). When it changed, it is taken, and
// its events (read with `phrases`) are found unless the read is history (`ofOurCopy`: a copy
// asked of the console brought it; see ClipboardHistory); the console's history is handed on as
// text. Nothing is found when nothing changed, when the read is another program's history, or
// when the clipboard was busy or unreadable: the read is then skipped.
ClipboardFinding ExamineClipboard(ClipboardPoll& poll, bool ofOurCopy, const Phrases& phrases);

}  // namespace boom
