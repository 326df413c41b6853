#include "tests/support/console_sim.h"

#include <algorithm>
#include <fstream>

#include "console/console_window.h"
#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"
#include "tools/console-sim/console_text.h"
#include "tools/console-sim/game_events.h"

namespace boom::testing {
namespace {

using sim::kLogClear;
using sim::kLogCopy;
using sim::kLogEvent;
using sim::kLogExec;
using sim::kLogLost;
using sim::kLogPrint;

std::string FirstPrint(std::string_view name, sim::Flavour flavour, std::string_view language,
                       bool tagged) {
  const std::optional<sim::GameEvent> event = sim::ParseGameEvent(name);
  if (!event) {
    return {};
  }
  const std::vector<sim::GameStep> steps = sim::GameSteps(*event, flavour, language, tagged);
  return steps.empty() || steps.front().afterMs > 0 ? std::string() : steps.front().print;
}

// What the console's output holds for `printed`, up to its first line break, in the system's
// code page: the modern client strips the engine's UTF-8, which its Unicode output holds and
// another program reads converted.
std::string FirstLineShown(std::string_view printed, sim::Flavour flavour) {
  std::string shown = flavour == sim::Flavour::kLegacy
                          ? sim::ConsoleText(sim::EngineUtf8(printed), flavour)
                          : sim::ConsoleText(printed, flavour);
  shown.resize(std::min(shown.size(), shown.find("\r\n")));
  if (flavour != sim::Flavour::kLegacy || shown.empty()) {
    return shown;
  }
  const int size = static_cast<int>(shown.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, shown.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, shown.data(), size, wide.data(), static_cast<int>(wide.size()));
  return AnsiOf(wide);
}

// Separated by NUL, which no print and no event's name holds.
std::string JoinedAtNul(const std::vector<std::string>& parts) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      joined += '\0';
    }
    joined += parts[i];
  }
  return joined;
}

}  // namespace

std::string WriteSimScript(const std::vector<std::pair<int, std::string>>& lines) {
  const std::string path = TempFilePath("console-sim-script");
  std::ofstream out(path, std::ios::binary);
  for (const auto& [atMs, text] : lines) {
    out << atMs << ' ' << text << '\n';
  }
  return path;
}

std::string WriteSimEventScript(const std::vector<std::pair<int, std::string>>& events) {
  const std::string path = TempFilePath("console-sim-script");
  std::ofstream out(path, std::ios::binary);
  for (const auto& [atMs, name] : events) {
    out << atMs << ":event " << name << '\n';
  }
  return path;
}

HWND SimInputOf(HWND console) {
  return FindWindowExA(console, nullptr, "Edit", nullptr);
}

HWND SimOutputOf(HWND console) {
  return FindWindowExA(console, SimInputOf(console), "Edit", nullptr);
}

ConsoleSim::ConsoleSim(std::vector<std::string> args, Wait wait)
    : options_(sim::ParseOptions(args)), logPath_(TempFilePath("console-sim-log")) {
  args.insert(args.begin(), {"--log", logPath_});
  startedMs_ = MonotonicMs();
  if (process_.Start(ProgramPath("console-sim.exe"), args) && wait == Wait::kForReady) {
    WaitReady();
  }
}

bool ConsoleSim::WaitReady(DWORD timeoutMs) {
  PumpUntil(
      [&] {
        for (const LogEvent& event : Events()) {
          if (event.kind == sim::kLogReady) {
            readyMs_ = event.ms;
            return true;
          }
        }
        return !process_.Running();
      },
      timeoutMs);
  return Ready();
}

HWND ConsoleSim::Window() const {
  if (!process_.Started()) {
    return nullptr;
  }
  // By class alone: the title may be set on the command line.
  for (const HWND window : TopLevelWindowsOf(process_.Id(), false)) {
    const std::string windowClass = ClassOf(window);
    if (windowClass == kConsoleClass || windowClass == kLegacyConsoleClass) {
      return window;
    }
  }
  return nullptr;
}

std::vector<LogEvent> ConsoleSim::EventsOf(std::string_view kind) const {
  return testing::EventsOf(Events(), kind);
}

