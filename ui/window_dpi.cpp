#include "ui/window_dpi.h"

namespace boom::ui {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// A function of user32 that an older Windows lacks: nullptr there.
template <typename Fn>
Fn User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleA("user32.dll");
  const FARPROC found = user32 == nullptr ? nullptr : GetProcAddress(user32, name);
  // Through void (*)(), the type the compilers take as any function's.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen == nullptr ? 0 : GetDeviceCaps(screen, LOGPIXELSY);
  if (screen != nullptr) {
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 ? dpi : kLayoutDpi;
}

int DpiOf(HWND window) {
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
      return static_cast<int>(dpi);
    }
  }
  return SystemDpi();
}

SIZE FrameSizeFor(Size client, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjustForDpi =
      User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, client.width, client.height};
  if (adjustForDpi == nullptr ||
      !adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    frame = {0, 0, client.width, client.height};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  return {frame.right - frame.left, frame.bottom - frame.top};
}

SIZE WindowSizeAt(HWND window, int dpi) {
  return FrameSizeFor(ScaledClientSize(dpi), static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
                      static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), dpi);
}

void PlaceWindow(HWND window, int dpi, const POINT* at) {
  const Size client = ScaledClientSize(dpi);
  const SIZE frame = WindowSizeAt(window, dpi);
  constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (at != nullptr) {
    SetWindowPos(window, nullptr, at->x, at->y, frame.cx, frame.cy, kFlags);
  } else {
    SetWindowPos(window, nullptr, 0, 0, frame.cx, frame.cy, kFlags | SWP_NOMOVE);
  }
  RECT area;
  GetClientRect(window, &area);
  const int lackX = client.width - (area.right - area.left);
  const int lackY = client.height - (area.bottom - area.top);
  if (lackX != 0 || lackY != 0) {
    SetWindowPos(window, nullptr, 0, 0, frame.cx + lackX, frame.cy + lackY, kFlags | SWP_NOMOVE);
  }
}

}  // namespace boom::ui
