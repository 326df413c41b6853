#include "tests/faults/fault_support.h"

#include <fstream>
#include <sstream>

#include "settings/settings_store.h"
#include "settings/template_file.h"

namespace boom::faults {

namespace {

constexpr DWORD kSimReadyTimeoutMs = 20000;

std::string Quote(const std::string& arg) {
  // The arguments the tests pass hold no quotes or trailing backslashes.
  return "\"" + arg + "\"";
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'r' ? '\r' : text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::int64_t NowMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return counter.QuadPart * 1000 / frequency.QuadPart;
}

void SleepUntil(std::int64_t atMs) {
  const std::int64_t left = atMs - NowMs();
  if (left > 0) {
    Sleep(static_cast<DWORD>(left));
  }
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  while (!done()) {
    if (NowMs() >= deadline) {
      return false;
    }
    Sleep(20);
  }
  return true;
}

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
         std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + ".txt";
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

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

bool ChildProcess::Start(const std::string& exe, const std::vector<std::string>& args) {
  End();
  std::string commandLine = Quote(exe);
  for (const std::string& arg : args) {
    commandLine += " " + Quote(arg);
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

std::optional<DWORD> RunHelper(const std::vector<std::string>& args, DWORD timeoutMs) {
  ChildProcess helper;
  if (!helper.Start(ProgramPath("fault-helper.exe"), args)) {
    return std::nullopt;
  }
  return helper.WaitExit(timeoutMs);
}

ReadyEvent::ReadyEvent()
    : name_("BoomFaultReady-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(NowMs())),
      event_(CreateEventA(nullptr, TRUE, FALSE, name_.c_str())) {}

std::vector<LogEvent> ReadEventLog(const std::string& path) {
  std::vector<LogEvent> events;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // Only whole lines count: the simulator may be writing the next one right now.
  while (std::getline(in, line) && !in.eof()) {
    const std::size_t space1 = line.find(' ');
    const std::size_t space2 = line.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos) {
      continue;
    }
    LogEvent event;
    event.ms = std::stoll(line.substr(0, space1));
    event.kind = line.substr(space1 + 1, space2 - space1 - 1);
    event.text = Unescape(std::string_view(line).substr(space2 + 1));
    events.push_back(std::move(event));
  }
  return events;
}

std::string WriteSimScript(const std::vector<std::pair<int, std::string>>& lines) {
  const std::string path = TempFilePath("console-sim-script");
  std::ofstream out(path, std::ios::binary);
  for (const auto& [atMs, text] : lines) {
    out << atMs << ' ' << text << '\n';
  }
  return path;
}

ConsoleSim::ConsoleSim(std::vector<std::string> args) : logPath_(TempFilePath("console-sim")) {
  args.insert(args.begin(), {"--log", logPath_});
  if (!process_.Start(ProgramPath("console-sim.exe"), args)) {
    return;
  }
  WaitFor(
      [&] {
        for (const LogEvent& event : Events()) {
          if (event.kind == "ready") {
            ready_ = true;
            return true;
          }
        }
        return !process_.Running();
      },
      kSimReadyTimeoutMs);
}

std::vector<LogEvent> ConsoleSim::EventsOf(std::string_view kind) const {
  std::vector<LogEvent> out;
  for (LogEvent& event : Events()) {
    if (event.kind == kind) {
      out.push_back(std::move(event));
    }
  }
  return out;
}

std::optional<std::int64_t> ConsoleSim::WaitForPrint(std::string_view prefix,
                                                     DWORD timeoutMs) const {
  std::optional<std::int64_t> at;
  WaitFor(
      [&] {
        for (const LogEvent& event : EventsOf("print")) {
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

std::string ConsoleSim::Describe() const {
  std::ostringstream out;
  out << "console-sim log:\n";
  for (const LogEvent& event : Events()) {
    // Copies of long outputs would drown the rest.
    const std::string text =
        event.text.size() > 120 ? event.text.substr(0, 120) + "..." : event.text;
    out << "  " << event.ms << " " << event.kind << " " << text << "\n";
  }
  return out.str();
}

Boomcount::Boomcount() {
  process_.Start(ProgramPath("Boomcount.exe"), {});
}

bool Boomcount::IsOurs(HWND window) const {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid != 0 && pid == process_.Id();
}

HWND Boomcount::WaitForForm(bool visible, DWORD timeoutMs) const {
  HWND form = nullptr;
  WaitFor(
      [&] {
        form = FindWindowA("TForm1", "Boomcount");
        return form != nullptr && IsOurs(form) && (!visible || IsWindowVisible(form));
      },
      timeoutMs);
  return form != nullptr && IsOurs(form) && (!visible || IsWindowVisible(form)) ? form : nullptr;
}

HWND Boomcount::WaitForBox(const char* caption, DWORD timeoutMs) const {
  HWND box = nullptr;
  WaitFor(
      [&] {
        box = FindWindowA("#32770", caption);
        return box != nullptr && IsOurs(box) && IsWindowVisible(box);
      },
      timeoutMs);
  return box != nullptr && IsOurs(box) && IsWindowVisible(box) ? box : nullptr;
}

bool Answers(HWND window) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
}

std::string BoxText(HWND box) {
  // A message box shows its message in the static control of id 0xFFFF.
  char text[2048] = {};
  const HWND message = GetDlgItem(box, 0xFFFF);
  if (message != nullptr) {
    SendMessageTimeoutA(message, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 1000, nullptr);
  }
  return text;
}

AnswerWatch::AnswerWatch(HWND window) : window_(window) {
  thread_ = std::thread([this] {
    while (!stop_) {
      const std::int64_t start = NowMs();
      const bool answered = Answers(window_);
      const std::int64_t took = NowMs() - start;
      ++probes_;
      if (!answered) {
        ++unanswered_;
      }
      if (took > slowest_) {
        slowest_ = took;
      }
      Sleep(100);
    }
  });
}

void AnswerWatch::Stop() {
  stop_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
}

std::string ThroughWindow(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int wide =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), w.data(), wide);
  const int narrow = WideCharToMultiByte(CP_ACP, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), wide, out.data(), narrow, nullptr, nullptr);
  return out;
}

std::vector<Expected> Countdown(const TemplateSet& templates, std::string_view place,
                                std::int64_t untilMs) {
  static constexpr std::pair<std::int64_t, std::size_t> kTicks[] = {
      {10000, 0}, {20000, 1}, {25000, 2}, {26000, 3}, {27000, 4}, {28000, 5}, {29000, 6}};
  std::vector<Expected> out;
  for (const auto& [atMs, index] : kTicks) {
    if (atMs <= untilMs) {
      out.push_back({atMs, ThroughWindow(ComposeAnnouncement(std::string(kStartChatCommand),
                                                             templates[index], place))});
    }
  }
  return out;
}

std::string CheckExecs(const std::vector<LogEvent>& execs, std::int64_t printMs,
                       const std::vector<Expected>& expected) {
  std::vector<const LogEvent*> after;
  for (const LogEvent& event : execs) {
    if (event.ms > printMs) {
      after.push_back(&event);
    }
  }
  std::ostringstream why;
  for (std::size_t i = 0; i < std::max(after.size(), expected.size()); ++i) {
    if (i >= after.size()) {
      why << "missing: +" << expected[i].afterPrintMs << " " << expected[i].command << "\n";
    } else if (i >= expected.size()) {
      why << "extra: +" << after[i]->ms - printMs << " " << after[i]->text << "\n";
    } else {
      const std::int64_t late = after[i]->ms - printMs - expected[i].afterPrintMs;
      if (after[i]->text != expected[i].command) {
        why << "at +" << after[i]->ms - printMs << ": " << after[i]->text << "\n  instead of "
            << expected[i].command << "\n";
      } else if (late < -kEarlyMs || late > kLateMs) {
        why << expected[i].command << ": " << late << " ms off its time\n";
      }
    }
  }
  return why.str();
}

const TemplateSet& TestTemplates() {
  static const TemplateSet templates{
      "^3twenty left at ^7", "^3ten left at ^7", "^3five at ^7", "^3four at ^7",
      "^3three at ^7",       "^3two at ^7",      "^3one at ^7",  "^3defused: ^7",
  };
  return templates;
}

void ResetSettings(std::string_view fileBytes) {
  CreateDirectoryA(kSettingsDirectory, nullptr);
  const std::string temporary = TemporaryPathFor(SettingsFileName);
  DeleteFileA(temporary.c_str());
  RemoveDirectoryA(temporary.c_str());
  RemoveDirectoryA(SettingsFileName);
  WriteFileBytes(SettingsFileName, fileBytes);
}

std::string TestSettingsBytes() {
  return FormatTemplateFile(TestTemplates());
}

PlantRun::PlantRun(std::string_view settings, std::vector<std::string> simArgs,
                   const std::function<void()>& beforeTool) {
  ResetSettings(settings);
  simArgs.insert(simArgs.begin(),
                 {"--script", WriteSimScript({{kPlantAtMs, std::string(kPlantLine) + "\\n"}})});
  sim_ = std::make_unique<ConsoleSim>(std::move(simArgs));
  if (beforeTool) {
    beforeTool();
  }
  tool_ = std::make_unique<Boomcount>();
}

std::optional<std::int64_t> PlantRun::WaitForPlant() const {
  return sim_->WaitForPrint(kPlantLine, kPlantAtMs + 10000);
}

std::vector<std::string> PlantRun::ExecsBefore(std::int64_t printMs) const {
  std::vector<std::string> out;
  for (const LogEvent& event : sim_->EventsOf("exec")) {
    if (event.ms < printMs) {
      out.push_back(event.text);
    }
  }
  return out;
}

}  // namespace boom::faults
