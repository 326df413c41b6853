// What the game's console pays for another program's messages, played by the frame loop so that
// the tool is measured against a console as costly as the game's, never a kinder one. Timed
// inside the game's own console code under Wine, in its 8 ms frame loop:
// - each question another program sends the output field costs the game's thread 50 to 80 us
//   (100 line counts a second added 7 to 8 ms a second of message handling);
// - a copy of the output to the clipboard can hold one pump for 20 to 30 ms;
// - beside a tool that asks 100 line counts, 10 copies and 10 clears a second of a quiet
//   console, the pumping rose by 16.8 ms a second in the original's console code and by 24.4 ms
//   in the modern client's;
// - asking the line count every 10 ms and the text when it changed, no pump took longer than
//   1.7 ms, nor 2.1 ms in the other run.
// The simulator's own handling is far cheaper, so the handling of each such message is held
// until it has taken at least the time below: a question's share, a copy's or a clear's share
// of those 16.8 or 24.4 ms, a text handed over in proportion to its length (a whole output, at
// either flavour's limit, within the longest pump of the reading in place), and a copy that put
// text on the clipboard in the middle of the game's range.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/console-sim/console_text.h"

namespace boom::sim {

// Every message another program sends or posts to the console or its controls.
inline constexpr std::int64_t kForeignMessageUs = 75;
// More for a Copy or Clear the console runs for another program: it selects the whole output and
// copies or replaces it, and the output is laid out again. (16.8 ms - 100 x 75 us) / 20 - 75 us
// in the original; (24.4 ms - 100 x 75 us) / 20 - 75 us in the modern client.
inline constexpr std::int64_t kCopyOrClearUs = 390;
inline constexpr std::int64_t kLegacyCopyOrClearUs = 770;
// More for each character of text handed to another program (WM_GETTEXT), in nanoseconds: the
// original's whole output (16384) in 1.0 ms, the modern client's (32768 UTF-16 units) in 2.0.
inline constexpr std::int64_t kTextHandedNsPerChar = 60;
// More for a copy that put text on the clipboard.
inline constexpr std::int64_t kClipboardCopyUs = 25000;

// What handling one message from another program did, as far as its cost goes.
struct ForeignWork {
  bool copyOrClear = false;       // it ran the console's Copy or Clear
  std::size_t textHanded = 0;     // characters of text it answered with
  bool clipboardWritten = false;  // its copy put text on the clipboard
};

// The least time the handling takes in the console of `flavour`, in microseconds.
std::int64_t HeldUs(const ForeignWork& work, Flavour flavour);

}  // namespace boom::sim
