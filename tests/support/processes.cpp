#include "tests/support/processes.h"

// After windows.h, whose types it uses.
#include <psapi.h>

#include "tests/support/tolerances.h"

namespace boom::testing {
namespace {

std::string Quote(const std::string& arg) {
  // Appended piece by piece: GCC 12 at -O3 takes `"x" + std::string` for an overlapping copy
  // (-Wrestrict).
  std::string quoted;
  quoted.reserve(arg.size() + 2);
  quoted += '"';
  quoted += arg;
  quoted += '"';
  return quoted;
}

}  // namespace

std::optional<std::size_t> PrivateBytesOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters)) {
    return std::nullopt;
  }
  return counters.PrivateUsage;
}

std::string ProgramPath(std::string_view exeName) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, length);
  dir.resize(dir.find_last_of("\\/") + 1);
  return dir + std::string(exeName);
}

bool ChildProcess::Start(const std::string& exe, const std::vector<std::string>& args) {
  End();
  std::string commandLine = Quote(exe);
  for (const std::string& arg : args) {
    commandLine += ' ';
    commandLine += Quote(arg);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  started_ = CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info_) != FALSE;
  startError_ = started_ ? 0 : GetLastError();
  if (!started_) {
    info_ = {};
  }
  return started_;
}

std::optional<DWORD> ChildProcess::WaitExit(DWORD timeoutMs) {
  if (!started_ || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

bool ChildProcess::Running() const {
  return started_ && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

void ChildProcess::End() {
  if (!started_) {
    return;
  }
  if (Running()) {
    TerminateProcess(info_.hProcess, 1);
  }
  WaitForSingleObject(info_.hProcess, kReplyWithinMs);
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
  started_ = false;
  info_ = {};
}

std::optional<DWORD> RunHelper(const std::vector<std::string>& args) {
  ChildProcess helper;
  if (!helper.Start(ProgramPath(kHelperExe), args)) {
    return std::nullopt;
  }
  return helper.WaitExit(kHelperEndsWithinMs);
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

NamedEvent::NamedEvent() {
  static int serial = 0;
  name_ = "BoomTestEvent-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  event_ = CreateEventA(nullptr, TRUE, FALSE, name_.c_str());
}

}  // namespace boom::testing
