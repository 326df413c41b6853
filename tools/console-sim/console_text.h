// How the game's console turns printed text into output: the colour stripping of each flavour,
// the modern engine's UTF-8, its time stamps and the server's clock they show, the output's count
// towards its replacement, and the text no copy has taken yet. No operating-system header here,
// so that all of it is tested natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace boom::sim {

// Which client's console window is played: the original game's, or the maintained modern
// client's, which opens the same window under another class with Unicode edit controls, time
// stamps on its lines and a larger output.
enum class Flavour { kOriginal, kLegacy };

// The window class and the default title of each flavour's console.
std::string_view ConsoleClass(Flavour flavour);
std::string_view DefaultTitle(Flavour flavour);

// The output's limit: once the characters the console appended since it last replaced the output
// pass it, the whole output is replaced by the newest print. A clear does not reset that count.
// This is the original's; OutputLimit gives each flavour's.
inline constexpr std::size_t kOutputLimit = 16384;
std::size_t OutputLimit(Flavour flavour);
// What each print adds to the count beyond its characters: the modern client counts one more.
std::size_t PrintCountExtra(Flavour flavour);

// The console's count of what it appended since it last replaced its output (or since the window
// was made), as each flavour keeps it.
class OutputCount {
 public:
  explicit OutputCount(Flavour flavour) : flavour_(flavour) {}
  // Counts a print of `units` characters (UTF-16 units in the modern client's Unicode output);
  // whether it replaces the whole output instead of being appended. The count then starts again
  // from this print.
  bool Replaces(std::size_t units);
  std::size_t Count() const { return count_; }

 private:
  Flavour flavour_;
  std::size_t count_ = 0;
};

// Printed text as the output holds it, after the console's colour stripping of `flavour`: up to
// the first NUL; "\n", "\r" and "\n\r" each one CR LF; '^' with the byte after it removed when
// that byte is printable ASCII other than '^' or 0x80 and above; "^^" keeps the first '^' and
// tests the second with the byte after it; a final '^' stays. A '^' before a blank or a control
// byte goes with it in the original (a line break after it is lost) and stays in the modern
// client, which handles that byte as usual.
std::string ConsoleText(std::string_view printed, Flavour flavour = Flavour::kOriginal);

// The modern engine's text before it prints: every byte of 0x80 or more that is not part of
// valid UTF-8 becomes the UTF-8 of that Latin-1 character, so what it prints is valid UTF-8.
std::string EngineUtf8(std::string_view bytes);

// The modern client's stamp: the server time right-aligned in 8 characters, then one space.
std::string TimeStamp(std::int64_t serverMs);

// The modern client stamps a print once, at its start, when the previous print ended its line:
// a print of several lines has one stamp, on its first line, and a print continuing an unended
// line has none. Whether the last print ended its line is the engine's own state, kept across
// prints; a clear or a replaced output leaves it as it was.
class LineStamper {
 public:
  // `text` as ConsoleText made it (every break CR LF), with the stamp of `serverMs` before it
  // when it begins a line. An empty print changes nothing.
  std::string Stamp(std::string_view text, std::int64_t serverMs);
  // Text the console adds without a stamp (the echo of a typed command); lines still follow it.
  void Pass(std::string_view text);

 private:
  bool atLineStart_ = true;
};

// The start of the server frame of length `frameMs` (0: every millisecond is one) that holds
// `serverMs`, and the first frame that starts at or after it.
std::int64_t FrameAtOrBefore(std::int64_t serverMs, std::int64_t frameMs);
std::int64_t FrameAtOrAfter(std::int64_t serverMs, std::int64_t frameMs);

// The server's game time, the clock in which a dynamite's fuse runs: it runs with the simulator's
// own clock, from the value it was given at the simulator's start (a server that has run a
// while), and never goes back while the server runs: neither a map restart nor a change of map
// starts it again. Only another server has another clock. The simulator's own schedule (the
// agenda, the flood rule) keeps the simulator's clock.
class ServerClock {
 public:
  explicit ServerClock(std::int64_t atStartMs = 0) : zeroAtRunMs_(-atStartMs) {}
  // The server's time `runMs` after the simulator's start.
  std::int64_t Ms(std::int64_t runMs) const { return runMs - zeroAtRunMs_; }
  // The client joined another server, whose time is `serverMs` at `runMs`.
  void Join(std::int64_t runMs, std::int64_t serverMs) { zeroAtRunMs_ = runMs - serverMs; }

 private:
  std::int64_t zeroAtRunMs_;  // the simulator's time at which the server's time is (or was) 0
};

// What a game event does to the client's newest snapshot, before the print of its step.
enum class SnapshotStep {
  kNone,
  // The client drops its state (a new map's load, a disconnect, a connection): no snapshot
  // until the next kResume, and the stamps are 0 meanwhile.
  kDrop,
  // A video restart's load: the client keeps its state but takes no packet while it loads, so
  // the stamps stay what they were.
  kFreeze,
  // The first snapshot after a drop or a load: the stamps run with the server's time again.
  kResume,
};

// The modern client's stamp: the server's time of the newest snapshot the client received, which
// left the server one trip down ago. It never goes back while the client keeps its state (a
// snapshot older than the newest is dropped), is 0 from a drop to the next snapshot and stays
// still through a video restart's load.
class ClientSnapshots {
 public:
  // Snapshots of a server whose frames are `frameMs` long (0: one every millisecond), each the
  // time of its frame.
  explicit ClientSnapshots(std::int64_t frameMs = 0) : frameMs_(frameMs) {}
  // The stamp of a print at server time `serverMs`.
  std::int64_t StampMs(std::int64_t serverMs);
  // A packet of the server's reached the client `downMs` after it left: the newest snapshot is
  // that far behind the server's time from now on.
  void Arrived(std::int64_t downMs) { downMs_ = downMs; }
  // The step `step` at server time `serverMs`.
  void Step(SnapshotStep step, std::int64_t serverMs);
  // From a drop to the next snapshot: the client has no server it plays on.
  bool Dropped() const { return state_ == State::kDropped; }

 private:
  enum class State { kLive, kDropped, kFrozen };
  State state_ = State::kLive;
  std::int64_t frameMs_;
  std::int64_t downMs_ = 0;
  std::int64_t newestMs_ = 0;
};

// The part of the output that no copy has taken yet. The tool copies and then clears with two
// posted commands, so text printed between the two is cleared unseen, and a print that replaces
// the whole output wipes it too; the log names it "lost".
class UncopiedText {
 public:
  // `text` as the output holds it; `replaced` when it took the place of the whole output, and
  // with it of whatever was not copied before: that text is returned and forgotten.
  std::string Printed(std::string_view text, bool replaced);
  void Copied() { text_.clear(); }
  // What the clear wipes that no copy held, empty when there is none; forgets it.
  std::string Cleared();

 private:
  std::string text_;
};

}  // namespace boom::sim
