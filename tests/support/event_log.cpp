#include "tests/support/event_log.h"

#include <fstream>
#include <stdexcept>

#include "tools/console-sim/protocol.h"

namespace boom::testing {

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
    // The simulator escapes with EscapeLogText, which DecodeEscapes undoes; a line it cannot
    // decode came from no simulator and is kept as it stands.
    event.text = sim::DecodeEscapes(event.logged).value_or(event.logged);
    events.push_back(std::move(event));
  }
  return events;
}

std::vector<LogEvent> EventsOf(const std::vector<LogEvent>& events, std::string_view kind) {
  // A kind no line has would find nothing, and a test expecting none would pass on a typo.
  if (!sim::IsLogKind(kind)) {
    throw std::invalid_argument("the console-sim log has no kind '" + std::string(kind) + "'");
  }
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
