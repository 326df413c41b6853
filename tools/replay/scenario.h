// The replay command's scenario format: what the console printed and the player's Clear, or timed
// clipboard texts, and channel picks and template edits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace boom::replay {

using Millis = std::int64_t;

struct ClipEvent {
  std::string text;
};
struct PrintEvent {
  std::string text;
};
struct ClearEvent {};
struct ChannelEvent {
  int itemIndex;
};
struct TemplateEvent {
  std::size_t index;
  std::string text;
};
struct EndEvent {};
// From this line on the game server is `ms` away (none: it relays nothing): each chat command
// typed comes back as the game's chat line that long after its typing.
struct RoundTripEvent {
  std::optional<Millis> ms;
};

struct ScenarioLine {
  Millis at;
  std::variant<ClipEvent, PrintEvent, ClearEvent, ChannelEvent, TemplateEvent, EndEvent,
               RoundTripEvent>
      event;
};

struct Scenario {
  std::vector<ScenarioLine> lines;
  // A scenario of clip lines plays the clipboard road; any other reads the console in place, the
  // program's default road. No scenario holds both clip lines and print or clear lines.
  bool throughClipboard = false;
};

struct ParseError {
  std::size_t lineNumber;  // from 1
  std::string what;
};

using ParseResult = std::variant<Scenario, ParseError>;

// Parses a whole scenario; the first malformed line stops it, and so does the first line of one
// road after a line of the other.
ParseResult ParseScenario(std::string_view text);

// Seconds with at most three decimals, as whole milliseconds.
bool ParseTime(std::string_view text, Millis& out);

}  // namespace boom::replay
