// The poll-cost baseline: a window program whose only work is a 100 ms timer that does nothing.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.lpszClassName = "BoomBenchIdleTimer";
  if (!RegisterClassA(&wc)) {
    return 1;
  }
  const HWND window = CreateWindowA(wc.lpszClassName, "idle timer", WS_OVERLAPPED, 0, 0, 100, 100,
                                    HWND_MESSAGE, nullptr, instance, nullptr);
  if (window == nullptr || SetTimer(window, 1, 100, nullptr) == 0) {
    return 1;
  }
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    DispatchMessageA(&message);
  }
  return 0;
}
