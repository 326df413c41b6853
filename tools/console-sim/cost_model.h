// What the game's console pays for another program's messages, played by the frame loop so that
// the tool is measured against a console as costly as the game's, never a kinder one. Timed
// inside the game's own console code under Wine, in its 8 ms frame loop:
// - each question another program sends the output field costs the game's thread 50 to 80 us
//   (100 line counts a second added 7 to 8 ms a second of pumping);
// - a copy of the output to the clipboard can hold one pump for 20 to 30 ms;
// - quiet beside a tool that asks 100 line counts, 10 copies and 10 clears a second, the pumping
//   rose by 16.8 ms a second; asking the line count every 10 ms and the text when it changed, by
//   9.9 ms, with no pump longer than 1.7 ms (2.1 ms during a countdown).
// The simulator's own handling is far cheaper, so the handling of each such message is held
// until it has taken at least the time below: its share of a question, a copy's or a clear's
// share of those 16.8 ms, a text handed over in proportion to its length (an output at the
// original's limit of 16384 characters in about 1 ms, the modern client's 32768 in 2), and a
// copy that put text on the clipboard in the middle of the game's range.
#pragma once

#include <cstddef>
#include <cstdint>

namespace boom::sim {

// Every message another program sends or posts to the console or its controls.
inline constexpr std::int64_t kForeignMessageUs = 75;
// More for a Copy or Clear the console runs for another program: it selects the whole output and
// copies or replaces it, and the output is laid out again. (16.8 ms - 100 x 75 us) / 20 - 75 us.
inline constexpr std::int64_t kCopyOrClearUs = 390;
// More for each character of text handed to another program (WM_GETTEXT), in nanoseconds.
inline constexpr std::int64_t kTextHandedNsPerChar = 60;
// More for a copy that put text on the clipboard.
inline constexpr std::int64_t kClipboardCopyUs = 25000;

// What handling one message from another program did, as far as its cost goes.
struct ForeignWork {
  bool copyOrClear = false;       // it ran the console's Copy or Clear
  std::size_t textHanded = 0;     // characters of text it answered with
  bool clipboardWritten = false;  // its copy put text on the clipboard
};

// The least time the handling takes, in microseconds.
std::int64_t HeldUs(const ForeignWork& work);

}  // namespace boom::sim
