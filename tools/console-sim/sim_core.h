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

// The output buffer never grows past this many characters: a print that would pass it replaces
// the whole output by the new text. This is the original's; OutputLimit gives each flavour's.
inline constexpr std::size_t kOutputLimit = 16384;
std::size_t OutputLimit(Flavour flavour);

// Printed text as the output holds it: up to the first NUL, with colour codes (a '^' followed by
// any character other than '^' and NUL) removed and every "\n", "\r" and "\n\r" turned into CR LF.
std::string ConsoleText(std::string_view printed);

// Whether appending `added` characters to an output of `current` characters replaces the output.
bool ReplacesOutput(std::size_t current, std::size_t added, std::size_t limit = kOutputLimit);

// The modern client's stamp: the server time right-aligned in 8 characters, then one space.
std::string TimeStamp(std::int64_t serverMs);

// The modern client begins every line it prints with a time stamp. Whether a print begins a line
// is the engine's own state, kept across prints: a print without a final break is continued
// by the next one, which adds no stamp there. A clear or a replaced output leaves it as it was.
class LineStamper {
 public:
  // `text` as ConsoleText made it (every break CR LF), each line that begins in it stamped with
  // `serverMs`; an empty line counts as a line.
  std::string Stamp(std::string_view text, std::int64_t serverMs);
  // Text the console adds without stamps (the echo of a typed command); lines still follow it.
  void Pass(std::string_view text);

 private:
  bool atLineStart_ = true;
};

// The part of the output that no copy has taken yet. The tool copies and then clears with two
// posted commands, so text printed between the two is cleared unseen; the log names it "lost".
class UncopiedText {
 public:
  // `text` as the output holds it; `replaced` when it took the place of the whole output, and
  // with it of whatever was not copied before.
  void Printed(std::string_view text, bool replaced);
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

// Whether the console sends `command` to the server: not `echo` (its first word, in any case),
// which runs locally, and not a blank line, which runs nothing.
bool SentToServer(std::string_view command);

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

struct ScriptLine {
  std::int64_t atMs = 0;  // after the simulator started
  std::string text;       // decoded, printed as it is
};

struct Script {
  std::vector<ScriptLine> lines;  // in file order
  std::string error;              // empty when the whole file was read
};

// Lines "MS TEXT"; blank lines and lines starting with '#' are skipped. CR LF files are accepted.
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
  std::string error;                 // empty when the command line is valid
};

// The arguments after the program's name.
Options ParseOptions(const std::vector<std::string>& args);

}  // namespace boom::sim
