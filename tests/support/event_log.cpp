#include "tests/support/event_log.h"

#include <fstream>

namespace boom::testing {
namespace {

// Undoes the simulator's escapes: \r, \n and \\ (every other character after a backslash stands
// for itself).
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'r' ? '\r' : text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<LogEvent> ReadSimLog(const std::string& path) {
  std::vector<LogEvent> events;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // A last line without its LF is still being written.
  while (std::getline(in, line) && !in.eof()) {
    const std::size_t space1 = line.find(' ');
    const std::size_t space2 = line.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos) {
      continue;
    }
    LogEvent event;
    event.ms = std::stoll(line.substr(0, space1));
    event.kind = line.substr(space1 + 1, space2 - space1 - 1);
    event.logged = line.substr(space2 + 1);
    event.text = Unescape(event.logged);
    events.push_back(std::move(event));
  }
  return events;
}

std::vector<LogEvent> EventsOf(const std::vector<LogEvent>& events, std::string_view kind) {
  std::vector<LogEvent> out;
  for (const LogEvent& event : events) {
    if (event.kind == kind) {
      out.push_back(event);
    }
  }
  return out;
}

std::string DescribeEvents(const std::vector<LogEvent>& events, std::size_t maxTextBytes) {
  std::string out = "console-sim log:\n";
  for (const LogEvent& event : events) {
    const bool cut = event.logged.size() > maxTextBytes;
    out += "  " + std::to_string(event.ms) + " " + event.kind + " " +
           (cut ? event.logged.substr(0, maxTextBytes) + "..." : event.logged) + "\n";
  }
  return out;
}

}  // namespace boom::testing
