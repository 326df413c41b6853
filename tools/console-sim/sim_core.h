// The console simulator's pure parts: how the game's console turns printed text into output, the
// command line, the timed script and the escaping of the event log. No operating-system header
// here, so that all of it is tested natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boom::sim {

// The output buffer never grows past this many characters: a print that would pass it replaces
// the whole output by the new text.
inline constexpr std::size_t kOutputLimit = 16384;

// Printed text as the output holds it: up to the first NUL, with colour codes (a '^' followed by
// any character other than '^' and NUL) removed and every "\n", "\r" and "\n\r" turned into CR LF.
std::string ConsoleText(std::string_view printed);

// Whether appending `added` characters to an output of `current` characters replaces the output.
bool ReplacesOutput(std::size_t current, std::size_t added);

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
  std::string error;  // empty when the command line is valid
};

// The arguments after the program's name.
Options ParseOptions(const std::vector<std::string>& args);

}  // namespace boom::sim
