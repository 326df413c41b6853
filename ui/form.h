// Form1, the program's one window: its procedure hands each thing that happens to the app
// (runtime/app.h), its controls (ui/controls.h) or the dialog keys (ui/dialog_keys.h), under the
// designer names of its handlers.
#pragma once

#include <windows.h>

namespace boom::ui {

// The window class, named after the form's class so that other programs can find the window.
inline constexpr char kForm1Class[] = "TForm1";

bool RegisterForm1Class(HINSTANCE instance);

// Creates the window, which runs FormCreate. nullptr when the window could not be made.
HWND CreateForm1(HINSTANCE instance);

}  // namespace boom::ui
