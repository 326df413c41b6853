// The poll: ask the console to copy and clear its output, read the clipboard as text, and hand
// a changed text to the recogniser.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "tracker/poll_text.h"

namespace boom {

inline constexpr WPARAM CopyCommandId = 1;
inline constexpr WPARAM ClearCommandId = 3;
inline constexpr UINT kPollPeriodMs = 100;

// The poller's state, one instance in the program.
struct Poller {
  PollState Text;
  // The clipboard's sequence number at the last successful read; an unchanged number means
  // the clipboard holds what was read then, so reading it again cannot change anything.
  DWORD LastSequence = 0;
  bool HaveRead = false;
};

// The clipboard's CF_TEXT content up to its first NUL and never past the end of its memory
// block; empty when it holds no text; nullopt when it is busy or cannot be read.
std::optional<std::string> ReadClipboardText();

// The text of one CF_TEXT memory block: up to its first NUL and never past GlobalSize, since
// another program's block need not end in NUL. None when the block cannot be locked.
std::optional<std::string> TextOfClipboardBlock(HANDLE block);

// Steps 2 to 5 of the poll: read, normalise, compare, recognise.
void ExamineClipboard(Poller& poller, Tracker& tracker);

// One poll: post copy and clear to the console, if there is one, then ExamineClipboard.
void Timer1Timer(Poller& poller, Tracker& tracker);

}  // namespace boom
