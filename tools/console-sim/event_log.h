// The simulator's event log: one line "<ms> <kind> <text>" per event, written straight through
// so that a test can read it while the simulator runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace boom::sim {

// QueryPerformanceCounter in milliseconds (ticks * 1000 / frequency): the clock that every
// process of the session reads alike, so tests compare log times with their own.
std::int64_t QpcMs();
// The same clock in microseconds: QpcUs() / 1000 == QpcMs().
std::int64_t QpcUs();

class EventLog {
 public:
  EventLog() = default;
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  ~EventLog();

  // Creates or truncates the file; returns the system's error code, 0 on success.
  DWORD Open(const std::string& path);

  // Does nothing when no file is open. `text` is escaped onto one line.
  void Write(std::string_view kind, std::string_view text = {});

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace boom::sim
