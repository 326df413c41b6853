#include "tools/replay/scenario.h"

#include <charconv>
#include <optional>
#include <string>

#include "tools/console-sim/protocol.h"
#include "tracker/templates.h"

namespace boom::replay {

namespace {

constexpr char kOneRoad[] =
    ": a scenario reads the console either through the clipboard or in place";

// Nine digits of seconds keep every sum of times far from overflow.
constexpr std::size_t kMaxSecondDigits = 9;
// No server is farther: a longer one would only be a typing error.
constexpr int kLongestRoundTripMs = 10'000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view NextWord(std::string_view& rest) {
  const std::size_t end = rest.find(' ');
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return word;
}

bool ParseInt(std::string_view text, int& out) {
  if (text.empty())
    return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc{} && ptr == last;
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

bool ParseTime(std::string_view text, Millis& out) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (whole.empty() || whole.size() > kMaxSecondDigits)
    return false;
  if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 3))
    return false;
  Millis ms = 0;
  for (char c : whole) {
    if (!IsDigit(c))
      return false;
    ms = ms * 10 + (c - '0');
  }
  Millis scale = 100;
  ms *= 1000;
  for (char c : fraction) {
    if (!IsDigit(c))
      return false;
    ms += (c - '0') * scale;
    scale /= 10;
  }
  out = ms;
  return true;
}

ParseResult ParseScenario(std::string_view text) {
  Scenario scenario;
  std::size_t lineNumber = 0;
  Millis last = 0;
  // The first line of each road, to name it when the other's follows.
  std::size_t firstClipLine = 0;
  std::size_t firstConsoleLine = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Scenarios written on Windows end their lines with CR LF.
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    if (IsBlankLine(line) || line.starts_with('#'))
      continue;

    auto fail = [&](std::string what) { return ParseError{lineNumber, std::move(what)}; };
    std::string_view rest = line;
    const std::string_view timeWord = NextWord(rest);
    Millis at = 0;
    if (!ParseTime(timeWord, at)) {
      return fail("bad time '" + std::string(timeWord) + "'");
    }
    if (at < last) {
      return fail("time " + std::string(timeWord) + " is earlier than the line before");
    }
    last = at;
    const std::string_view kind = NextWord(rest);
    ScenarioLine parsed{at, EndEvent{}};
    if (kind == "clip") {
      if (firstConsoleLine != 0) {
        return fail("a clip line cannot follow the print or clear of line " +
                    std::to_string(firstConsoleLine) + kOneRoad);
      }
      firstClipLine = firstClipLine != 0 ? firstClipLine : lineNumber;
      std::optional<std::string> decoded = sim::DecodeEscapes(rest);
      if (!decoded)
        return fail("bad escape in clip text");
      parsed.event = ClipEvent{std::move(*decoded)};
    } else if (kind == "print" || kind == "clear") {
      if (firstClipLine != 0) {
        return fail("a " + std::string(kind) + " line cannot follow the clip of line " +
                    std::to_string(firstClipLine) + kOneRoad);
      }
      firstConsoleLine = firstConsoleLine != 0 ? firstConsoleLine : lineNumber;
      if (kind == "clear") {
        if (!rest.empty())
          return fail("unexpected text after 'clear'");
        parsed.event = ClearEvent{};
      } else {
        std::optional<std::string> decoded = sim::DecodeEscapes(rest);
        if (!decoded)
          return fail("bad escape in print text");
        parsed.event = PrintEvent{std::move(*decoded)};
      }
    } else if (kind == "channel") {
      int index = 0;
      if (!ParseInt(rest, index))
        return fail("bad channel index '" + std::string(rest) + "'");
      parsed.event = ChannelEvent{index};
    } else if (kind == "template") {
      const std::string_view indexWord = NextWord(rest);
      int index = 0;
      if (!ParseInt(indexWord, index) || index < 0 ||
          static_cast<std::size_t>(index) >= kTemplateCount) {
        return fail("template index '" + std::string(indexWord) + "' is not 0 to 7");
      }
      std::optional<std::string> decoded = sim::DecodeEscapes(rest);
      if (!decoded)
        return fail("bad escape in template text");
      parsed.event = TemplateEvent{static_cast<std::size_t>(index), std::move(*decoded)};
    } else if (kind == "round-trip") {
      int ms = 0;
      if (rest == "none") {
        parsed.event = RoundTripEvent{std::nullopt};
      } else if (ParseInt(rest, ms) && ms >= 0 && ms <= kLongestRoundTripMs) {
        parsed.event = RoundTripEvent{ms};
      } else {
        return fail("round trip '" + std::string(rest) + "' is not none or 0 to " +
                    std::to_string(kLongestRoundTripMs) + " ms");
      }
    } else if (kind == "end") {
      if (!rest.empty())
        return fail("unexpected text after 'end'");
    } else {
      return fail("unknown event '" + std::string(kind) + "'");
    }
    scenario.lines.push_back(std::move(parsed));
  }
  scenario.throughClipboard = firstClipLine != 0;
  return scenario;
}

}  // namespace boom::replay
