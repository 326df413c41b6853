#include "tools/console-sim/event_log.h"

#include "tools/console-sim/protocol.h"

namespace boom::sim {

std::int64_t QpcMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER ticks;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&ticks);
  return ticks.QuadPart * 1000 / frequency.QuadPart;
}

std::int64_t QpcUs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER ticks;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&ticks);
  // In two parts, so that the product cannot overflow after days of uptime.
  const std::int64_t seconds = ticks.QuadPart / frequency.QuadPart;
  const std::int64_t rest = ticks.QuadPart % frequency.QuadPart;
  return seconds * 1000000 + rest * 1000000 / frequency.QuadPart;
}

EventLog::~EventLog() {
  if (file_ != INVALID_HANDLE_VALUE) {
    CloseHandle(file_);
  }
}

DWORD EventLog::Open(const std::string& path) {
  // Full sharing: tests read the log, and may delete their temporary folder, while it is open.
  file_ = CreateFileA(path.c_str(), GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file_ == INVALID_HANDLE_VALUE ? GetLastError() : 0;
}

void EventLog::Write(std::string_view kind, std::string_view text) {
  if (file_ == INVALID_HANDLE_VALUE) {
    return;
  }
  std::string line = std::to_string(QpcMs());
  line += ' ';
  line += kind;
  line += ' ';
  line += EscapeLogText(text);
  line += '\n';
  // One unbuffered write per line, so a reader never sees half an event from us.
  DWORD written = 0;
  WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace boom::sim
