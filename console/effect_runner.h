// Carries out what the tracker decided, on the window's thread: commands go to the typing thread,
// the tracker's timers start and stop as WM_TIMERs of a window. The program's window owns one;
// tests make their own beside a window of theirs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "console/console_sender.h"
#include "timers/win_timer.h"
#include "tracker/effects.h"

namespace boom {

class EffectRunner {
 public:
  // The timers tick as WM_TIMER to `window`, with the ids `firstTimerId` (Dynamit1),
  // `firstTimerId` + 1 (Dynamit2) and `firstTimerId` + 2 (the send pacer's).
  EffectRunner(HWND window, UINT_PTR firstTimerId);

  void Carry(const Effects& effects);

  // On WM_TIMER with `id`: the tracker's timer whose tick is due now, when the id is one of the
  // runner's; none for a tick that is not due (woken early, or on its way when it stopped).
  std::optional<TimerId> Due(UINT_PTR id);
  bool Running(TimerId timer) const;
  // Commands the typing thread dropped because the console did not take them in time.
  int Dropped() const { return sender_.Dropped(); }

 private:
  ConsoleSender sender_;
  WinTimer dynamit1_;
  WinTimer dynamit2_;
  OneShotTimer pacer_;
};

}  // namespace boom
