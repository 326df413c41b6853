// The poll's text steps, shared by the Windows poller and the replay command: take the text
// read from the clipboard, normalise its line breaks and hand it to the recogniser once per change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tracker/slots.h"

namespace boom {

struct PollState {
  std::string ClipboardText;  // the text last read from the clipboard
  std::string Memo2;          // the current text: the text last handed to the recogniser
};

// Every CR LF stays; every lone CR and every lone LF becomes CR LF.
std::string NormaliseLineBreaks(std::string_view text);

// The clipboard's CF_TEXT content as the poll takes it: up to the first NUL byte.
std::string_view UpToNul(std::string_view block);

// Steps 3 to 5 of a poll. `read` is empty when the clipboard could not be opened or read, in
// which case the last text read stands. Returns true when the recogniser ran.
bool ApplyClipboardRead(PollState& poll, std::optional<std::string_view> read, Tracker& tracker);

}  // namespace boom
