// The console's commands: which run locally and which go to the server, `clear`, and the
// server's flood rule. No operating-system header here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/console-sim/console_text.h"

namespace boom::sim {

// The server ignores a client's text command that arrives within this time of the last one it
// accepted.
inline constexpr std::int64_t kFloodIntervalMs = 800;

// Whether the console sends `command` to the server: not `echo` nor `clear` (its first word, in
// any case), which run locally, and not a blank line, which runs nothing.
bool SentToServer(std::string_view command);

// Whether `command` is the console's `clear` (its first word, in any case), which empties the
// output.
bool IsClearCommand(std::string_view command);

// What the console prints when it runs `command`, if it is an `echo` (its first word, in any
// case): its arguments as the console takes them apart (a quoted one is one argument, without its
// quotes), joined by one space, and a line break. The game prints it as any print: colour codes
// stripped, stamped in the modern client.
std::optional<std::string> EchoedText(std::string_view command);

// The speaker's place in a team or fireteam chat line of the simulator's, as a map names it.
inline constexpr std::string_view kPlayerPlace = "Command Post";

// The chat line the server relays back to the player for `command`, if it is a chat command
// (`say`, `say_team`, `say_buddy`, the first word in any case) that says something: what followed
// the command word, taken apart as `echo` takes it, after the player's name as `flavour`'s game
// code shapes it, coloured as it colours chat, and a line break. The original game code's shapes
// are "NAME: TEXT" and "(NAME) (PLACE): TEXT" for its team and its fireteam; the modern one's
// "NAME: TEXT", "(NAME)(PLACE): TEXT" for the team and, here, "(NAME): TEXT" for the fireteam.
std::optional<std::string> RelayedChat(std::string_view command, Flavour flavour);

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

}  // namespace boom::sim
