// The app's shell in the replay, so that the replay runs the program's own App: its clock is the
// replay's instant, what the tracker asks for is recorded (typed commands with their time, the
// wakes asked of the timers), and the settings file is in memory, holding the templates the run
// plays, so that the start-up reads them as the program reads its file. The replay has no
// window: the status line and the fine clock are not played, and a scenario reads by one road
// throughout.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/app.h"
#include "settings/file_ops.h"
#include "settings/settings_store.h"
#include "timers/timer_ids.h"
#include "tools/replay/virtual_shell.h"
#include "tracker/templates.h"

namespace boom::replay {

class ReplayShell final : public runtime::AppShell {
 public:
  // The settings file at the program's own place holds `templates`.
  explicit ReplayShell(const TemplateSet& templates);

  // The window timer id the app is woken by for `timer`, as the program's window numbers them.
  static std::uintptr_t WindowIdOf(TimerId timer) { return WindowTimerId(kFirstTimerId, timer); }

  Millis Now() override { return now; }
  // Each command is typed at once, and the typing thread says so at the app's next call for it.
  void Carry(const Effects& asked) override;
  std::vector<TypedCommand> TakeTyped() override { return std::exchange(typed_, {}); }
  void UseRoad(Road) override {}
  FileOps& Files() override { return files_; }
  Boxes& SettingsBoxes() override { return boxes_; }
  void KeepClockFine(bool) override {}
  std::optional<TimerId> Woken(std::uintptr_t id) override;
  bool IsStatusTick(std::uintptr_t id) const override { return id == kStatusTickId; }
  void ShowStatus(const std::string&) override {}
  // No tick is started: nothing in the replay reads the status line.
  bool TickStatus(bool) override { return false; }

  // The replay's instant, set by the replay before each input.
  Millis now = 0;
  VirtualEffects effects;

 private:
  static constexpr std::uintptr_t kFirstTimerId = 1;
  static constexpr std::uintptr_t kStatusTickId = kFirstTimerId + kTimerCount;

  // Files in memory; nothing fails.
  class MemoryFiles final : public FileOps {
   public:
    bool Exists(const std::string& path) override { return files.contains(path); }
    FileFailure ReadAll(const std::string& path, std::string& text) override;
    FileFailure WriteFlushed(const std::string& path, std::string_view text) override;
    FileFailure Replace(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override { files.erase(path); }
    void MakeDirectory(const std::string&) override {}

    std::map<std::string, std::string> files;
  };

  // The settings show no box here: the files in memory never fail, and nothing saves.
  class NoBoxes final : public Boxes {
   public:
    void ShowError(std::string_view) override {}
    void ShowSaved() override {}
  };

  // Typed since the app last asked.
  std::vector<TypedCommand> typed_;
  MemoryFiles files_;
  NoBoxes boxes_;
};

// The timers due at the shell's instant wake the app, in kWakeOrder, each by its window timer as
// the window hands a WM_TIMER on.
void WakeDue(runtime::App& app, ReplayShell& shell);

}  // namespace boom::replay
