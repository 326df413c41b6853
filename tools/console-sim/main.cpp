// console-sim [--script FILE] [--log FILE] [--start-late MS] [--hang AT_MS:FOR_MS]...
//             [--reopen-every MS[:GONE_MS]] [--quit-after MS]
// Stands in for the game's console window in tests: same class, title, controls and answers.
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/console-sim/agenda.h"
#include "tools/console-sim/console_window.h"
#include "tools/console-sim/event_log.h"
#include "tools/console-sim/sim_core.h"

namespace {

using namespace boom::sim;

constexpr int kExitUsage = 2;
constexpr int kExitNoWindow = 1;

const char kUsage[] =
    "usage: console-sim [--script FILE] [--log FILE] [--start-late MS] [--hang AT_MS:FOR_MS]...\n"
    "                   [--reopen-every MS[:GONE_MS]] [--quit-after MS] [--show X:Y]\n";

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "console-sim: %s\n", message.c_str());
  return code;
}

bool ReadAll(const std::string& path, std::string& text, std::string& error) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno ? errno : ENOENT);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": " + std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}

struct Sim {
  HINSTANCE instance = nullptr;
  std::optional<std::pair<std::int64_t, std::int64_t>> showAt;
  EventLog log;
  HWND console = nullptr;
  bool ready = false;
};

// Returns false when the simulator is to end.
bool CarryOut(Sim& sim, const Due& due) {
  switch (due.action) {
    case Action::Open:
      sim.console = CreateConsoleWindow(sim.instance, sim.log, sim.showAt);
      if (sim.console && !sim.ready) {
        sim.log.Write("ready");
        sim.ready = true;
      }
      return sim.console != nullptr;
    case Action::Close:
      if (sim.console) {
        DestroyWindow(sim.console);
        sim.console = nullptr;
      }
      return true;
    case Action::Print:
      // No window, no output: what the game prints then is lost, as with its real console.
      if (sim.console) {
        PrintToConsole(sim.console, due.text);
      }
      return true;
    case Action::Hang:
      if (sim.console) {
        HangConsole(sim.console, due.forMs);
      } else {
        Sleep(static_cast<DWORD>(due.forMs));
      }
      return true;
    case Action::Quit:
      return false;
  }
  return false;
}

// The game's loop: every message goes through TranslateMessage and DispatchMessage, between them
// the agenda runs on time. Returns the exit code.
int Run(Sim& sim, Agenda& agenda, std::int64_t startMs) {
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        return static_cast<int>(msg.wParam);
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (sim.console && !IsWindow(sim.console)) {
      sim.console = nullptr;
    }
    const std::int64_t nowMs = QpcMs() - startMs;
    if (const std::optional<Due> due = agenda.TakeDue(nowMs)) {
      if (!CarryOut(sim, *due)) {
        if (due->action != Action::Quit) {
          return Fail(kExitNoWindow, "cannot create the console window");
        }
        if (sim.console) {
          DestroyWindow(sim.console);
        }
        return 0;
      }
      continue;
    }
    const std::optional<std::int64_t> nextMs = agenda.NextAt();
    const DWORD waitMs = nextMs ? static_cast<DWORD>(*nextMs - nowMs) : INFINITE;
    MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The agenda counts from here, as close to the process start as the program gets.
  const std::int64_t startMs = QpcMs();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const Options options = ParseOptions(args);
  if (!options.error.empty()) {
    std::fputs(kUsage, stderr);
    return Fail(kExitUsage, options.error);
  }
  Script script;
  if (!options.scriptPath.empty()) {
    std::string text;
    std::string error;
    if (!ReadAll(options.scriptPath, text, error)) {
      return Fail(kExitUsage, error);
    }
    script = ParseScript(text);
    if (!script.error.empty()) {
      return Fail(kExitUsage, options.scriptPath + ": " + script.error);
    }
  }
  Sim sim;
  sim.instance = GetModuleHandleA(nullptr);
  sim.showAt = options.showAt;
  if (!options.logPath.empty()) {
    if (const DWORD error = sim.log.Open(options.logPath)) {
      return Fail(kExitUsage,
                  options.logPath + ": cannot write (error " + std::to_string(error) + ")");
    }
  }
  if (!RegisterConsoleClass(sim.instance)) {
    return Fail(kExitNoWindow, "cannot register the window class");
  }
  // Wait timeouts at the default 15.6 ms granularity would blur the script's times on Windows.
  timeBeginPeriod(1);
  Agenda agenda(options, script.lines);
  const int code = Run(sim, agenda, startMs);
  timeEndPeriod(1);
  return code;
}
