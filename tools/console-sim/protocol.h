// What the simulator and the programs beside it say to each other: the console's control ids
// (which the game's window has, and the buttons' commands the tool posts), the requests a test
// sends by WM_COPYDATA, the kinds of the event log's lines, the escapes of the log and of the
// script, and millisecond counts. The simulator, the tests' support library and the replay's
// scenarios use these and spell none of them again. No operating-system header here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace boom::sim {

// The console window's children. A button's id is the command (WM_COMMAND) it sends its window,
// which is what the tool posts to copy and to clear.
enum ControlId : int {
  kButtonCopy = 1,
  kButtonQuit = 2,
  kButtonClear = 3,
  kEditOutput = 100,
  kEditInput = 101,
  // The simulator's own list of the commands it ran, shown below what the tool sees.
  kEditHistory = 102,
};

// What a test asks of the console by WM_COPYDATA (its dwData); the console answers TRUE when it
// took the request, FALSE for an unknown kind, event or a bad argument.
enum CopyDataKind : unsigned {
  kCopyDataPrint = 1,   // the bytes, printed as the game prints them
  kCopyDataHang = 2,    // decimal milliseconds, slept in the handler
  kCopyDataEvent = 3,   // game events' names (ParseGameEvent), separated by NUL, played together
  kCopyDataPieces = 4,  // pieces separated by NUL, printed one a frame
  kCopyDataClear = 5,   // the player presses Clear
  kCopyDataEnter = 6,   // the player types the bytes into the input and presses Enter
};

// The kinds of the event log's lines "MS KIND TEXT".
inline constexpr std::string_view kLogReady = "ready";  // the first window is up
inline constexpr std::string_view kLogOpen = "open";
inline constexpr std::string_view kLogClose = "close";
inline constexpr std::string_view kLogPrint = "print";  // the game printed TEXT
inline constexpr std::string_view kLogEvent = "event";  // a game event by its name
inline constexpr std::string_view kLogCopy = "copy";    // the tool's Copy, TEXT as copied
inline constexpr std::string_view kLogClear = "clear";  // the tool's Clear
// The player's Clear: TEXT kPlayerClearByButton or kPlayerClearByCommand.
inline constexpr std::string_view kLogPlayerClear = "player-clear";
inline constexpr std::string_view kLogLost = "lost";        // wiped before any copy held it
inline constexpr std::string_view kLogRead = "read";        // another program read the output
inline constexpr std::string_view kLogTyped = "typed";      // another program set the input's text
inline constexpr std::string_view kLogExec = "exec";        // an entered line ran
inline constexpr std::string_view kLogDropped = "dropped";  // the server's flood rule dropped it
// For a bench, on the server's clock: "SERVER_MS TRACK", the server frame of a plant's popup, and
// "SERVER_MS LINE", the server taking a command the console sent it.
inline constexpr std::string_view kLogServerPlant = "server-plant";
inline constexpr std::string_view kLogServerCommand = "server-command";
// The cost log's one kind (a file of its own, in the same line format).
inline constexpr std::string_view kLogCost = "cost";

inline constexpr std::string_view kPlayerClearByButton = "button";
inline constexpr std::string_view kPlayerClearByCommand = "command";

// The kind of the log line that a button's command leaves once it ran: "copy", "clear", or the
// window's "close" after Quit.
std::string_view LogKindOf(ControlId button);

// Whether the log has lines of this kind.
bool IsLogKind(std::string_view kind);

// CR, LF and backslash written as \r, \n and \\, so that any text stays on one log line.
std::string EscapeLogText(std::string_view text);

// Decodes \n \r \t \\ and \xHH (two hex digits): the script's and the replay's escapes, and so
// the log's. None for any other escape or a lone backslash at the end.
std::optional<std::string> DecodeEscapes(std::string_view text);

// A millisecond count: decimal digits only, no sign, no blanks.
std::optional<std::int64_t> ParseMs(std::string_view text);

}  // namespace boom::sim
