// Reads the console's newest output for plants, defusals and the pause marker.
#pragma once

#include <string_view>
#include <vector>

#include "tracker/templates.h"

namespace boom {

inline constexpr std::string_view kPlantedPrefix = "Planted at ";
inline constexpr std::string_view kDefusedPrefix = "Defused at ";
// Each prefix with a second space; found anywhere, it voids that kind of event for the text.
inline constexpr std::string_view kPlantedExclusion = "Planted at  ";
inline constexpr std::string_view kDefusedExclusion = "Defused at  ";
inline constexpr std::string_view kPauseMarker = "*** INFO: Match is PAUSED! ";

// The modern client begins every line it prints with the server time, right-aligned in this many
// characters and followed by one space; a line of the original console never begins so.
inline constexpr std::size_t kTimeStampWidth = 8;

enum EventKind { ekPlanted = 0, ekDefused = 1 };

struct ConsoleEvent {
  EventKind kind = ekPlanted;
  PlaceText place;  // as ExtractPlace took it: not trimmed
};

// What one current text holds: its event lines in line order, and whether it holds the pause
// marker, which counts after all of them.
struct ConsoleEvents {
  std::vector<ConsoleEvent> lines;
  bool paused = false;

  bool Empty() const { return lines.empty() && !paused; }
};

// The line without the modern client's time stamp (spaces then digits, together at least
// kTimeStampWidth characters, then one space); any other line as it is.
std::string_view WithoutTimeStamp(std::string_view line);

// The rest of an event line after its prefix and an optional lower-case "the ". Not trimmed: the
// slots do that.
PlaceText ExtractPlace(std::string_view line);

// The plant test and then the defusal test on every line of a CR LF text, line 0 first, each
// line read from after its time stamp; a text that holds an exclusion phrase anywhere has no
// event of that kind. Then the pause test once, on the whole text.
ConsoleEvents ReadConsoleEvents(std::string_view text);

}  // namespace boom
