// Boomcount: announces planted dynamite's countdown in the game's team chat.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "ui/dialog_keys.h"
#include "ui/form.h"
#include "ui/layout.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  const std::string title(boom::ui::kForm1.caption);
  if (!boom::ui::RegisterForm1Class(instance)) {
    MessageBoxA(nullptr, "The window class could not be registered.", title.c_str(), MB_ICONERROR);
    return 1;
  }
  const HWND form = boom::ui::CreateForm1(instance);
  if (form == nullptr) {
    MessageBoxA(nullptr, "The main window could not be created.", title.c_str(), MB_ICONERROR);
    return 1;
  }
  ShowWindow(form, show);
  UpdateWindow(form);
  return boom::ui::RunMessageLoop(form);
}
