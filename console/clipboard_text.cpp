#include "console/clipboard_text.h"

#include "console/line_breaks.h"

namespace boom {

std::string_view UpToNul(std::string_view block) {
  return block.substr(0, block.find('\0'));
}

std::optional<ConsoleEvents> ExamineRead(PollText& poll, std::string_view read,
                                         const Phrases& phrases) {
  // What was taken is in normal form, so a read equal to it is unchanged: one comparison, with no
  // count of its breaks.
  if (read == poll.LastRead) {
    return std::nullopt;
  }
  const std::size_t lone = CountLoneBreaks(read);
  if (lone == 0) {
    // Already CR LF throughout, as the console copies it: the text is its own normal form.
    poll.LastRead.assign(read);
  } else if (!NormaliseOver(poll.LastRead, read, read.size() + lone)) {
    return std::nullopt;
  }
  return ReadConsoleEvents(poll.LastRead, phrases);
}

void TakeAsHistory(PollText& poll, std::string_view read) {
  if (read != poll.LastRead) {
    NormaliseOver(poll.LastRead, read, read.size() + CountLoneBreaks(read));
  }
}

}  // namespace boom
