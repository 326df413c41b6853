#include "tracker/poll_text.h"

#include <cstring>

#include "tracker/recogniser.h"

namespace boom {

std::string NormaliseLineBreaks(std::string_view text) {
  std::string out;
  if (text.empty()) {
    return out;
  }
  out.reserve(text.size() + text.size() / 16);
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  // Console text is mostly plain characters: copy each run up to the next break in one go. The
  // next CR is remembered, so a text with no CR at all is still scanned only once.
  const auto findCr = [end](const char* from) {
    const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(end - from));
    return cr ? static_cast<const char*>(cr) : end;
  };
  const char* p = begin;
  const char* nextCr = findCr(p);
  while (p < end) {
    if (nextCr < p) {
      nextCr = findCr(p);
    }
    const auto* lf =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(nextCr - p)));
    const char* brk = lf ? lf : nextCr;
    out.append(p, static_cast<std::size_t>(brk - p));
    if (brk == end) {
      break;
    }
    p = brk + 1;
    if (*brk == '\r' && p < end && *p == '\n') {
      ++p;
    }
    out.append("\r\n");
  }
  return out;
}

std::string_view UpToNul(std::string_view block) {
  return block.substr(0, block.find('\0'));
}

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
