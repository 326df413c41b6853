// Any bytes as a replay scenario: the reader either names a real line of the input as the first
// bad one, or gives a scenario whose replay prints well-formed, time-ordered command lines: on the
// clipboard road, or read in place through prints, replacements and Clears on either console.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/clipboard_text.h"
#include "console/reading.h"
#include "fuzz/fuzz_checks.h"
#include "tools/replay/code_pages.h"
#include "tools/replay/replay.h"
#include "tools/replay/scenario.h"
#include "tracker/templates.h"
#include "tracker/tracker.h"

namespace {

using namespace boom;
using namespace boom::fuzz;
using namespace boom::replay;

const Phrases& WesternPhrases() {
  static const Phrases phrases = BuildPhrases(ConverterFor(kDefaultCodePage));
  return phrases;
}

// Longer scenarios only cost time: the replay looks at the console every 10 ms while a slot counts.
constexpr Millis kLongestReplayMs = 120'000;
// A slot is armed or resumed by the road's first look after the last line at the latest, and its
// last line comes 29 seconds after arming, or at most as long after a resume.
constexpr Millis kLastAnnouncementAfterLastLookMs = 29'000;

// The lines as the reader splits them: at LF, a last line without LF counting too.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "S.mmm command" with S the whole seconds and mmm three digits of milliseconds.
void CheckPrinted(const SentCommand& sent) {
  const std::string line = FormatSent(sent);
  const std::size_t dot = line.find('.');
  Require(dot != std::string::npos && dot > 0, "a printed line begins with seconds and a dot");
  Millis seconds = 0;
  for (std::size_t i = 0; i < dot; ++i) {
    Require(IsDigit(line[i]), "the seconds are digits");
    seconds = seconds * 10 + (line[i] - '0');
  }
  Require(dot == 1 || line[0] != '0', "the seconds have no leading zero");
  Require(line.size() >= dot + 5 && IsDigit(line[dot + 1]) && IsDigit(line[dot + 2]) &&
              IsDigit(line[dot + 3]) && line[dot + 4] == ' ',
          "three digits of milliseconds and a space follow");
  const Millis millis =
      (line[dot + 1] - '0') * 100 + (line[dot + 2] - '0') * 10 + (line[dot + 3] - '0');
  Require(seconds * 1000 + millis == sent.at, "the printed time is the time sent");
  std::string escaped;
  for (const char c : sent.command) {
    if (static_cast<unsigned char>(c) < 32) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      escaped += {'\\', 'x', kHex[static_cast<unsigned char>(c) >> 4], kHex[c & 0xF]};
    } else {
      escaped += c;
    }
  }
  Require(std::string_view(line).substr(dot + 5) == escaped,
          "the command follows whole, its control bytes as \\xHH");
  Require(line.find_first_of("\r\n") == std::string::npos, "one command is one output line");
}

void CheckReplay(const Scenario& scenario, ConsoleFlavour console) {
  const Millis lastAt = scenario.lines.empty() ? 0 : scenario.lines.back().at;
  const Millis lookPeriodMs = scenario.throughClipboard ? kPollPeriodMs : kWatchPeriodMs;
  bool templatesEdited = false;
  for (const ScenarioLine& line : scenario.lines) {
    templatesEdited = templatesEdited || std::holds_alternative<TemplateEvent>(line.event);
  }

  const std::vector<SentCommand> sent =
      Run(scenario, DefaultTemplates(), WesternPhrases(), console).sent;
  Require(!sent.empty() && sent.front().at == 0 && sent.front().command == kLaunchCommand,
          "the launch line comes first, at time 0");
  Millis previous = 0;
  std::optional<Millis> lastChat;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const SentCommand& s = sent[i];
    CheckPrinted(s);
    Require(s.at >= previous, "times never go back");
    Require(s.command.size() <= kConsoleLineLimit, "no command passes the console's input line");
    Require(s.at <= lastAt + lookPeriodMs + kLastAnnouncementAfterLastLookMs,
            "nothing after the last countdown");
    previous = s.at;
    if (i == 0)
      continue;
    const std::size_t space = s.command.find(' ');
    Require(space != std::string::npos && IsOneOfTheFourWords(s.command.substr(0, space)),
            "an announcement begins with a chat command and a space");
    if (IsChatCommand(s.command.substr(0, space))) {
      Require(!lastChat || s.at - *lastChat >= kChatSpacingMs,
              "no two chat lines closer than the spacing");
      lastChat = s.at;
    }
    if (templatesEdited)
      continue;
    const std::string_view tail = std::string_view(s.command).substr(space + 1);
    bool fromTemplate = false;
    for (const std::string& text : DefaultTemplates()) {
      fromTemplate = fromTemplate || tail.starts_with(text);
    }
    Require(fromTemplate, "an announcement goes on with a template");
    for (char c : tail) Require(!Unsafe(c), "no ';', '\"' or control character from a place");
  }
  const std::vector<SentCommand> again =
      Run(scenario, DefaultTemplates(), WesternPhrases(), console).sent;
  Require(again.size() == sent.size(), "a replay is repeatable");
  for (std::size_t i = 0; i < sent.size(); ++i) {
    Require(again[i].at == sent[i].at && again[i].command == sent[i].command,
            "a replay is repeatable");
  }
}

void CheckError(std::string_view text, const ParseError& error) {
  const std::vector<std::string_view> lines = LinesOf(text);
  Require(error.lineNumber >= 1 && error.lineNumber <= lines.size(),
          "the error names a line of the input");
  Require(!error.what.empty(), "the error says what is wrong");
  std::string_view bad = lines[error.lineNumber - 1];
  if (bad.ends_with('\r'))
    bad.remove_suffix(1);
  Require(bad.find_first_not_of(" \t") != std::string_view::npos && !bad.starts_with('#'),
          "a blank or comment line is never the bad one");
  // Everything before the first bad line reads.
  std::size_t before = 0;
  for (std::size_t i = 0; i + 1 < error.lineNumber; ++i) before += lines[i].size() + 1;
  Require(std::holds_alternative<Scenario>(ParseScenario(text.substr(0, before))),
          "the lines before the bad one read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParseResult result = ParseScenario(text);
  if (const auto* error = std::get_if<ParseError>(&result)) {
    CheckError(text, *error);
    return 0;
  }
  const Scenario& scenario = std::get<Scenario>(result);
  Millis previous = 0;
  for (const ScenarioLine& line : scenario.lines) {
    Require(line.at >= previous, "scenario times never go back");
    previous = line.at;
    if (const auto* edit = std::get_if<TemplateEvent>(&line.event)) {
      Require(edit->index < kTemplateCount, "a template edit names one of the eight");
    }
  }
  if (!scenario.lines.empty() && scenario.lines.back().at > kLongestReplayMs)
    return 0;
  CheckReplay(scenario, ConsoleFlavour::kOriginal);
  if (!scenario.throughClipboard) {
    CheckReplay(scenario, ConsoleFlavour::kModern);
  }
  return 0;
}
