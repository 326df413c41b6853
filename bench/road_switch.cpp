// bench-road-switch [--after MS] [--for MS]: finds Boomcount's window once it is shown (waiting
// up to --for MS, default 10000), waits --after MS more (default 0), and switches it to the
// clipboard road as the player does, by the system menu's item (WM_SYSCOMMAND). Prints when it
// switched, in milliseconds on the QueryPerformanceCounter clock that the console simulator's
// logs use: "switched_ms=MS", or "switched_ms=none" when no window was found.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/form.h"
#include "ui/system_menu.h"

namespace {

long long NowMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER ticks;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&ticks);
  return ticks.QuadPart * 1000 / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
  long long afterMs = 0;
  long long forMs = 10000;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 < argc && std::strcmp(argv[i], "--after") == 0) {
      afterMs = std::strtoll(argv[i + 1], nullptr, 10);
    } else if (i + 1 < argc && std::strcmp(argv[i], "--for") == 0) {
      forMs = std::strtoll(argv[i + 1], nullptr, 10);
    } else {
      std::fputs("usage: bench-road-switch [--after MS] [--for MS]\n", stderr);
      return 2;
    }
  }
  const long long endMs = NowMs() + forMs;
  // Shown: the window has made its reading thread, which has looked at the console once.
  HWND form = nullptr;
  while (NowMs() < endMs) {
    form = FindWindowA(boom::ui::kForm1Class, "Boomcount");
    if (form != nullptr && IsWindowVisible(form)) {
      break;
    }
    form = nullptr;
    Sleep(10);
  }
  if (form == nullptr) {
    std::puts("switched_ms=none");
    return 1;
  }
  if (afterMs > 0) {
    Sleep(static_cast<DWORD>(afterMs));
  }
  const long long atMs = NowMs();
  if (!PostMessageA(form, WM_SYSCOMMAND, boom::ui::kSysClipboardRoad, 0)) {
    std::puts("switched_ms=none");
    return 1;
  }
  std::printf("switched_ms=%lld\n", atMs);
  return 0;
}
