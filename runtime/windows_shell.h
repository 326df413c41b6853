// The app's shell on Windows, made with the window: the monotonic clock, the effect runner (the
// typing thread and the tracker's wake-up timers on the window), the reading thread, which posts
// what it found and what it sees to the window, the status line's tick, the Windows file system,
// the window's boxes and the process's fine clock. Every timer of the window is the shell's.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "console/console_reader.h"
#include "runtime/app.h"
#include "runtime/effect_runner.h"
#include "settings/win32_file_ops.h"
#include "timers/fine_clock.h"

namespace boom::runtime {

// What the reading thread posts to the window, which hands each back to the shell to unpack:
// a read, with a ReadText* in lParam (ReadPosted), and a sight of the console, in wParam
// (SightPosted).
inline constexpr UINT kMsgConsoleRead = WM_APP + 1;
inline constexpr UINT kMsgConsoleSight = WM_APP + 2;

class WindowsShell final : public AppShell {
 public:
  // Sets the text of the window's status line.
  using StatusLine = std::function<void(const std::string& text)>;

  // The reading thread posts to `window`, and the timers wake it. What the console holds from
  // now on is history.
  WindowsShell(HWND window, Boxes& boxes, StatusLine statusLine);
  // The reading thread ends first, then what it posted and the window did not take is freed:
  // nothing reaches a window that is gone. The typing thread and the timers end after it.
  ~WindowsShell() override;
  WindowsShell(const WindowsShell&) = delete;
  WindowsShell& operator=(const WindowsShell&) = delete;

  // A post's parameter, taken by the window: the read it owns from now on, or the sight.
  static ReadText ReadPosted(LPARAM posted);
  static ConsoleSight SightPosted(WPARAM posted);

  Millis Now() override;
  void Carry(const Effects& effects) override { runner_.Carry(effects); }
  std::vector<TypedCommand> TakeTyped() override { return runner_.TakeTyped(); }
  void UseRoad(Road road) override { reader_->UseRoad(road); }
  FileOps& Files() override { return files_; }
  Boxes& SettingsBoxes() override { return boxes_; }
  void KeepClockFine(bool fine) override { clock_.Hold(fine); }
  std::optional<TimerId> Woken(std::uintptr_t id) override { return runner_.Woken(id); }
  bool IsStatusTick(std::uintptr_t id) const override;
  void ShowStatus(const std::string& text) override { statusLine_(text); }
  bool TickStatus(bool on) override;

 private:
  const HWND window_;
  Boxes& boxes_;
  const StatusLine statusLine_;
  Win32FileOps files_;
  // Given back at exit, after the threads have ended.
  FineClock clock_;
  // Both threads wait on other programs, so that the window's thread never does.
  EffectRunner runner_;
  std::optional<ConsoleReader> reader_;
};

}  // namespace boom::runtime
