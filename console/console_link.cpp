#include "console/console_link.h"

#include <string>

namespace boom {
namespace {

// The command typed last, and into which field. The text is handed over at once but its Enter
// waits in the console's queue, and a console handles a sent text before its posted keys: a
// second command sent before that Enter ran would replace the first, which then never runs,
// and both Enters would run the second.
struct LastTyped {
  HWND field = nullptr;
  std::string command;
};
LastTyped lastTyped;

// True while `field` still holds `command`, its Enter not yet handled.
bool StillHolds(HWND field, const std::string& command, UINT timeoutMs) {
  // One character more than the command, so that a longer text does not read as equal. No
  // WM_GETTEXTLENGTH first: under Wine, SendMessageTimeoutA ignores its timeout for that message
  // and waits on a hung console for as long as it hangs, with every countdown stuck behind it.
  std::string text(command.size() + 2, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(field, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs, &copied)) {
    return false;
  }
  text.resize(copied);
  return text == command;
}

// Gives the console up to kEnterWaitMs to run the command typed last, so that two commands due
// at the same moment (both countdowns, or two defusals in one text) both run, in order.
void AwaitPreviousEnter(HWND field) {
  if (field != lastTyped.field || lastTyped.command.empty()) {
    return;
  }
  // A console on this very thread cannot run its Enter while we wait here.
  if (GetWindowThreadProcessId(field, nullptr) == GetCurrentThreadId()) {
    return;
  }
  const DWORD start = GetTickCount();
  while (StillHolds(field, lastTyped.command, kEnterWaitMs)) {
    if (GetTickCount() - start >= kEnterWaitMs) {
      return;
    }
    Sleep(1);
  }
}

}  // namespace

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
  AwaitPreviousEnter(field);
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
  if (PostMessageA(field, WM_KEYDOWN, VK_RETURN, 0)) {
    lastTyped = {field, command};
  }
}

}  // namespace boom
