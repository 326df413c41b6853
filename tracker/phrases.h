// The game's texts that the recogniser knows beyond the English popups' prefixes: the translated
// plant and defusal popups, and the pause, unpause, "FIGHT!" and time limit lines in every
// language. They are kept in UTF-8, as the game holds them; the console's text reaches the tool in
// the system's 8-bit code page, so each is converted to it once, at start-up.
#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boom {

// Converts a UTF-8 text to the system's 8-bit code page; none when the text is not valid UTF-8 or
// a character of it has no exact counterpart there (Windows would put its default character or a
// look-alike in its place).
using CodePageConverter = std::function<std::optional<std::string>(std::string_view utf8)>;

// A popup's format around its place: the text before "%s" and the text after it.
struct EventFormat {
  std::string before;
  std::string after;
};

// The texts in the system's code page, each one that converted exactly: a text that does not is
// left out, so that no two of them become equal (Korean's planted and defused formats would on a
// Western system). Made once by BuildPhrases.
struct Phrases {
  // The translated formats; the English ones are read by their prefixes (kPlantedPrefix).
  std::vector<EventFormat> planted;
  std::vector<EventFormat> defused;
  // Whole lines, each as it stands after the time stamp and the tag.
  std::vector<std::string> pauses;
  std::vector<std::string> unpauses;
  std::vector<std::string> fights;
  std::vector<std::string> timeLimits;
  // Whether a line whose rest (after the time stamp) begins with these two bytes (the first times
  // 256 plus the second), or ends with this byte, may be one of the lines above or an English
  // popup: the recogniser passes over every other line at once.
  std::bitset<256 * 256> mayBeginWith;
  std::array<bool, 256> mayEndWith{};
};

Phrases BuildPhrases(const CodePageConverter& convert);

}  // namespace boom
