#include "console/console_link.h"

namespace boom {

HWND FindConsoleWindow() {
  return FindWindowA(kConsoleClass, kConsoleTitle);
}

void SendToConsole(const ConsoleCommand& command) {
  // A missing console or input field is the normal state while the game is not running: the
  // command is lost without notice.
  const HWND console = FindConsoleWindow();
  if (!console) {
    return;
  }
  const HWND field = FindWindowExA(console, nullptr, "Edit", nullptr);
  if (!field) {
    return;
  }
  // Bounded so that a hung game cannot freeze the countdowns. SMTO_BLOCK keeps this handler
  // from being re-entered by messages sent to us while we wait; SMTO_ERRORONEXIT gives up at
  // once when the console's thread ends meanwhile.
  DWORD_PTR result = 0;
  const LRESULT taken = SendMessageTimeoutA(
      field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()),
      SMTO_ABORTIFHUNG | SMTO_BLOCK | SMTO_ERRORONEXIT, kSendTimeoutMs, &result);
  if (taken == 0) {
    // The console may still take the text once it wakes, but without Enter it never runs.
    return;
  }
  PostMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
}

}  // namespace boom
