// What the text-path benchmarks read, natively (text_path_bench.cpp) and on Windows
// (text_path_win32.cpp): console texts of a given size and the clipboard road's text steps with the
// tracker its events go to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/clipboard_text.h"
#include "tracker/phrases.h"
#include "tracker/tracker.h"

namespace boom::bench {

// Console output as the game prints it: chat and status lines ending in `lineBreak` (LF, which the
// poll turns into CR LF, or the CR LF the console copies), and no event line, so the recogniser
// reads the whole text and finds nothing. Texts of one size differ in their first byte only,
// `variant`.
inline std::string ConsoleText(std::size_t size, char variant, std::string_view lineBreak = "\n") {
  static const std::string kLines[] = {
      "^7Player^3One^7: ^2go go go",
      "Server: Allies have 2 minutes left.",
      "^1Axis^7 captured the forward bunker!",
      "say: nice shot",
  };
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; text.size() < size; ++i) {
    text += kLines[i % 4];
    text += lineBreak;
  }
  text.resize(size);
  text[0] = variant;
  return text;
}

// The poller's text state and the tracker its events go to, reading with the phrases of a system.
struct PollRig {
  explicit PollRig(Phrases systemPhrases) : phrases(std::move(systemPhrases)) {}

  // One read as the poll takes it; false when the text was unchanged.
  bool Read(const std::string& text) {
    std::optional<ConsoleEvents> events = ExamineRead(poll, text, phrases);
    if (!events) {
      return false;
    }
    effects = tracker.Memo2Change(0, std::move(*events));
    return true;
  }

  Phrases phrases;
  Tracker tracker;
  PollText poll;
  Effects effects;
};

}  // namespace boom::bench
