#include "tests/support/announcements.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace boom::testing {

// Written out here, apart from the program's own table.
const TemplateSet kDefaultTexts{
    "^320 sec to Explosion ^7", "^310 sec to Explosion ^7",      "^35 sec to Explosion ^7",
    "^34 sec to Explosion ^7",  "^33 sec to Explosion ^7",       "^32 sec to Explosion ^7",
    "^31 sec to Explosion ^7",  "^3Dynamite was Defused at: ^7",
};

std::string ThroughWindow(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int wide =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), w.data(), wide);
  const int narrow = WideCharToMultiByte(CP_ACP, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), wide, out.data(), narrow, nullptr, nullptr);
  return out;
}

std::vector<Expected> Countdown(const TemplateSet& templates, std::string_view place,
                                std::int64_t untilMs, std::string_view chatCommand) {
  // When each template is due after the arming, and which it is.
  static constexpr std::pair<std::int64_t, std::size_t> kTicks[] = {
      {10000, 0}, {20000, 1}, {25000, 2}, {26000, 3}, {27000, 4}, {28000, 5}, {29000, 6}};
  std::vector<Expected> out;
  for (const auto& [atMs, index] : kTicks) {
    if (atMs <= untilMs) {
      out.push_back({atMs, ThroughWindow(std::string(chatCommand) + " " + templates[index] +
                                         std::string(place))});
    }
  }
  return out;
}

std::string CheckExecs(const std::vector<LogEvent>& execs, std::int64_t fromMs,
                       const std::vector<Expected>& expected, Tolerance tolerance) {
  std::vector<const LogEvent*> after;
  for (const LogEvent& event : execs) {
    if (event.ms > fromMs) {
      after.push_back(&event);
    }
  }
  std::string why;
  for (std::size_t i = 0; i < std::max(after.size(), expected.size()); ++i) {
    if (i >= after.size()) {
      why += "missing: +" + std::to_string(expected[i].afterMs) + " " + expected[i].command + "\n";
    } else if (i >= expected.size()) {
      why += "extra: +" + std::to_string(after[i]->ms - fromMs) + " " + after[i]->text + "\n";
    } else {
      const std::int64_t late = after[i]->ms - fromMs - expected[i].afterMs;
      if (after[i]->text != expected[i].command) {
        why += "at +" + std::to_string(after[i]->ms - fromMs) + ": " + after[i]->text +
               "\n  instead of " + expected[i].command + "\n";
      } else if (late < -tolerance.earlyMs || late > tolerance.lateMs + expected[i].graceMs) {
        why += expected[i].command + ": " + std::to_string(late) + " ms off its time\n";
      }
    }
  }
  return why;
}

std::vector<std::string> PartsOf(const std::string& line) {
  constexpr std::string_view kSeparator = " ^7| ";
  const std::size_t space = line.find(' ');
  const std::string word = line.substr(0, space + 1);
  std::vector<std::string> parts;
  std::string_view rest = std::string_view(line).substr(space + 1);
  for (;;) {
    const std::size_t bar = rest.find(kSeparator);
    parts.push_back(word + std::string(rest.substr(0, bar)));
    if (bar == std::string_view::npos) {
      return parts;
    }
    rest.remove_prefix(bar + kSeparator.size());
  }
}

std::vector<LogEvent> AnnouncementsOf(const std::vector<LogEvent>& execs, std::string_view place) {
  std::vector<LogEvent> out;
  for (const LogEvent& exec : execs) {
    for (std::string& part : PartsOf(exec.text)) {
      if (part.ends_with(place)) {
        out.push_back({exec.ms, exec.kind, part, part});
      }
    }
  }
  return out;
}

}  // namespace boom::testing
