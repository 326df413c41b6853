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
  for (std::string_view rest = text;;) {
    const std::size_t end = rest.find(kLineBreak);
    const std::string_view line = WithoutTimeStamp(rest.substr(0, end));
    if (!plantsVoid && line.starts_with(kPlantedPrefix)) {
      found.lines.push_back({ekPlanted, ExtractPlace(line)});
    } else if (!defusalsVoid && line.starts_with(kDefusedPrefix)) {
      found.lines.push_back({ekDefused, ExtractPlace(line)});
    }
    if (end == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(end + kLineBreak.size());
  }
  found.paused = Contains(text, kPauseMarker);
  return found;
}

}  // namespace boom
