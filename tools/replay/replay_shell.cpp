/*
 * Serves as the app's window and disk in virtual time. What the app asks for is recorded at the
 * shell's instant, and a due timer is handed back to it as a window timer id. A due time stands
 * until Woken takes it.
 */
#include "tools/replay/replay_shell.h"

#include <variant>

#include "settings/template_file.h"

namespace boom::replay {

ReplayShell::ReplayShell(const TemplateSet& templates) {
  files_.files[SettingsPaths{}.File] = FormatTemplateFile(templates);
}

void ReplayShell::Carry(const Effects& asked) {
  // Each command is noted twice: in effects.sent for the replay's result, and in typed_ until the
  // app collects it with TakeTyped.
  effects.Record(now, asked);
  for (const Effect& effect : asked) {
    if (const auto* type = std::get_if<TypeCommand>(&effect)) {
      typed_.push_back({type->command, now});
    }
  }
}

std::optional<TimerId> ReplayShell::Woken(std::uintptr_t id) {
  const std::optional<TimerId> timer = TimerOfWindowId(kFirstTimerId, id);
  if (!timer || !effects.DueOf(*timer)) {
    return std::nullopt;
  }
  // Taken before the app's handler runs, so that what it asks for (the next tick, or none)
  // stands.
  effects.DueOf(*timer).reset();
  return timer;
}

void WakeDue(runtime::App& app, ReplayShell& shell) {
  for (const TimerId timer : kWakeOrder) {
    // Compared anew for each timer, so one that an earlier handler stopped or moved is not woken
    // here.
    if (shell.effects.DueOf(timer) == shell.now) {
      app.OnTimer(ReplayShell::WindowIdOf(timer));
    }
  }
}

FileFailure ReplayShell::MemoryFiles::ReadAll(const std::string& path, std::string& text) {
  text = files.at(path);
  return std::nullopt;
}

FileFailure ReplayShell::MemoryFiles::WriteFlushed(const std::string& path, std::string_view text) {
  files[path] = text;
  return std::nullopt;
}

FileFailure ReplayShell::MemoryFiles::Replace(const std::string& from, const std::string& to) {
  files[to] = files.at(from);
  files.erase(from);
  return std::nullopt;
}

}  // namespace boom::replay
