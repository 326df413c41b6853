// The replay command's scenario format: timed clipboard texts, channel picks and template edits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace boom::replay {

using Millis = std::int64_t;

struct ClipEvent {
  std::string text;
};
struct ChannelEvent {
  int itemIndex;
};
struct TemplateEvent {
  std::size_t index;
  std::string text;
};
struct EndEvent {};

struct ScenarioLine {
  Millis at;
  std::variant<ClipEvent, ChannelEvent, TemplateEvent, EndEvent> event;
};

struct Scenario {
  std::vector<ScenarioLine> lines;
};

struct ParseError {
  std::size_t lineNumber;  // from 1
  std::string what;
};

using ParseResult = std::variant<Scenario, ParseError>;

// Parses a whole scenario; the first malformed line stops it.
ParseResult ParseScenario(std::string_view text);

// Seconds with at most three decimals, as whole milliseconds.
bool ParseTime(std::string_view text, Millis& out);

}  // namespace boom::replay
