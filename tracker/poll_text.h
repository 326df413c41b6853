// The poll's text steps, shared by the program's clipboard road and the replay command: take the
// text read from the clipboard, normalise its line breaks and, when that differs from the current
// text, read it for events.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tracker/effects.h"
#include "tracker/phrases.h"
#include "tracker/recogniser.h"

namespace boom {

// The clipboard road's poll, and the replay's, read the console's output ten times a second.
inline constexpr Millis kPollPeriodMs = 100;

// The poll's text state, one instance on the program's clipboard road.
struct PollText {
  // The current text: the normalised text last handed to the recogniser. The text last read is
  // not kept beside it: a failed read changes nothing, and the normal form of a read decides alone
  // whether anything changed, so a copy of a large clipboard text is made once, here.
  std::string Memo2;
};

// Every CR LF stays; every lone CR and every lone LF becomes CR LF.
std::string NormaliseLineBreaks(std::string_view text);

// The clipboard's CF_TEXT content as the poll takes it: up to the first NUL byte.
std::string_view UpToNul(std::string_view block);

// One successful read of the clipboard (up to its first NUL). When its normal form differs from
// the current text it becomes the current text, and the events of that text are returned; none
// when nothing changed. A busy or unreadable clipboard is simply not examined.
std::optional<ConsoleEvents> ExamineRead(PollText& poll, std::string_view read,
                                         const Phrases& phrases);

// A read that is history (what the clipboard or the console held before the tool began to
// watch): its normal form becomes the current text, unexamined, so that only what comes after
// it is news.
void TakeAsHistory(PollText& poll, std::string_view read);

// The line-break kernel compiled in: "SSE2" or "portable" (eight bytes a word), so that a
// benchmark names the one it measured.
std::string_view LineBreakKernel();

}  // namespace boom
