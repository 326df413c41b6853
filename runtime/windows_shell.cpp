#include "runtime/windows_shell.h"

#include "console/system_code_page.h"
#include "timers/monotonic_clock.h"
#include "tracker/phrases.h"

namespace boom::runtime {

WindowsShell::WindowsShell(HWND window, UINT readMessage, UINT sightMessage, UINT_PTR firstTimerId,
                           Boxes& boxes)
    : boxes_(boxes),
      runner_(window, firstTimerId),
      reader_(window, readMessage, BuildPhrases(ToSystemCodePage), Road::kInPlace, sightMessage) {}

Millis WindowsShell::Now() {
  return MonotonicMs();
}

}  // namespace boom::runtime
