// console-sim [--script FILE] [--log FILE] [--start-late MS] [--hang AT_MS:FOR_MS]...
//             [--reopen-every MS[:GONE_MS]] [--quit-after MS] [--show X:Y]
//             [--flavour original|legacy] [--title TEXT] [--server] [--frame-ms N]
//             [--cost-log FILE] [--language CODE] [--untagged] [--server-time MS]
//             [--round-trip MS] [--jitter MS] [--seed N] [--no-relay] [--server-frame MS]
//             [--renderer 1|2]
// Stands in for the game's console window in tests: same class, title, controls and answers.
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/agenda.h"
#include "tools/console-sim/commands.h"
#include "tools/console-sim/console_actions.h"
#include "tools/console-sim/console_text.h"
#include "tools/console-sim/console_window.h"
#include "tools/console-sim/cost_meter.h"
#include "tools/console-sim/event_log.h"
#include "tools/console-sim/options.h"
#include "tools/console-sim/protocol.h"
#include "tools/console-sim/script.h"

namespace {

using namespace boom::sim;

constexpr int kExitUsage = 2;
constexpr int kExitNoWindow = 1;

const char kUsage[] =
    "usage: console-sim [--script FILE] [--log FILE] [--start-late MS] [--hang AT_MS:FOR_MS]...\n"
    "                   [--reopen-every MS[:GONE_MS]] [--quit-after MS] [--show X:Y]\n"
    "                   [--flavour original|legacy] [--title TEXT] [--server] [--frame-ms N]\n"
    "                   [--cost-log FILE] [--language CODE] [--untagged] [--server-time MS]\n"
    "                   [--round-trip MS] [--jitter MS] [--seed N] [--no-relay]\n"
    "                   [--server-frame MS] [--renderer 1|2]\n"
    "  --flavour legacy  the modern client's console: its class and title, Unicode controls\n"
    "                    fed UTF-8, a time stamp on each print, a 32768-character output\n"
    "  --title TEXT      the window's title instead of the flavour's own\n"
    "  --server          the server's flood rule: a command other than echo or clear reaching\n"
    "                    it less than 800 ms after the last it accepted is logged 'dropped',\n"
    "                    not 'exec'\n"
    "  --frame-ms N      the game's frame loop: messages are handled once a frame, every N ms\n"
    "                    (1 to 1000), each of the tool's held to what the game's takes\n"
    "  --cost-log FILE   one line a second: time spent on the tool's messages and pumping\n"
    "  --language CODE   the modern client's language (en, fr, pl, ru, ...) for its popups,\n"
    "                    referee notices and FIGHT!\n"
    "  --untagged        server notices without the [skipnotify] tag\n"
    "  --server-time MS  the server's time at the start, which the modern client's stamps show\n"
    "  --round-trip MS   the server that far away: a popup comes half of it after its server\n"
    "                    frame, a chat command's line comes back a round trip after it ran\n"
    "  --jitter MS       each trip moved by up to half of it either way (from --seed N)\n"
    "  --no-relay        the server relays no chat command back\n"
    "  --server-frame MS the server's frame (the game's is 50): snapshots, popups and relayed\n"
    "                    lines are a frame's, a command is taken at the next frame's start\n"
    "  --renderer 2      the modern client's second renderer and its shutdown line\n";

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
  std::int64_t startUs = 0;  // QpcUs() at the start
  std::int64_t startMs = 0;  // the same moment in QpcMs()
  EventLog log;
  LineStamper stamper;
  std::unique_ptr<CostMeter> cost;
  std::unique_ptr<Agenda> agenda;
  ConsoleSetup setup;
  HWND console = nullptr;
  bool ready = false;
  std::int64_t nextPieceMs = 0;  // without frames: when the next piece may land
};

