// What the fault tests add to the console tests' helpers: the real Boomcount.exe started beside
// the test and ended by its process handle, the fault helper, a watch on whether the tool's
// window answers, and the check that a countdown kept time.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/console/win_support.h"
#include "tracker/templates.h"

namespace boom::faults {

std::optional<std::string> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, std::string_view bytes);

// The programs that put on the clipboard, or hold, what no console would.
inline constexpr char kFaultHelper[] = "fault-helper.exe";
inline constexpr char kClipboardHelper[] = "clipboard-helper.exe";

// A helper from the test's folder run to its end; its exit code, none when it had to be ended.
std::optional<DWORD> RunHelper(std::string_view exeName, const std::vector<std::string>& args,
                               DWORD timeoutMs = 60000);

// A named event for the helper to signal once it holds what it was told to hold.
class ReadyEvent {
 public:
  ReadyEvent();
  ~ReadyEvent() { CloseHandle(event_); }
  ReadyEvent(const ReadyEvent&) = delete;
  ReadyEvent& operator=(const ReadyEvent&) = delete;
  const std::string& Name() const { return name_; }
  bool Wait(DWORD timeoutMs) const { return WaitForSingleObject(event_, timeoutMs) == 0; }

 private:
  std::string name_;
  HANDLE event_;
};

// When the console printed a text beginning with `prefix`, waited for up to `timeoutMs`.
std::optional<std::int64_t> WaitForPrint(const testing::ConsoleSim& sim, std::string_view prefix,
                                         DWORD timeoutMs);

// Log texts are cut here in failure messages: the console's copies hold all it printed.
inline constexpr std::size_t kDescribedTextBytes = 120;

// The real Boomcount.exe from the test's folder.
class Boomcount {
 public:
  Boomcount();
  Boomcount(const Boomcount&) = delete;
  Boomcount& operator=(const Boomcount&) = delete;

  // The main window of this run, once it exists (visible or not); nullptr when it did not come.
  HWND WaitForForm(bool visible = true, DWORD timeoutMs = 20000) const;
  // A box of this run captioned `caption`, once it is shown.
  HWND WaitForBox(const char* caption, DWORD timeoutMs) const;
  bool Running() const { return process_.Running(); }
  void End() { process_.End(); }

 private:
  bool IsOurs(HWND window) const;

  testing::ChildProcess process_;
};

// A window answers when a WM_NULL sent to it returns within a second.
bool Answers(HWND window);

// The text of a message box's message.
std::string BoxText(HWND box);

// Sends WM_NULL to the window every 100 ms from a thread of its own, for as long as it lives.
class AnswerWatch {
 public:
  explicit AnswerWatch(HWND window);
  ~AnswerWatch() { Stop(); }
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

  void Stop();
  int Probes() const { return probes_; }
  int Unanswered() const { return unanswered_; }
  std::int64_t SlowestMs() const { return slowest_; }

 private:
  HWND window_;
  std::atomic<bool> stop_{false};
  std::atomic<int> probes_{0};
  std::atomic<int> unanswered_{0};
  std::atomic<std::int64_t> slowest_{0};
  std::thread thread_;
};

// More than `minProbes` probes of the watch, and every one answered.
void ExpectAnswered(const AnswerWatch& watch, int minProbes);
// Watches the window until `atMs` and expects of the watch as above.
void ExpectAnsweringUntil(HWND window, std::int64_t atMs, int minProbes);

// Text as it comes back from a window that holds it: an ANSI text passes through the window's
// wide characters in the system's code page, both in the tool's fields and in the console.
std::string ThroughWindow(std::string_view text);

// A countdown's announcement: when it is due after the copy that carried the plant, and its
// command.
struct Expected {
  std::int64_t afterSeenMs;
  std::string command;
};

// The announcements of a dynamite at `place` up to `untilMs` after its arming, from `templates`.
std::vector<Expected> Countdown(const TemplateSet& templates, std::string_view place,
                                std::int64_t untilMs);

// Counted from the copy that carried the plant: the poll arms at its next read of the clipboard,
// a little before is timer jitter, and later is that read or the console being slow under Wine.
inline constexpr std::int64_t kEarlyMs = 150;
inline constexpr std::int64_t kLateMs = 1200;

// Every command executed after `seenMs` against `expected`: the same commands in the same order,
// each due after that copy within [-kEarlyMs, +kLateMs]. Empty when all is well, else why not.
std::string CheckExecs(const std::vector<testing::LogEvent>& execs, std::int64_t seenMs,
                       const std::vector<Expected>& expected);

// The templates the tests write to the settings file, so that a run on the defaults shows.
const TemplateSet& TestTemplates();

// Puts these bytes in the settings file, with nothing else beside it.
void ResetSettings(std::string_view fileBytes);

// The settings file's bytes for the test templates.
std::string TestSettingsBytes();

// The simulator prints a plant this long after it started, when Boomcount is up.
inline constexpr int kPlantAtMs = 5000;
inline constexpr char kPlantLine[] = "Planted at the Depot.";
inline constexpr char kPlace[] = "Depot.";

// One run of a dynamite: the settings file written, the simulator started with a script that
// prints kPlantLine at kPlantAtMs, then Boomcount. `beforeTool` runs between the two.
class PlantRun {
 public:
  explicit PlantRun(std::string_view settings, std::vector<std::string> simArgs = {},
                    const std::function<void()>& beforeTool = {});

  testing::ConsoleSim& Sim() { return *sim_; }
  Boomcount& Tool() { return *tool_; }
  // When the tool could first see the plant: the copy that carried it, the script's print or,
  // when the console's clear wiped that one unseen, a print of it again. None when no copy held
  // it.
  std::optional<std::int64_t> WaitForPlant() const;
  // The commands the console executed before `ms`, which must be the launch line alone.
  std::vector<std::string> ExecsBefore(std::int64_t ms) const;

 private:
  std::unique_ptr<testing::ConsoleSim> sim_;
  std::unique_ptr<Boomcount> tool_;
};

}  // namespace boom::faults
