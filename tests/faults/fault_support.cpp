#include "tests/faults/fault_support.h"

#include <fstream>
#include <sstream>

#include "settings/settings_store.h"
#include "settings/template_file.h"

namespace boom::faults {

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

std::optional<DWORD> RunHelper(std::string_view exeName, const std::vector<std::string>& args,
                               DWORD timeoutMs) {
  testing::ChildProcess helper;
  if (!helper.Start(testing::ProgramPath(exeName), args)) {
    return std::nullopt;
  }
  return helper.WaitExit(timeoutMs);
}

ReadyEvent::ReadyEvent()
    : name_("BoomFaultReady-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(MonotonicMs())),
      event_(CreateEventA(nullptr, TRUE, FALSE, name_.c_str())) {}

std::optional<std::int64_t> WaitForPrint(const testing::ConsoleSim& sim, std::string_view prefix,
                                         DWORD timeoutMs) {
  std::optional<std::int64_t> at;
  testing::PumpUntil(
      [&] {
        for (const testing::LogEvent& event : sim.EventsOf("print")) {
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

Boomcount::Boomcount() {
  process_.Start(testing::ProgramPath("Boomcount.exe"), {});
}

bool Boomcount::IsOurs(HWND window) const {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid != 0 && pid == process_.Id();
}

HWND Boomcount::WaitForForm(bool visible, DWORD timeoutMs) const {
  HWND form = nullptr;
  testing::PumpUntil(
      [&] {
        form = FindWindowA("TForm1", "Boomcount");
        return form != nullptr && IsOurs(form) && (!visible || IsWindowVisible(form));
      },
      timeoutMs);
  return form != nullptr && IsOurs(form) && (!visible || IsWindowVisible(form)) ? form : nullptr;
}

HWND Boomcount::WaitForBox(const char* caption, DWORD timeoutMs) const {
  HWND box = nullptr;
  testing::PumpUntil(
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
      const std::int64_t start = MonotonicMs();
      const bool answered = Answers(window_);
      const std::int64_t took = MonotonicMs() - start;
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

void ExpectAnswered(const AnswerWatch& watch, int minProbes) {
  EXPECT_GT(watch.Probes(), minProbes);
  EXPECT_EQ(watch.Unanswered(), 0) << "slowest answer " << watch.SlowestMs() << " ms";
}

void ExpectAnsweringUntil(HWND window, std::int64_t atMs, int minProbes) {
  AnswerWatch watch(window);
  testing::PumpMessagesUntil(atMs);
  watch.Stop();
  ExpectAnswered(watch, minProbes);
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

std::string CheckExecs(const std::vector<testing::LogEvent>& execs, std::int64_t seenMs,
                       const std::vector<Expected>& expected) {
  std::vector<const testing::LogEvent*> after;
  for (const testing::LogEvent& event : execs) {
    if (event.ms > seenMs) {
      after.push_back(&event);
    }
  }
  std::ostringstream why;
  for (std::size_t i = 0; i < std::max(after.size(), expected.size()); ++i) {
    if (i >= after.size()) {
      why << "missing: +" << expected[i].afterSeenMs << " " << expected[i].command << "\n";
    } else if (i >= expected.size()) {
      why << "extra: +" << after[i]->ms - seenMs << " " << after[i]->text << "\n";
    } else {
      const std::int64_t late = after[i]->ms - seenMs - expected[i].afterSeenMs;
      if (after[i]->text != expected[i].command) {
        why << "at +" << after[i]->ms - seenMs << ": " << after[i]->text << "\n  instead of "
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
  simArgs.insert(
      simArgs.begin(),
      {"--script", testing::WriteSimScript({{kPlantAtMs, std::string(kPlantLine) + "\\n"}})});
  sim_ = std::make_unique<testing::ConsoleSim>(std::move(simArgs));
  if (beforeTool) {
    beforeTool();
  }
  tool_ = std::make_unique<Boomcount>();
}

std::optional<std::int64_t> PlantRun::WaitForPlant() const {
  const std::optional<std::int64_t> printMs = WaitForPrint(*sim_, kPlantLine, kPlantAtMs + 10000);
  if (!printMs) {
    return std::nullopt;
  }
  return sim_->SeenInCopy(kPlantLine, *printMs, std::string(kPlantLine) + "\n", 10000);
}

std::vector<std::string> PlantRun::ExecsBefore(std::int64_t ms) const {
  std::vector<std::string> out;
  for (const testing::LogEvent& event : sim_->EventsOf("exec")) {
    if (event.ms < ms) {
      out.push_back(event.text);
    }
  }
  return out;
}

}  // namespace boom::faults
