// Reads the console's newest output for plants, defusals and the pause marker.
#pragma once

#include <string_view>

#include "tracker/slots.h"

namespace boom {

inline constexpr std::string_view kPlantedPrefix = "Planted at ";
inline constexpr std::string_view kDefusedPrefix = "Defused at ";
// Each prefix with a second space; found anywhere, it voids that kind of event for the text.
inline constexpr std::string_view kPlantedExclusion = "Planted at  ";
inline constexpr std::string_view kDefusedExclusion = "Defused at  ";
inline constexpr std::string_view kPauseMarker = "*** INFO: Match is PAUSED! ";

// The rest of an event line after its prefix and an optional lower-case "the ". Not trimmed: the
// slots do that.
PlaceText ExtractPlace(std::string_view line);

// Line n of a CR LF text; a line that does not exist is empty.
std::string_view LineOf(std::string_view text, int n);

// Runs the five tests, always all five and in this order, on one current text.
void Memo2Change(std::string_view text, Tracker& tracker);

}  // namespace boom
