// The program's runtime, apart from the window: the tracker, the settings and the shell that
// carries out what the tracker decides (the effect runner, with the typing thread and the
// tracker's wake-up timers, and the reading thread). The window turns each thing that happens into
// one call here, and draws; tests drive the app natively through a shell of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_sight.h"
#include "console/reading.h"
#include "settings/file_ops.h"
#include "settings/settings_store.h"
#include "tracker/effects.h"
#include "tracker/read_text.h"
#include "tracker/templates.h"
#include "tracker/tracker.h"

namespace boom::runtime {

// What the app drives of the system around it: on Windows the window's (runtime/windows_shell.h),
// natively a test's.
class AppShell {
 public:
  virtual ~AppShell() = default;
  // The monotonic clock every input is dated by.
  virtual Millis Now() = 0;
  // Carries out the tracker's effects, in order: commands to the typing thread, and the wakes
  // the tracker asks of the timers or takes back.
  virtual void Carry(const Effects& effects) = 0;
  // What the typing thread typed since the last call, each with when it was typed.
  virtual std::vector<TypedCommand> TakeTyped() = 0;
  // The road the reading thread takes the console's output by; what the console holds then is
  // history on it.
  virtual void UseRoad(Road road) = 0;
  // The file system the settings file is on, and the boxes the settings show.
  virtual FileOps& Files() = 0;
  virtual Boxes& SettingsBoxes() = 0;
  // A fine clock for the reading thread's grid and the countdown's wakes (timers/fine_clock.h),
  // or the system's own again.
  virtual void KeepClockFine(bool fine) = 0;
  // The window's timer `id` ticked: the tracker's timer whose wake it is, if it is one's and that
  // wake was asked for; or the status line's tick.
  virtual std::optional<TimerId> Woken(std::uintptr_t id) = 0;
  virtual bool IsStatusTick(std::uintptr_t id) const = 0;
  // The window's status line: the text it shows, and its tick every kStatusTickMs, started or
  // stopped (whether it runs now).
  virtual void ShowStatus(const std::string& text) = 0;
  virtual bool TickStatus(bool on) = 0;
};

// While the status line may change as time passes it is refreshed on a tick this often: a
// countdown's seconds are shown within a quarter of a second of turning. With no dynamite
// followed the line changes only by what the reading thread sees or reads, which starts the tick
// again: a window waiting for the game wakes for nothing.
inline constexpr Millis kStatusTickMs = 250;

class App {
 public:
  // The reading thread and the timers, which the shell holds, run from here on.
  explicit App(std::unique_ptr<AppShell> shell, SettingsPaths paths = {});
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Start-up, in this order: the settings directory, the start-up chat command and the launch
  // line, then the templates read from the settings file (or the file written with the defaults).
  // The templates for the fields to show; none when an error box was shown instead, and the
  // fields keep their defaults. The status line is shown first.
  std::optional<TemplateSet> StartUp();
  // The reading thread found these events in what the console printed: they count from when it
  // printed them. Or it took the console's text as history: what that left on its fuse waits for
  // the first stamped print after it.
  void ConsoleRead(ReadText read);
  // The reading thread sees the console so now. The clock is kept fine while there is a console
  // to read and type into, a hung one too, which may answer any moment.
  void ConsoleSeen(ConsoleSight sight);
  // The window's timer `id` ticked: a wake of the tracker's, or the status line's refresh.
  void OnTimer(std::uintptr_t id);
  // The wake `timer` was asked for came.
  void TimerDue(TimerId timer);
  // A template field's text changed: it counts for the next announcement, saved or not.
  void TemplateEdited(std::size_t index, std::string_view text);
  // The channel selector's item (-1 for text typed into it).
  void ChannelPicked(int itemIndex);
  // Save: the fields' texts written to the settings file, and a box that says so or why not.
  void Save(const TemplateSet& fields);
  // The player switched between reading the console in place and through the clipboard; whether
  // the clipboard road is taken now. Never stored: every start reads in place.
  bool SwitchRoad();

  const Tracker& State() const { return tracker_; }

 private:
  void Carry(const Effects& effects) { shell_->Carry(effects); }
  // The line shown again when its text (runtime/status_text.h) changed; its tick stops once the
  // line no longer changes as time passes alone.
  void RefreshStatusLine();
  // A read or a sight may change the line: its tick runs. Started again while it runs, the tick
  // would begin its period afresh, and reads a few times a second would hold a countdown's
  // seconds back.
  void StatusMayChange();
  // Tells the tracker what the typing thread typed, before anything it may have brought back.
  void TakeTyped();

  std::unique_ptr<AppShell> shell_;
  // The decisions, made on the window's thread alone.
  Tracker tracker_;
  SettingsPaths paths_;
  bool throughTheClipboard_ = false;
  ConsoleSight sight_;
  bool clockFine_ = false;
  // What the status line shows, and whether its tick runs.
  std::string status_;
  bool statusTicking_ = false;
};

}  // namespace boom::runtime
