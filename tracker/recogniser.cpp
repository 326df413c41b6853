#include "tracker/recogniser.h"

#include <algorithm>

namespace boom {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kArticle = "the ";

bool Contains(std::string_view text, std::string_view phrase) {
  return text.find(phrase) != std::string_view::npos;
}

void PlantedOn(std::string_view line, std::string_view text, Tracker& tracker) {
  if (line.starts_with(kPlantedPrefix) && !Contains(text, kPlantedExclusion)) {
    tracker.PlantDynamite(ExtractPlace(line));
  }
}

void DefusedOn(std::string_view line, std::string_view text, Tracker& tracker) {
  if (line.starts_with(kDefusedPrefix) && !Contains(text, kDefusedExclusion)) {
    tracker.DefuseDynamite(ExtractPlace(line));
  }
}

}  // namespace

PlaceText ExtractPlace(std::string_view line) {
  static_assert(kPlantedPrefix.size() == kDefusedPrefix.size());
  line.remove_prefix(std::min(line.size(), kPlantedPrefix.size()));
  if (line.starts_with(kArticle)) {
    line.remove_prefix(kArticle.size());
  }
  return PlaceText(line);
}

std::string_view LineOf(std::string_view text, int n) {
  for (; n > 0; --n) {
    const auto end = text.find(kLineBreak);
    if (end == std::string_view::npos) {
      return {};
    }
    text.remove_prefix(end + kLineBreak.size());
  }
  return text.substr(0, text.find(kLineBreak));
}

void Memo2Change(std::string_view text, Tracker& tracker) {
  const std::string_view line0 = LineOf(text, 0);
  const std::string_view line1 = LineOf(text, 1);
  PlantedOn(line0, text, tracker);
  DefusedOn(line0, text, tracker);
  PlantedOn(line1, text, tracker);
  DefusedOn(line1, text, tracker);
  if (Contains(text, kPauseMarker)) {
    tracker.PauseAll();
  }
}

}  // namespace boom
