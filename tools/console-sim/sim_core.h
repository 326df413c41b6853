// The console simulator's pure parts: how the game's console turns printed text into output, the
// time stamps of the modern client, the server's flood rule, the frame rhythm, the command line,
// the timed script and the escaping of the event log. No operating-system header here, so that
// all of it is tested natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Decodes \n \r \t \\ and \xHH (two hex digits); none for any other escape.
std::optional<std::string> DecodeEscapes(std::string_view text);

// CR, LF and backslash written as \r, \n and \\, so that any text stays on one log line.
std::string EscapeLogText(std::string_view text);

// A millisecond count: decimal digits only, no sign, no blanks.
std::optional<std::int64_t> ParseMs(std::string_view text);

// The server ignores a client's text command that arrives within this time of the last one it
// accepted.
inline constexpr std::int64_t kFloodIntervalMs = 800;

// Whether the console sends `command` to the server: not `echo` nor `clear` (its first word, in
// any case), which run locally, and not a blank line, which runs nothing.
bool SentToServer(std::string_view command);

// Whether `command` is the console's `clear` (its first word, in any case), which empties the
// output.
bool IsClearCommand(std::string_view command);

// The server's flood rule applied to the commands the console executes.
class FloodGate {
 public:
  // Whether `command`, executed at `atMs`, runs: false when it is sent to the server less than
  // kFloodIntervalMs after the last one the server accepted. Only an accepted command that was
  // sent starts a new interval.
  bool Accepts(std::string_view command, std::int64_t atMs);

 private:
  std::optional<std::int64_t> lastAcceptedMs_;
};

// Frame k of the frame loop starts k * frameUs after the simulator's start. The frame after
// frame `current`, whose work ended at `nowUs`: the next one, or, when that work ran past later
// starts, the first whose start is not past yet. Missed frames are skipped, not caught up.
std::int64_t NextFrame(std::int64_t current, std::int64_t nowUs, std::int64_t frameUs);

// What a script line does: print its text; play a game event by name; print pieces in
// successive frames; press the console's Clear button; type a line into the input and press
// Enter, as the player does.
enum class ScriptAction { kPrint, kEvent, kPieces, kClear, kEnter };

struct ScriptLine {
  std::int64_t atMs = 0;  // after the simulator started
  ScriptAction action = ScriptAction::kPrint;
  std::string text;                 // kPrint, kEnter: decoded; kEvent: the event's name
  std::vector<std::string> pieces;  // kPieces: decoded, in order
};

struct Script {
  std::vector<ScriptLine> lines;  // in file order
  std::string error;              // empty when the whole file was read
};

// Lines "MS TEXT" print TEXT. Lines "MS:ACTION ARGS" act: "MS:event NAME" plays a game event
// (see ParseGameEvent), "MS:pieces A|B|C" prints A, B and C in successive frames (each piece
// decoded once split, so "\x7c" prints a '|'), "MS:clear" presses the Clear button, "MS:enter
// TEXT" types TEXT and presses Enter. Blank lines and lines starting with '#' are skipped. CR LF
// files are accepted.
Script ParseScript(std::string_view fileText);

struct Hang {
  std::int64_t atMs = 0;
  std::int64_t forMs = 0;
};

// The longest frame --frame-ms takes: a frame loop slower than this is a hang, which --hang plays.
inline constexpr std::int64_t kMaxFrameMs = 1000;

struct Options {
  std::string scriptPath;  // empty: no script
  std::string logPath;     // empty: no log
  std::int64_t startLateMs = 0;
  std::vector<Hang> hangs;
  std::int64_t reopenEveryMs = 0;  // 0: the window stays
  std::int64_t reopenGoneMs = 0;
  std::optional<std::int64_t> quitAfterMs;
  // Where to show the window on screen; absent: it stays hidden (see CreateConsoleWindow).
  std::optional<std::pair<std::int64_t, std::int64_t>> showAt;
  Flavour flavour = Flavour::kOriginal;
  std::optional<std::string> title;  // absent: the flavour's own
  bool server = false;               // the server's flood rule on executed commands
  std::int64_t frameMs = 0;          // 0: messages are handled at once, not once a frame
  std::string costLogPath;           // empty: no cost log
  // The modern client's language, by its code ("en", "fr", "pl", ...): its popups, referee lines
  // and "FIGHT!". The original game code prints English whatever the language.
  std::string language = "en";
  bool tagged = true;  // server notices begin with "[skipnotify]" (the client's usual setting)
  std::string error;   // empty when the command line is valid
};

// The arguments after the program's name.
Options ParseOptions(const std::vector<std::string>& args);

}  // namespace boom::sim
