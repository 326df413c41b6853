// A window's DPI, the frame around a client area at a DPI and the window placed for one, on every
// Windows the tool runs on.
// The pinned headers are Windows 7's; what came later is found at run time and declared here.
#pragma once

#include <windows.h>

#include "ui/dpi.h"

namespace boom::ui {

// Asks a per-monitor (v2) aware window its size at a new DPI before WM_DPICHANGED, so that the
// rectangle WM_DPICHANGED suggests has it (Windows 10 1703 and later).
inline constexpr UINT kWmGetDpiScaledSize = 0x02E4;

// The system's DPI, the primary screen's when the session began: the screen's LOGPIXELSY.
int SystemDpi();

// The DPI of the screen `window` is shown on: GetDpiForWindow (Windows 10 1607 and later), else
// the system's.
int DpiOf(HWND window);

// The size of a window of `style` and `exStyle` whose client area is `client` at `dpi`, its frame
// measured for that DPI where Windows can (AdjustWindowRectExForDpi, Windows 10 1607 and later),
// else in the system's metrics.
SIZE FrameSizeFor(Size client, DWORD style, DWORD exStyle, int dpi);

// The size of `window` with the layout's client area at `dpi` (ScaledClientSize), in a frame of
// its own styles at that DPI.
SIZE WindowSizeAt(HWND window, int dpi);

// Puts `window`'s top-left corner at `at` (nullptr: where it is) and gives it the layout's client
// area at `dpi`. Where the window's frame turns out another than FrameSizeFor measured (Windows
// before 10 1607, or Wine, whose frames keep the system's DPI), the window is sized again by what
// its client area lacks.
void PlaceWindow(HWND window, int dpi, const POINT* at);

}  // namespace boom::ui
