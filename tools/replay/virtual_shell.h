// The shell's side of the tracker in virtual time: its three timers and the console it types
// into. The replay command, the tracker's tests and the fuzz targets drive the tracker through it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tracker/tracker.h"

namespace boom {

struct SentCommand {
  Millis at = 0;
  ConsoleCommand command;
};

struct VirtualShell {
  Tracker tracker;
  // When each timer (indexed by TimerId) is to wake the tracker; none while no wake is asked for.
  // A wake comes exactly when asked, as a shell's timer would at best.
  std::array<std::optional<Millis>, kTimerCount> due;
  std::vector<SentCommand> sent;

  // Carries out what the tracker asked for at `now`: typed commands are sent at once.
  void Carry(Millis now, const Effects& effects);

  std::optional<Millis>& DueOf(TimerId timer) { return due[static_cast<std::size_t>(timer)]; }
  bool Counting() const { return due[0] || due[1]; }
  // The earliest time a timer is due; none when all are stopped.
  std::optional<Millis> NextDue() const;
  // Wakes the tracker by the timers due at `now`, in the shell's order: the pacer (what waited
  // for the chat spacing), then Dynamit1, then Dynamit2. Each wake is taken before its handler
  // runs, so that what the handler asks for (the next tick, or none) stands.
  void RunTimersAt(Millis now);
  // Runs every timer due up to `until`, in time order.
  void RunUntil(Millis until);
};

}  // namespace boom
