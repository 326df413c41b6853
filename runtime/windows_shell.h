// The app's shell on Windows, made with the window: the monotonic clock, the effect runner (the
// typing thread and the tracker's wake-up timers on the window), the reading thread, which posts
// what it found and what it sees to the window, the Windows file system, the window's boxes and
// the process's fine clock.
#pragma once

#include <windows.h>

#include <optional>

#include "console/console_reader.h"
#include "runtime/app.h"
#include "runtime/effect_runner.h"
#include "settings/win32_file_ops.h"
#include "timers/fine_clock.h"

namespace boom::runtime {

class WindowsShell final : public AppShell {
 public:
  // The reading thread posts to `window` as `readMessage` and `sightMessage` (see ConsoleReader),
  // and the timers wake it from `firstTimerId` on. What the console holds from now on is history.
  WindowsShell(HWND window, UINT readMessage, UINT sightMessage, UINT_PTR firstTimerId,
               Boxes& boxes);

  Millis Now() override;
  void Carry(const Effects& effects) override { runner_.Carry(effects); }
  std::vector<TypedCommand> TakeTyped() override { return runner_.TakeTyped(); }
  void UseRoad(Road road) override { reader_.UseRoad(road); }
  FileOps& Files() override { return files_; }
  Boxes& SettingsBoxes() override { return boxes_; }
  void KeepClockFine(bool fine) override { clock_.Hold(fine); }

  // On WM_TIMER with `id`: the tracker's timer whose wake it is, if any.
  std::optional<TimerId> Woken(UINT_PTR id) { return runner_.Woken(id); }

 private:
  Boxes& boxes_;
  Win32FileOps files_;
  // Given back at exit, after the threads have ended.
  FineClock clock_;
  // Ended in the order opposite to this: the reading thread first, then the typing thread and
  // the timers, so that nothing reaches a window that is gone. Both threads wait on other
  // programs, so that the window's thread never does.
  EffectRunner runner_;
  ConsoleReader reader_;
};

}  // namespace boom::runtime
