#include "tracker/poll_text.h"

#include <cstring>

#include "tracker/recogniser.h"

namespace boom {

std::string NormaliseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Copy the run up to the next CR or LF in one go; console text is mostly plain characters.
    const char* start = text.data() + pos;
    const std::size_t rest = text.size() - pos;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', rest));
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', cr ? cr - start : rest));
    const char* brk = lf ? lf : cr;
    if (!brk) {
      out.append(start, rest);
      break;
    }
    out.append(start, static_cast<std::size_t>(brk - start));
    pos = static_cast<std::size_t>(brk - text.data()) + 1;
    if (*brk == '\r' && pos < text.size() && text[pos] == '\n') {
      ++pos;
    }
    out.append("\r\n");
  }
  return out;
}

std::string_view UpToNul(std::string_view block) { return block.substr(0, block.find('\0')); }

bool ApplyClipboardRead(PollState& poll, std::optional<std::string_view> read, Tracker& tracker) {
  // The current text is always the normalised form of ClipboardText, so an unchanged read (or
  // a failed one, which keeps ClipboardText) cannot differ from it: skip the work on big texts.
  if (!read || *read == poll.ClipboardText) {
    return false;
  }
  poll.ClipboardText.assign(*read);
  std::string normalised = NormaliseLineBreaks(poll.ClipboardText);
  if (normalised == poll.Memo2) {
    return false;
  }
  poll.Memo2 = std::move(normalised);
  Memo2Change(poll.Memo2, tracker);
  return true;
}

}  // namespace boom
