#include "tracker/recogniser.h"

#include <algorithm>

namespace boom {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kArticle = "the ";

bool Contains(std::string_view text, std::string_view phrase) {
  return text.find(phrase) != std::string_view::npos;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string_view WithoutTimeStamp(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') {
    ++i;
  }
  const std::size_t digitsFrom = i;
  while (i < line.size() && IsDigit(line[i])) {
    ++i;
  }
  if (i == digitsFrom || i < kTimeStampWidth || i == line.size() || line[i] != ' ') {
    return line;
  }
  return line.substr(i + 1);
}

PlaceText ExtractPlace(std::string_view line) {
  static_assert(kPlantedPrefix.size() == kDefusedPrefix.size());
  line.remove_prefix(std::min(line.size(), kPlantedPrefix.size()));
  if (line.starts_with(kArticle)) {
    line.remove_prefix(kArticle.size());
  }
  return PlaceText(line);
}

ConsoleEvents ReadConsoleEvents(std::string_view text) {
  ConsoleEvents found;
  // The exclusion phrases void a kind for the whole text, so they are looked for once.
  const bool plantsVoid = Contains(text, kPlantedExclusion);
  const bool defusalsVoid = Contains(text, kDefusedExclusion);
  // Event lines are rare among a copy's lines: rather than test every line, each prefix is looked
  // for over the whole text, and only a line that holds one is tested. A line is tested once,
  // for a plant and then a defusal, as if every line were read in order.
  std::size_t plant = plantsVoid ? std::string_view::npos : text.find(kPlantedPrefix);
  std::size_t defusal = defusalsVoid ? std::string_view::npos : text.find(kDefusedPrefix);
  std::size_t lineFrom = 0;  // no line before this one is left to test
  while (plant != std::string_view::npos || defusal != std::string_view::npos) {
    const std::size_t at = std::min(plant, defusal);
    const std::size_t breakBefore = text.substr(lineFrom, at - lineFrom).rfind(kLineBreak);
    const std::size_t start =
        breakBefore == std::string_view::npos ? lineFrom : lineFrom + breakBefore + 2;
    const std::size_t end = text.find(kLineBreak, at);
    const std::string_view line = WithoutTimeStamp(text.substr(start, end - start));
    if (!plantsVoid && line.starts_with(kPlantedPrefix)) {
      found.lines.push_back({ekPlanted, ExtractPlace(line)});
    } else if (!defusalsVoid && line.starts_with(kDefusedPrefix)) {
      found.lines.push_back({ekDefused, ExtractPlace(line)});
    }
    if (end == std::string_view::npos) {
      break;
    }
    lineFrom = end + kLineBreak.size();
    if (plant != std::string_view::npos && plant < lineFrom) {
      plant = text.find(kPlantedPrefix, lineFrom);
    }
    if (defusal != std::string_view::npos && defusal < lineFrom) {
      defusal = text.find(kDefusedPrefix, lineFrom);
    }
  }
  found.paused = Contains(text, kPauseMarker);
  return found;
}

}  // namespace boom