std::vector<std::string> ConsoleSim::TextsOf(std::string_view kind) const {
  std::vector<std::string> out;
  for (LogEvent& event : EventsOf(kind)) {
    out.push_back(std::move(event.text));
  }
  return out;
}

std::string ConsoleSim::Describe(std::size_t maxTextBytes) const {
  if (!process_.Started() && process_.StartError() != 0) {
    return "console-sim.exe did not start: error " + std::to_string(process_.StartError()) + "\n";
  }
  return DescribeEvents(Events(), maxTextBytes);
}

std::optional<LogEvent> ConsoleSim::WaitForCount(std::string_view kind, std::size_t count,
                                                 DWORD timeoutMs) const {
  std::optional<LogEvent> found;
  PumpUntil(
      [&] {
        std::vector<LogEvent> events = EventsOf(kind);
        if (count == 0 || events.size() < count) {
          return false;
        }
        found = std::move(events[count - 1]);
        return true;
      },
      timeoutMs);
  return found;
}

std::optional<std::int64_t> ConsoleSim::WaitForPrint(std::string_view prefix,
                                                     DWORD timeoutMs) const {
  std::optional<std::int64_t> at;
  PumpUntil(
      [&] {
        for (const LogEvent& event : EventsOf(kLogPrint)) {
          if (std::string_view(event.text).starts_with(prefix)) {
            at = event.ms;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return at;
}

bool ConsoleSim::SendCopyData(sim::CopyDataKind kind, std::string_view bytes,
                              DWORD timeoutMs) const {
  const HWND console = Window();
  if (console == nullptr) {
    return false;
  }
  COPYDATASTRUCT data{};
  data.dwData = static_cast<ULONG_PTR>(kind);
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = const_cast<char*>(bytes.data());
  DWORD_PTR result = 0;
  // WM_COPYDATA must be sent; the bound keeps a hanging console from holding the test.
  return SendMessageTimeoutA(console, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                             timeoutMs, &result) != 0 &&
         result != 0;
}

bool ConsoleSim::Print(std::string_view text) const {
  return SendCopyData(sim::kCopyDataPrint, text, kReplyWithinMs);
}

bool ConsoleSim::PostCommandAndWait(sim::ControlId button, DWORD timeoutMs) const {
  const std::string_view kind = sim::LogKindOf(button);
  const std::size_t before = EventsOf(kind).size();
  return PostMessageA(Window(), WM_COMMAND, static_cast<WPARAM>(button), 0) &&
         WaitForCount(kind, before + 1, timeoutMs);
}

bool ConsoleSim::Hang(DWORD ms) const {
  return SendCopyData(sim::kCopyDataHang, std::to_string(ms), kHangAskMs);
}

std::optional<std::int64_t> ConsoleSim::SeenInCopy(std::string_view line, std::int64_t sinceMs,
                                                   std::string_view replay, DWORD timeoutMs) const {
  std::optional<std::int64_t> copiedMs;
  std::size_t replayed = 0;
  PumpUntil(
      [&] {
        std::size_t lost = 0;
        for (const LogEvent& event : Events()) {
          if (event.ms < sinceMs || event.text.find(line) == std::string::npos) {
            continue;
          }
          if (event.kind == kLogCopy) {
            copiedMs = event.ms;
            return true;
          }
          lost += event.kind == kLogLost ? 1 : 0;
        }
        // The event again for each loss; a console that is gone for a moment is asked again.
        if (lost > replayed && Event(replay)) {
          ++replayed;
        }
        return false;
      },
      timeoutMs);
  return copiedMs;
}

std::optional<std::int64_t> ConsoleSim::PrintedAt(std::string_view text) const {
  const std::size_t printsBefore = EventsOf(kLogPrint).size();
  if (!Print(text)) {
    return std::nullopt;
  }
  // Logged as the console prints it: at once, or in its frame's work after the pump that took it.
  return WaitForLogged(kLogPrint, text, printsBefore);
}

std::optional<std::int64_t> ConsoleSim::PlayedAt(std::string_view name) const {
  return PlayedTogetherAt({std::string(name)});
}

std::optional<std::int64_t> ConsoleSim::PlayedTogetherAt(
    const std::vector<std::string>& names) const {
  const std::size_t eventsBefore = EventsOf(kLogEvent).size();
  if (names.empty() || !Events(names)) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> firstMs = WaitForLogged(kLogEvent, names.front(), eventsBefore);
  if (!firstMs || !WaitForLogged(kLogEvent, names.back(), eventsBefore + names.size() - 1)) {
    return std::nullopt;
  }
  return firstMs;
}

std::optional<std::int64_t> ConsoleSim::WaitForEvent(std::string_view name, DWORD timeoutMs) const {
  std::optional<std::int64_t> at;
  PumpUntil(
      [&] {
        for (const LogEvent& event : EventsOf(kLogEvent)) {
          if (event.text == name) {
            at = event.ms;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return at;
}

std::string ConsoleSim::FirstPrintOf(std::string_view name) const {
  return FirstPrint(name, options_.flavour, options_.language, options_.tagged);
}

std::string ConsoleSim::ShownLine(std::string_view name) const {
  return FirstLineShown(FirstPrintOf(name), options_.flavour);
}

std::optional<std::int64_t> ConsoleSim::WaitForLogged(std::string_view kind, std::string_view text,
                                                      std::size_t after) const {
  std::optional<std::int64_t> loggedMs;
  PumpUntil(
      [&] {
        const std::vector<LogEvent> events = EventsOf(kind);
        for (std::size_t i = after; i < events.size(); ++i) {
          if (events[i].text == text) {
            loggedMs = events[i].ms;
            return true;
          }
        }
        return false;
      },
      kReplyWithinMs);
  return loggedMs;
}

std::optional<std::int64_t> ConsoleSim::PlayedCopiedAt(std::string_view name) const {
  const std::string firstLine = ShownLine(name);
  // The console echoes every command it executes into its output. Until a clear has taken the
  // echo away, the print would follow it, and the print's second line would be line 2 of the
  // copy, which is no event.
  const bool echoCleared = PumpUntil(
      [&] {
        bool cleared = false;
        for (const LogEvent& event : Events()) {
          cleared = event.kind == kLogClear || (cleared && event.kind != kLogExec);
        }
        return cleared;
      },
      kReplyWithinMs);
  const std::int64_t playedMs = MonotonicMs();
  if (firstLine.empty() || !echoCleared || !Event(name)) {
    return std::nullopt;
  }
  return SeenInCopy(firstLine, playedMs, name, kReplyWithinMs);
}

bool ConsoleSim::Event(std::string_view name) const {
  return SendCopyData(sim::kCopyDataEvent, name, kReplyWithinMs);
}

bool ConsoleSim::Events(const std::vector<std::string>& names) const {
  return SendCopyData(sim::kCopyDataEvent, JoinedAtNul(names), kReplyWithinMs);
}

bool ConsoleSim::PrintPieces(const std::vector<std::string>& pieces) const {
  return SendCopyData(sim::kCopyDataPieces, JoinedAtNul(pieces), kReplyWithinMs);
}

std::optional<std::int64_t> ConsoleSim::PlayedInPiecesAt(std::string_view name,
                                                         std::size_t count) const {
  const std::string print = FirstPrintOf(name);
  if (print.empty() || count == 0) {
    return std::nullopt;
  }
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = print.size() * i / count;
    pieces.push_back(print.substr(from, print.size() * (i + 1) / count - from));
  }
  const std::size_t printsBefore = EventsOf(kLogPrint).size();
  if (!PrintPieces(pieces)) {
    return std::nullopt;
  }
  return WaitForLogged(kLogPrint, pieces.back(), printsBefore + count - 1);
}

std::optional<std::int64_t> ConsoleSim::PlayedOpenAfterLineAt(std::string_view name,
                                                              std::string_view lineBefore,
                                                              std::string_view upTo) const {
  const std::string print = FirstPrintOf(name);
  const std::size_t at = print.find(upTo);
  if (at == std::string::npos || print.size() < at + upTo.size() + 2) {
    return std::nullopt;
  }
  std::size_t from = at + upTo.size();
  std::vector<std::string> pieces{std::string(lineBefore) + print.substr(0, from)};
  for (; from + 2 < print.size(); ++from) {
    pieces.push_back(print.substr(from, 1));
  }
  pieces.push_back(print.substr(from));
  const std::size_t printsBefore = EventsOf(kLogPrint).size();
  if (!PrintPieces(pieces)) {
    return std::nullopt;
  }
  return WaitForLogged(kLogPrint, pieces.back(), printsBefore + pieces.size() - 1);
}

bool ConsoleSim::PressClear() const {
  // The click reaches the console through its queue: what the test plays next must come after it,
  // however late the console's pump gets to it.
  const std::size_t before = EventsOf(sim::kLogPlayerClear).size();
  return SendCopyData(sim::kCopyDataClear, {}, kReplyWithinMs) &&
         WaitForCount(sim::kLogPlayerClear, before + 1).has_value();
}

bool ConsoleSim::EnterAsPlayer(std::string_view line) const {
  return SendCopyData(sim::kCopyDataEnter, line, kReplyWithinMs);
}

std::string GameLine(std::string_view name) {
  return FirstLineShown(sim::OriginalPrint(name), sim::Flavour::kOriginal);
}

namespace {

// Where the stamp at the start of `line` ends, at its space; none when the line has no stamp.
std::optional<std::size_t> StampEnd(std::string_view line) {
  constexpr std::size_t kWidth = kSimStampSize - 1;
  const std::size_t digits = line.find_first_not_of(' ');
  const std::size_t space = line.find(' ', digits == std::string_view::npos ? 0 : digits);
  // Padded to the width, or a longer number from the line's start.
  if (digits == std::string_view::npos || space == std::string_view::npos || space == digits ||
      !(space == kWidth || (digits == 0 && space > kWidth)) ||
      line.substr(digits, space - digits).find_first_not_of("0123456789") !=
          std::string_view::npos) {
    return std::nullopt;
  }
  return space;
}

}  // namespace

std::optional<std::int64_t> SimStampOf(std::string_view line) {
  const std::optional<std::size_t> end = StampEnd(line);
  if (!end) {
    return std::nullopt;
  }
  return std::stoll(std::string(line.substr(0, *end)));
}

std::string_view SimUnstamped(std::string_view line) {
  const std::optional<std::size_t> end = StampEnd(line);
  return end ? line.substr(*end + 1) : line;
}

std::optional<SimServerLine> SimServerLineOf(const LogEvent& event) {
  const std::size_t space = event.text.find(' ');
  const std::optional<std::int64_t> serverMs =
      sim::ParseMs(std::string_view(event.text).substr(0, space));
  if (space == std::string::npos || !serverMs) {
    return std::nullopt;
  }
  return SimServerLine{*serverMs, event.text.substr(space + 1)};
}

std::string AnsiOf(std::wstring_view wide) {
  std::string ansi(
      static_cast<std::size_t>(WideCharToMultiByte(
          CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr)),
      '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                      static_cast<int>(ansi.size()), nullptr, nullptr);
  return ansi;
}

std::vector<std::string> SimLinesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t crlf = text.find("\r\n");
    lines.emplace_back(text.substr(0, crlf));
    text.remove_prefix(crlf == std::string_view::npos ? text.size() : crlf + 2);
  }
  return lines;
}

std::vector<SimCostLine> ReadSimCostLog(const std::string& path) {
  std::vector<SimCostLine> lines;
  for (const LogEvent& event : ReadSimLog(path)) {
    SimCostLine fields;
    std::string_view rest = event.text;
    while (!rest.empty()) {
      const std::string_view field = rest.substr(0, rest.find(' '));
      rest.remove_prefix(field.size() == rest.size() ? rest.size() : field.size() + 1);
      const std::size_t equals = field.find('=');
      if (equals != std::string_view::npos) {
        fields[std::string(field.substr(0, equals))] =
            std::stod(std::string(field.substr(equals + 1)));
      }
    }
    lines.push_back(std::move(fields));
  }
  return lines;
}

}  // namespace boom::testing
