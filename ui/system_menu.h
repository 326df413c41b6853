// The window's system menu holds one item of the tool's own: the player's switch between reading
// the console in place and through the clipboard, checked while the clipboard road is taken and
// unchecked at every start.
#pragma once

#include <windows.h>

namespace boom::ui {

// An id of the system menu keeps its low four bits clear: the system uses them in WM_SYSCOMMAND.
inline constexpr UINT kSysClipboardRoad = 0x0010;
inline constexpr char kClipboardRoadItem[] = "Read the console through the clipboard";

// Appends the item, unchecked, to `window`'s system menu.
void AddClipboardRoadItem(HWND window);
void CheckClipboardRoadItem(HWND window, bool checked);
// Whether WM_SYSCOMMAND's `command` is the item's.
bool IsClipboardRoadItem(WPARAM command);

}  // namespace boom::ui