// Returns false when the simulator is to end.
bool CarryOut(Sim& sim, const Due& due) {
  switch (due.action) {
    case Action::kOpen:
      sim.console = CreateConsoleWindow(sim.instance, sim.setup);
      if (sim.console && !sim.ready) {
        sim.log.Write(kLogReady);
        sim.ready = true;
      }
      return sim.console != nullptr;
    case Action::kClose:
      if (sim.console) {
        DestroyWindow(sim.console);
        sim.console = nullptr;
      }
      return true;
    case Action::kPrint:
    case Action::kEvent:
    case Action::kEventArrives:
    case Action::kPieces:
    case Action::kClear:
    case Action::kEnter:
    case Action::kGameStep:
    case Action::kServerTakes:
    case Action::kRelay:
      CarryOutOnConsole(sim.console, sim.setup, due);
      return true;
    case Action::kHang:
      if (sim.console) {
        HangConsole(sim.console, due.forMs);
      } else {
        Sleep(static_cast<DWORD>(due.forMs));
      }
      return true;
    case Action::kQuit:
      return false;
  }
  return false;
}

// Carries out `due`; the exit code when the simulator ends with it.
std::optional<int> Perform(Sim& sim, const Due& due) {
  if (CarryOut(sim, due)) {
    return std::nullopt;
  }
  if (due.action != Action::kQuit) {
    return Fail(kExitNoWindow, "cannot create the console window");
  }
  if (sim.console) {
    DestroyWindow(sim.console);
  }
  return 0;
}

// Every message waiting, posted and sent, through TranslateMessage and DispatchMessage, with the
// W functions for the modern client's Unicode windows. False on WM_QUIT, whose code is `code`.
bool Pump(Sim& sim, int& code) {
  const bool unicode = sim.setup.flavour == Flavour::kLegacy;
  const std::int64_t startUs = QpcUs();
  bool quit = false;
  MSG msg;
  while (unicode ? PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)
                 : PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      code = static_cast<int>(msg.wParam);
      quit = true;
      break;
    }
    const CostMeter::Handling handling(*sim.cost, sim.console && IsToolMessage(sim.console, msg));
    TranslateMessage(&msg);
    if (unicode) {
      DispatchMessageW(&msg);
    } else {
      DispatchMessageA(&msg);
    }
  }
  sim.cost->Pumped(QpcUs() - startUs);
  if (sim.console && !IsWindow(sim.console)) {
    sim.console = nullptr;
  }
  return !quit;
}

