// Programs that a test or the soak starts beside itself, each ended by its own handle, and the
// test helper program (test-helper.exe, see helper.cpp) that does what no console would.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boom::testing {

// A program in the running program's own folder: the build puts every program there.
std::string ProgramPath(std::string_view exeName);

// A process this program started. Ended by its own handle, never by name.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { End(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Ends an earlier start first. The arguments hold no quotes or trailing backslashes.
  bool Start(const std::string& exe, const std::vector<std::string>& args);
  bool Started() const { return started_; }
  // The system's error code of the last failed start, 0 after a good one.
  DWORD StartError() const { return startError_; }
  // Waits for the process to exit by itself: its exit code, or none when it is still running.
  std::optional<DWORD> WaitExit(DWORD timeoutMs);
  bool Running() const;
  void End();
  DWORD Id() const { return info_.dwProcessId; }
  DWORD ThreadId() const { return info_.dwThreadId; }
  HANDLE Handle() const { return info_.hProcess; }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
  DWORD startError_ = 0;
};

// The private bytes a process holds, as the system counts them; none when it cannot be asked.
std::optional<std::size_t> PrivateBytesOf(HANDLE process);

inline constexpr char kHelperExe[] = "test-helper.exe";

// Runs test-helper.exe with `args` to its end: its exit code, none when it could not start or
// did not end within kHelperEndsWithinMs (it is then ended).
std::optional<DWORD> RunHelper(const std::vector<std::string>& args);

// Bytes as hexadecimal digits, so that any text passes a command line unchanged.
std::string Hex(std::string_view bytes);

// An event with a name no other run uses, for a helper to signal once it holds what it was told
// to hold.
class NamedEvent {
 public:
  NamedEvent();
  ~NamedEvent() { CloseHandle(event_); }
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  const std::string& Name() const { return name_; }
  bool Wait(DWORD timeoutMs) const { return WaitForSingleObject(event_, timeoutMs) == 0; }

 private:
  std::string name_;
  HANDLE event_;
};

}  // namespace boom::testing
