// A window's text, asked of the window itself within a bound of bytes and of time: the one way
// the console's output and input line are read, the program reads its own fields, and the Windows
// tests read Boomcount's windows and the console's. GetWindowText answers for another process's
// control from what the system holds (often nothing), so the window is asked by WM_GETTEXT.
//
// Another thread's window is never asked WM_GETTEXTLENGTH: under Wine, SendMessageTimeoutA
// ignores its timeout for that message to another process's window and waits for as long as the
// window hangs. A text is read within a bound instead, and one that fills it is known to go on.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console_link.h"

namespace boom {

// Why a message to `window` failed, from the error the failed SendMessageTimeout or PostMessage
// left (cleared before the call, read at once after it): refused (ERROR_ACCESS_DENIED: User
// Interface Privilege Isolation keeps a program from a more privileged one's windows), gone (the
// window is no more, or its thread ended), or not answered in time.
Reply FailureOf(HWND window);

// The window's text in the system's code page (a Unicode window's text is converted by the
// system), at most `buffer.size() - 1` bytes, and how the window answered: it may not answer
// within `withinMs` (hung), be gone, or refuse. A window of the calling thread is called
// directly, at once.
TextReply AskWindowText(HWND window, std::span<char> buffer, UINT withinMs);
// The same text, none when the window did not answer it.
std::optional<BoundedText> ReadWindowText(HWND window, std::span<char> buffer, UINT withinMs);

// The whole text, whatever its length: read within bounds that grow until it fits, each read
// answered within `withinMs`; none when one was not.
std::optional<std::string> WindowText(HWND window, UINT withinMs);

// The text of one of this thread's own windows; empty for a window that is gone.
std::string WindowText(HWND window);

}  // namespace boom