// The loop without frames: messages are handled as they come; after each pump the lines entered
// run, and between them the agenda and the pieces run on time. Returns the exit code.
int RunAtOnce(Sim& sim) {
  Agenda& agenda = *sim.agenda;
  for (;;) {
    const std::int64_t passMs = QpcMs() - sim.startMs;
    sim.cost->StartFrame();
    if (int code = 0; !Pump(sim, code)) {
      return code;
    }
    RunEnteredCommands(sim.console, sim.setup);
    const std::int64_t nowMs = QpcMs() - sim.startMs;
    if (const std::optional<Due> due = agenda.TakeDue(nowMs)) {
      if (const std::optional<int> code = Perform(sim, *due)) {
        return *code;
      }
      continue;
    }
    if (!sim.setup.pieces.empty() && nowMs >= sim.nextPieceMs) {
      PrintNextPiece(sim.console, sim.setup);
      sim.nextPieceMs = nowMs + kPieceGapMs;
      continue;
    }
    std::optional<std::int64_t> wakeMs = agenda.NextAt();
    if (!sim.setup.pieces.empty()) {
      wakeMs = std::min(wakeMs.value_or(sim.nextPieceMs), sim.nextPieceMs);
    }
    if (sim.cost->Logging()) {
      // The cost log's seconds are written as frames end, so even an idle console starts a
      // pass in every second: the one after this pass's own, even when its pump ran into it.
      const std::int64_t nextSecondMs = (passMs / 1000 + 1) * 1000;
      wakeMs = wakeMs ? std::min(*wakeMs, nextSecondMs) : nextSecondMs;
    }
    const DWORD waitMs =
        wakeMs ? static_cast<DWORD>(std::max<std::int64_t>(*wakeMs - nowMs, 0)) : INFINITE;
    MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// The game's own frame loop: once a frame its thread pumps its messages, then does the frame's
// work (the lines entered in that pump, what it prints, the agenda, one piece of a line printed
// in pieces), then sleeps to the next frame's start. Returns the exit code.
int RunFrames(Sim& sim, std::int64_t frameMs) {
  Agenda& agenda = *sim.agenda;
  const std::int64_t frameUs = frameMs * 1000;
  std::int64_t frame = 0;
  for (;;) {
    sim.cost->StartFrame();
    if (int code = 0; !Pump(sim, code)) {
      return code;
    }
    RunEnteredCommands(sim.console, sim.setup);
    // What WM_COPYDATA asked in the pump is due by now.
    const std::int64_t nowMs = QpcMs() - sim.startMs;
    while (const std::optional<Due> due = agenda.TakeDue(nowMs)) {
      if (const std::optional<int> code = Perform(sim, *due)) {
        return *code;
      }
    }
    PrintNextPiece(sim.console, sim.setup);
    frame = NextFrame(frame, QpcUs() - sim.startUs, frameUs);
    // Sleep, unlike a message wait, lets no sent message in: other programs' messages wait for
    // the next pump, as they do beside the game.
    for (std::int64_t leftUs = 0; (leftUs = sim.startUs + frame * frameUs - QpcUs()) > 0;) {
      Sleep(static_cast<DWORD>((leftUs + 999) / 1000));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The agenda counts from here, as close to the process start as the program gets.
  Sim sim;
  sim.startUs = QpcUs();
  sim.startMs = sim.startUs / 1000;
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
  sim.instance = GetModuleHandleA(nullptr);
  if (!options.logPath.empty()) {
    if (const DWORD error = sim.log.Open(options.logPath)) {
      return Fail(kExitUsage,
                  options.logPath + ": cannot write (error " + std::to_string(error) + ")");
    }
  }
  sim.cost = std::make_unique<CostMeter>(sim.startUs);
  // A kinder console than the game's proves nothing: the frame loop plays its costs.
  if (options.frameMs > 0) {
    sim.cost->PlayGameCosts(options.flavour);
  }
  if (!options.costLogPath.empty()) {
    if (const DWORD error = sim.cost->Open(options.costLogPath)) {
      return Fail(kExitUsage,
                  options.costLogPath + ": cannot write (error " + std::to_string(error) + ")");
    }
  }
  ConsoleSetup& setup = sim.setup;
  setup.flavour = options.flavour;
  setup.title = options.title.value_or(std::string(DefaultTitle(options.flavour)));
  setup.showAt = options.showAt;
  setup.simStartMs = sim.startMs;
  ServerSetup server;
  server.atStartMs = options.serverTimeMs;
  if (options.roundTripMs) {
    server.link = Link(*options.roundTripMs, options.jitterMs, options.seed);
  }
  server.relaysChat = options.relaysChat;
  server.floods = options.server;
  server.frameMs = options.serverFrameMs;
  setup.server = GameServer(server);
  setup.renderer = options.renderer;
  setup.log = &sim.log;
  setup.stamper = options.flavour == Flavour::kLegacy ? &sim.stamper : nullptr;
  setup.cost = sim.cost.get();
  setup.language = options.language;
  setup.tagged = options.tagged;
  sim.agenda = std::make_unique<Agenda>(options, script.lines);
  setup.agenda = sim.agenda.get();
  setup.inFrames = options.frameMs > 0;
  if (!RegisterConsoleClass(sim.instance, options.flavour)) {
    return Fail(kExitNoWindow, "cannot register the window class");
  }
  // Wait timeouts at the default 15.6 ms granularity would blur the script's times and the
  // frames on Windows.
  timeBeginPeriod(1);
  const int code = options.frameMs > 0 ? RunFrames(sim, options.frameMs) : RunAtOnce(sim);
  timeEndPeriod(1);
  return code;
}
