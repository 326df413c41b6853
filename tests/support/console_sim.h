// The console simulator (console-sim.exe) driven from beside it: started with a log of its own,
// waited for until its window is ready, made to print, play the game's events or hang by
// WM_COPYDATA, and read through its event log, all in the simulator's own protocol
// (tools/console-sim/protocol.h). Ended by its own process handle.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/event_log.h"
#include "tests/support/processes.h"
#include "tests/support/tolerances.h"
#include "tools/console-sim/options.h"
#include "tools/console-sim/protocol.h"

namespace boom::testing {

// Writes a console-sim script ("MS TEXT" lines, TEXT with \\n escapes) to a new temporary file.
std::string WriteSimScript(const std::vector<std::pair<int, std::string>>& lines);
// Writes a console-sim script that plays game events by name ("MS:event NAME" lines) to a new
// temporary file.
std::string WriteSimEventScript(const std::vector<std::pair<int, std::string>>& events);

// A console window's input line, its first Edit child, as the game makes it; nullptr when none.
HWND SimInputOf(HWND console);
// Its output field, the Edit after the input line; nullptr when none.
HWND SimOutputOf(HWND console);

class ConsoleSim {
 public:
  enum class Wait { kForReady, kNo };

  // Starts console-sim.exe with `--log FILE` and `args`; with kForReady, returns once the
  // simulator logged "ready" or ended, or kStartWithinMs passed.
  explicit ConsoleSim(std::vector<std::string> args = {}, Wait wait = Wait::kForReady);
  ConsoleSim(const ConsoleSim&) = delete;
  ConsoleSim& operator=(const ConsoleSim&) = delete;

  // When it was started, on MonotonicMs's clock.
  std::int64_t StartedMs() const { return startedMs_; }
  // Waits for "ready" as the constructor does; whether it came.
  bool WaitReady(DWORD timeoutMs = kStartWithinMs);
  // True once the simulator logged "ready"; ReadyMs() is then that moment.
  bool Ready() const { return readyMs_ >= 0; }
  std::int64_t ReadyMs() const { return readyMs_; }

  // Its console window, of either flavour, while it is open (a new one after each reopening), or
  // nullptr.
  HWND Window() const;

  std::vector<LogEvent> Events() const { return ReadSimLog(logPath_); }
  std::vector<LogEvent> EventsOf(std::string_view kind) const;
  std::vector<std::string> TextsOf(std::string_view kind) const;
  // The whole log, for failure messages (see DescribeEvents), or why the simulator did not start.
  std::string Describe(std::size_t maxTextBytes = std::string::npos) const;
  // The `count`-th event of `kind` (counted from 1), once the log holds it; none when it did not
  // come within `timeoutMs`. Pumps this thread's messages meanwhile.
  std::optional<LogEvent> WaitForCount(std::string_view kind, std::size_t count,
                                       DWORD timeoutMs = kReplyWithinMs) const;
  // When the console printed a text beginning with `prefix`, waited for up to `timeoutMs`.
  std::optional<std::int64_t> WaitForPrint(std::string_view prefix, DWORD timeoutMs) const;

  // Makes the console print `text` (kCopyDataPrint); whether it took it.
  bool Print(std::string_view text) const;
  // Posts the command of the console's `button` (WM_COMMAND) as the tool does and waits until the
  // log holds one more line of the kind that command leaves (sim::LogKindOf): whether it came
  // within `timeoutMs`.
  bool PostCommandAndWait(sim::ControlId button, DWORD timeoutMs = kReplyWithinMs) const;
  // Makes the console's thread sleep for `ms` in its handler (kCopyDataHang) and returns without
  // waiting for it to wake: whether the console answered within kHangAskMs, which a console that
  // sleeps does not.
  bool Hang(DWORD ms) const;
  static constexpr DWORD kHangAskMs = 300;

  // When the tool can have seen a game event's print: the time of the first copy logged at
  // `sinceMs` or later that holds `line`. The tool's copy and clear are two posted commands, and
  // a print that lands between them is cleared unseen (a "lost" line holding `line`): then the
  // game event `replay` is played again at once, and the copy of the new print counts. None when
  // no copy held it within `timeoutMs`.
  std::optional<std::int64_t> SeenInCopy(std::string_view line, std::int64_t sinceMs,
                                         std::string_view replay, DWORD timeoutMs) const;
  // Prints `text` (no colour codes) and waits until its first line is in the console's output:
  // when the console printed it, on MonotonicMs's clock, which is what the tool reading the output
  // in place dates it by; none when the console did not take it.
  std::optional<std::int64_t> PrintedAt(std::string_view text) const;
  // For the tool on the clipboard road: plays the game event `name` once the console's output
  // holds no echo of a command, and waits until a copy holds its first line, as SeenInCopy: the
  // time of that copy, or none.
  std::optional<std::int64_t> PlayedCopiedAt(std::string_view name) const;

