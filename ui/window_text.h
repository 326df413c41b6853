// A window's text, asked of the window itself: the one way the program reads its own controls and
// the Windows tests read Boomcount's and the console's.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace boom::ui {

// The text by WM_GETTEXTLENGTH and WM_GETTEXT, which reach a control of another process too
// (GetWindowText answers for one from what the system holds, often nothing); none when the window
// did not answer within `withinMs`. A window of the calling thread is asked directly, at once.
std::optional<std::string> WindowText(HWND window, UINT withinMs);

// The text of one of this thread's own windows; empty for a window that is gone.
std::string WindowText(HWND window);

}  // namespace boom::ui
