#include "ui/system_menu.h"

namespace boom::ui {

void AddClipboardRoadItem(HWND window) {
  const HMENU menu = GetSystemMenu(window, FALSE);
  if (menu == nullptr) {
    return;  // the default road needs no menu
  }
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | MF_UNCHECKED, kSysClipboardRoad, kClipboardRoadItem);
}

void CheckClipboardRoadItem(HWND window, bool checked) {
  CheckMenuItem(GetSystemMenu(window, FALSE), kSysClipboardRoad,
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool IsClipboardRoadItem(WPARAM command) {
  return (command & 0xFFF0) == kSysClipboardRoad;
}

}  // namespace boom::ui