  // The game's side, so that tests never spell the game's texts: plays the game event `name`
  // ("plant the Depot", "pause team Axis 2", "unpause referee", "fight", "match start 3000",
  // "kill Bob Alice", "chat Bob hi", "map change", "disconnect", "time limit", ...;
  // tools/console-sim/README.md lists them)
  // in the console's flavour and language (kCopyDataEvent). Whether the console knew the event.
  bool Event(std::string_view name) const;
  // Plays the game events `names` one after another in one handling of the console's (in the
  // frame loop, one frame's work), as the game prints what one snapshot brought: no read of the
  // tool's comes between them. Whether the console knew every one; it plays none otherwise.
  bool Events(const std::vector<std::string>& names) const;
  // Plays the game event `name` as Event does and waits until the console played it: when it did
  // (its "event" log line, logged as it prints the event's first line), or none.
  std::optional<std::int64_t> PlayedAt(std::string_view name) const;
  // Plays `names` as Events does and waits until the console played the last: when it played
  // the first, or none.
  std::optional<std::int64_t> PlayedTogetherAt(const std::vector<std::string>& names) const;
  // When the console played the game event `name` (its "event" log line), waited for up to
  // `timeoutMs`: an event of the script's.
  std::optional<std::int64_t> WaitForEvent(std::string_view name, DWORD timeoutMs) const;
  // The first line the game event `name` leaves in this console's output as another program
  // reads it (in the system's code page), without the modern client's stamp.
  std::string ShownLine(std::string_view name) const;
  // Prints one line in `pieces`, one a frame, the break only in the last (kCopyDataPieces).
  bool PrintPieces(const std::vector<std::string>& pieces) const;
  // Prints the one print of the game event `name` in `count` pieces as PrintPieces does, as the
  // game prints a line that reaches it in parts, and waits until the last landed: when it did,
  // or none.
  std::optional<std::int64_t> PlayedInPiecesAt(std::string_view name, std::size_t count) const;
  // Prints `lineBefore`, a whole line, and the game event `name`'s one print up to the end of
  // `upTo` in it together, as one piece, then the print's rest a character a frame, its break with
  // the last: the line count grows with the first piece while the event's line is still open.
  // Waits until the last landed: when it did, or none.
  std::optional<std::int64_t> PlayedOpenAfterLineAt(std::string_view name,
                                                    std::string_view lineBefore,
                                                    std::string_view upTo) const;
  // The player's own input, which the console's thread handles as a click or a key of its own
  // (not the tool's, for the cost log): Clear pressed (kCopyDataClear), a line typed into the
  // input and Enter pressed (kCopyDataEnter). PressClear returns once the console has logged the
  // click.
  bool PressClear() const;
  bool EnterAsPlayer(std::string_view line) const;

  std::optional<DWORD> WaitExit(DWORD timeoutMs = kReplyWithinMs) {
    return process_.WaitExit(timeoutMs);
  }
  bool Running() const { return process_.Running(); }
  void End() { process_.End(); }

 private:
  // When the log held an event of `kind` with exactly `text`, past its first `after` events of
  // that kind; none when it did not come within kReplyWithinMs.
  std::optional<std::int64_t> WaitForLogged(std::string_view kind, std::string_view text,
                                            std::size_t after) const;
  // Sends WM_COPYDATA to the console; whether it answered within `timeoutMs` and took the data.
  bool SendCopyData(sim::CopyDataKind kind, std::string_view bytes, DWORD timeoutMs) const;
  // The game event `name`'s first print in this console's flavour, language and tag; empty for
  // an unknown event or one that prints nothing at once.
  std::string FirstPrintOf(std::string_view name) const;

  // The simulator's own reading of its command line: its flavour, language and tag.
  sim::Options options_;
  std::string logPath_;
  ChildProcess process_;
  std::int64_t startedMs_ = 0;
  std::int64_t readyMs_ = -1;
};

// The first line of the game event `name` as the original game's console shows it (its colour
// codes stripped), for the tests that put a console's line where no console prints it: on the
// clipboard, in a window of another program's.
std::string GameLine(std::string_view name);

// The modern client's time stamp: a number right-aligned in eight characters, then a space; a
// number of nine digits or more is not padded.
inline constexpr std::size_t kSimStampSize = 9;
// The stamp at the start of `line`, or none.
std::optional<std::int64_t> SimStampOf(std::string_view line);
// `line` after its stamp, or all of it when it has none.
std::string_view SimUnstamped(std::string_view line);
// A line the simulator's server logged on its own clock (sim::kLogServerPlant,
// sim::kLogServerCommand, "SERVER_MS TEXT"): the server's time and the track or the command.
struct SimServerLine {
  std::int64_t serverMs = 0;
  std::string text;
};
std::optional<SimServerLine> SimServerLineOf(const LogEvent& event);
// A Unicode window's text as an ANSI program reads it: in the system's ANSI code page.
std::string AnsiOf(std::wstring_view wide);
// The lines of an output or a copy, split at CR LF; a last line without a break counts.
std::vector<std::string> SimLinesOf(std::string_view text);

// One line of the simulator's cost log, its fields by name ("second", "tool_us", ...).
using SimCostLine = std::map<std::string, double>;
// Every whole line of a cost log (--cost-log) so far.
std::vector<SimCostLine> ReadSimCostLog(const std::string& path);

}  // namespace boom::testing
