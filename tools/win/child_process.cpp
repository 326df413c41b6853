#include "tools/win/child_process.h"

namespace boom {
namespace {

std::string Quote(const std::string& arg) {
  // The arguments passed here hold no quotes or trailing backslashes. Appended piece by piece:
  // GCC 12 at -O3 takes `"x" + std::string` for an overlapping copy (-Wrestrict).
  std::string quoted;
  quoted.reserve(arg.size() + 2);
  quoted += '"';
  quoted += arg;
  quoted += '"';
  return quoted;
}

}  // namespace

std::string ProgramPath(std::string_view exeName) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, length);
  dir.resize(dir.find_last_of("\\/") + 1);
  return dir + std::string(exeName);
}

std::string TempFilePath(std::string_view stem) {
  static int serial = 0;
  char dir[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, dir);
  return std::string(dir, length) + std::string(stem) + "-" +
         std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + ".log";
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
  WaitForSingleObject(info_.hProcess, 10000);
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
  started_ = false;
  info_ = {};
}

}  // namespace boom
