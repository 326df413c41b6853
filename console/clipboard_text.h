// The clipboard road's text steps: take the text read from the clipboard, normalise its line
// breaks and, when that differs from the text the road read last, read it for events. The reading
// thread's clipboard road (console/clipboard.*) and the replay command's run them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tracker/phrases.h"
#include "tracker/recogniser.h"

namespace boom {

// The clipboard road reads the console's output ten times a second.
inline constexpr std::int64_t kPollPeriodMs = 100;

// The clipboard road's text state, one instance on the road.
struct PollText {
  // The normal form of the last text the road took, examined or as history. The text as read is
  // not kept beside it: a failed read changes nothing, and the normal form of a read decides alone
  // whether anything changed, so a copy of a large clipboard text is made once, here.
  std::string LastRead;
};

// The clipboard's CF_TEXT content as the road takes it: up to the first NUL byte.
std::string_view UpToNul(std::string_view block);

// One successful read of the clipboard (up to its first NUL). When its normal form differs from
// the last one taken it is taken, and the events of that text are returned; none when nothing
// changed. A busy or unreadable clipboard is simply not examined.
std::optional<ConsoleEvents> ExamineRead(PollText& poll, std::string_view read,
                                         const Phrases& phrases);

// A read that is history (what the clipboard or the console held before the tool began to
// watch): its normal form is taken, unexamined, so that only what comes after it is news.
void TakeAsHistory(PollText& poll, std::string_view read);

}  // namespace boom
