// Reads the console's newest output, line by line, for plants, defusals, pauses, unpauses,
// "FIGHT!" and the pause marker.
#pragma once

#include <string_view>
#include <vector>

#include "tracker/phrases.h"
#include "tracker/templates.h"

namespace boom {

inline constexpr std::string_view kPlantedPrefix = "Planted at ";
inline constexpr std::string_view kDefusedPrefix = "Defused at ";
// Each prefix with a second space: a line that holds one has no event of that kind.
inline constexpr std::string_view kPlantedExclusion = "Planted at  ";
inline constexpr std::string_view kDefusedExclusion = "Defused at  ";
// Stops both countdowns when a line begins with it.
inline constexpr std::string_view kPauseMarker = "*** INFO: Match is PAUSED! ";

// The modern client begins a print with the server time, right-aligned in this many characters
// and followed by one space; a line of the original console never begins so.
inline constexpr std::size_t kTimeStampWidth = 8;

// What the game puts before the first line of every notice from the server (the pause lines) and
// of its own "FIGHT!", after the time stamp.
inline constexpr std::string_view kSkipNotifyTag = "[skipnotify]";

// The slots' two kinds of event.
enum EventKind { ekPlanted = 0, ekDefused = 1 };

// What a console line is to the tool.
enum class LineKind { kPlanted, kDefused, kPause, kUnpause, kFight, kMarker };

struct ConsoleEvent {
  LineKind kind = LineKind::kPlanted;
  // A plant's or defusal's place: an English popup's as ExtractPlace took it (not trimmed), a
  // translated one's trimmed and ending in "."; empty for the other kinds.
  PlaceText place;
};

// What one current text holds: the events of its lines, in line order.
struct ConsoleEvents {
  std::vector<ConsoleEvent> lines;

  bool Empty() const { return lines.empty(); }
};

// The line without the modern client's time stamp (spaces then digits, together at least
// kTimeStampWidth characters, then one space); any other line as it is.
std::string_view WithoutTimeStamp(std::string_view line);

// The rest of an English event line after its prefix and an optional lower-case "the ". Not
// trimmed: the slots do that.
PlaceText ExtractPlace(std::string_view line);

// Removes every character of code 0 to 32 from both ends.
std::string_view TrimPlace(std::string_view place);

// Every line of a CR LF text, line 0 first, tested for one event: a plant, a defusal (each read
// after the time stamp), a pause, an unpause, a "FIGHT!" or the marker (each read after the time
// stamp and one tag). A popup is one of `phrases`' formats with a place in it, or begins with an
// English prefix; a pause, unpause or "FIGHT!" is a line that equals one of `phrases`' texts.
ConsoleEvents ReadConsoleEvents(std::string_view crlfText, const Phrases& phrases);

}  // namespace boom
