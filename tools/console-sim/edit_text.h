// The console's controls' text in either flavour's form. The modern client's windows are
// Unicode, and every call to them goes through the W functions; the original's are ANSI. The
// engine's text is UTF-8 in the modern client; our log's, and the text other programs read, is in
// the system's ANSI code page. `unicode` says which form the control has.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace boom::sim {

std::wstring Widen(std::string_view bytes, UINT codePage = CP_ACP);
std::string Narrow(std::wstring_view wide, UINT codePage = CP_ACP);

LRESULT SendTo(HWND hwnd, bool unicode, UINT msg, WPARAM wParam, LPARAM lParam);

// Characters as the control counts them: UTF-16 units in a Unicode edit.
std::size_t TextLength(HWND edit, bool unicode);

std::wstring WideText(HWND hwnd);
// In the system's ANSI code page, as another program reads it.
std::string WindowText(HWND hwnd, bool unicode);
void SetText(HWND hwnd, bool unicode, std::string_view ansi);

void SelectAll(HWND edit, bool unicode);
void SelectEnd(HWND edit, bool unicode);
// The text, in the control's own form, in place of the selection.
void ReplaceSelection(HWND edit, const std::wstring& wide);
void ReplaceSelection(HWND edit, const std::string& ansi);
void AppendAnsi(HWND edit, bool unicode, std::string_view ansi);

// Text in a message's buffer, `length` characters of the control's own form, in the system's
// ANSI code page.
std::string BufferText(bool unicode, LPARAM buffer, LRESULT length);
// The text a WM_SETTEXT carries, in the system's ANSI code page.
std::string SetTextOf(bool unicode, LPARAM text);

}  // namespace boom::sim
