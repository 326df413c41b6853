// Carries out what the tracker decided, on the window's thread: commands go to the typing thread,
// the tracker's timers wake it as WM_TIMERs of a window. The program's window owns one; tests make
// their own beside a window of theirs.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <vector>

#include "console/console_sender.h"
#include "timers/win_timer.h"
#include "tracker/effects.h"

namespace boom::runtime {

class EffectRunner {
 public:
  // The timers wake `window` by WM_TIMER, timer t with WindowTimerId(firstTimerId, t).
  EffectRunner(HWND window, UINT_PTR firstTimerId);

  void Carry(const Effects& effects);

  // On WM_TIMER with `id`: the tracker's timer whose wake this is, when the id is one of the
  // runner's and the wake was asked for; none for one that was on its way when its timer stopped.
  std::optional<TimerId> Woken(UINT_PTR id);
  // Whether `timer` has a wake asked for.
  bool Pending(TimerId timer) const { return TimerOf(timer).Pending(); }
  // What the typing thread typed since the last call, and when.
  std::vector<TypedCommand> TakeTyped() { return sender_.TakeTyped(); }

 private:
  WakeTimer& TimerOf(TimerId timer) { return timers_[static_cast<std::size_t>(timer)]; }
  const WakeTimer& TimerOf(TimerId timer) const { return timers_[static_cast<std::size_t>(timer)]; }

  ConsoleSender sender_;
  const UINT_PTR firstTimerId_;
  // By TimerId.
  std::array<WakeTimer, kTimerCount> timers_;
};

}  // namespace boom::runtime
