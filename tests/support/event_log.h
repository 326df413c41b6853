// The console simulator's event log as the tests and the soak read it: one line
// "<ms> <kind> <text>" per event, the time on MonotonicMs's clock and the text escaped onto one
// line (tools/console-sim/protocol.h names the kinds and the escapes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace boom::testing {

struct LogEvent {
  std::int64_t ms = 0;
  std::string kind;    // one of protocol.h's kLog... kinds
  std::string text;    // as the console held it: the escapes undone
  std::string logged;  // as the line holds it, escaped
};

// The whole lines of the log so far: the simulator may be writing the next one right now.
std::vector<LogEvent> ReadSimLog(const std::string& path);

// The events of one kind, in log order. Throws std::invalid_argument for a kind the log has not.
std::vector<LogEvent> EventsOf(const std::vector<LogEvent>& events, std::string_view kind);

// One event a line, for failure messages; texts longer than `maxTextBytes` are cut there, so
// that copies of long outputs do not drown the rest.
std::string DescribeEvents(const std::vector<LogEvent>& events,
                           std::size_t maxTextBytes = std::string::npos);

}  // namespace boom::testing
