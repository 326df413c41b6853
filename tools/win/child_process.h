// Programs that a test or a tool starts beside itself, and ends by its own handle.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boom {

// A program in the running program's own folder.
std::string ProgramPath(std::string_view exeName);

// A file name in the temporary folder that no other run of this process uses.
std::string TempFilePath(std::string_view stem);

// A process this program started. Ended by its own handle, never by name.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { End(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Start(const std::string& exe, const std::vector<std::string>& args);
  // Waits for the process to exit by itself: its exit code, or none when it is still running.
  std::optional<DWORD> WaitExit(DWORD timeoutMs);
  void End();
  bool Running() const;
  DWORD Id() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

}  // namespace boom
