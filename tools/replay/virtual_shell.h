// The shell's side of the tracker in virtual time: its three timers and the console it types
// into. The replay's app shell records what the app carries out through it; the tracker's tests and
// the fuzz targets drive the tracker itself through the VirtualShell.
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

// What the tracker's effects did: the commands typed, each at once, and the wakes asked of the
// timers.
struct VirtualEffects {
  // When each timer (indexed by TimerId) is to wake the tracker; none while no wake is asked for.
  // A wake comes exactly when asked, as a shell's timer would at best.
  std::array<std::optional<Millis>, kTimerCount> due;
  std::vector<SentCommand> sent;

  // Carries out what the tracker asked for at `now`: typed commands are sent at once.
  void Record(Millis now, const Effects& effects);

  std::optional<Millis>& DueOf(TimerId timer) { return due[static_cast<std::size_t>(timer)]; }
  bool Counting() const { return due[0] || due[1]; }
  // The earliest time a timer is due; none when all are stopped.
  std::optional<Millis> NextDue() const;
};

// The order in which the timers due at one instant wake the tracker, as the shell takes them: the
// pacer (what waited for the chat spacing), then Dynamit1, then Dynamit2.
inline constexpr std::array<TimerId, kTimerCount> kWakeOrder = {TimerId::kPacer, TimerId::kDynamit1,
                                                                TimerId::kDynamit2};

struct VirtualShell : VirtualEffects {
  Tracker tracker;

  // Records the effects, and tells the tracker of each command typed, as the typing thread would.
  void Carry(Millis now, const Effects& effects);

  // Wakes the tracker by the timers due at `now`, in kWakeOrder. Each wake is taken before its
  // handler runs, so that what the handler asks for (the next tick, or none) stands.
  void RunTimersAt(Millis now);
  // Runs every timer due up to `until`, in time order.
  void RunUntil(Millis until);
};

}  // namespace boom
