#include "runtime/windows_shell.h"

#include <memory>
#include <utility>

#include "console/system_code_page.h"
#include "timers/monotonic_clock.h"
#include "tracker/phrases.h"

namespace boom::runtime {
namespace {

// The tracker's timers are the window's WM_TIMERs from this id on (timers/timer_ids.h), and the
// status line's tick follows them.
constexpr UINT_PTR kFirstTimerId = 1;
constexpr UINT_PTR kStatusTickId = kFirstTimerId + kTimerCount;

}  // namespace

WindowsShell::WindowsShell(HWND window, Boxes& boxes, StatusLine statusLine)
    : window_(window),
      boxes_(boxes),
      statusLine_(std::move(statusLine)),
      runner_(window, kFirstTimerId),
      reader_(std::in_place, window, kMsgConsoleRead, BuildPhrases(ToSystemCodePage),
              Road::kInPlace, kMsgConsoleSight) {}

WindowsShell::~WindowsShell() {
  KillTimer(window_, kStatusTickId);
  reader_.reset();
  MSG pending;
  while (PeekMessageA(&pending, window_, kMsgConsoleRead, kMsgConsoleRead, PM_REMOVE)) {
    ConsoleReader::Received(pending.lParam);
  }
}

ReadText WindowsShell::ReadPosted(LPARAM posted) {
  return std::move(*ConsoleReader::Received(posted));
}

ConsoleSight WindowsShell::SightPosted(WPARAM posted) {
  return UnpackedSight(posted);
}

Millis WindowsShell::Now() {
  return MonotonicMs();
}

bool WindowsShell::IsStatusTick(std::uintptr_t id) const {
  return id == kStatusTickId;
}

bool WindowsShell::TickStatus(bool on) {
  if (!on) {
    KillTimer(window_, kStatusTickId);
    return false;
  }
  return SetTimer(window_, kStatusTickId, static_cast<UINT>(kStatusTickMs), nullptr) != 0;
}

}  // namespace boom::runtime
