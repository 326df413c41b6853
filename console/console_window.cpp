#include "console/console_window.h"

#include <string_view>

namespace boom {

namespace {

bool IsModernClientConsole(HWND window) {
  // The title of another process's top-level window is read from the system, not asked of the
  // window, so a hung game cannot hold this up.
  char title[256];
  const int length = GetWindowTextA(window, title, static_cast<int>(sizeof title));
  return length > 0 && length < static_cast<int>(sizeof title) - 1 &&
         std::string_view(title, static_cast<std::size_t>(length))
             .ends_with(kLegacyConsoleTitleEnd);
}

}  // namespace

HWND FindConsoleWindow() {
  if (const HWND original = FindWindowA(kConsoleClass, kConsoleTitle)) {
    return original;
  }
  for (HWND window = FindWindowExA(nullptr, nullptr, kLegacyConsoleClass, nullptr);
       window != nullptr; window = FindWindowExA(nullptr, window, kLegacyConsoleClass, nullptr)) {
    if (IsModernClientConsole(window)) {
      return window;
    }
  }
  return nullptr;
}

bool StampsItsPrints(HWND console) {
  char name[sizeof kLegacyConsoleClass + 1];
  const int length = GetClassNameA(console, name, static_cast<int>(sizeof name));
  return length > 0 && std::string_view(name, static_cast<std::size_t>(length)) ==
                           std::string_view(kLegacyConsoleClass);
}

HWND FindInputField(HWND console) {
  return FindWindowExA(console, nullptr, "Edit", nullptr);
}

HWND FindOutputField(HWND console) {
  return GetDlgItem(console, kConsoleOutputId);
}

void PostCopyAndClear(HWND console) {
  PostMessageA(console, WM_COMMAND, CopyCommandId, 0);
  PostMessageA(console, WM_COMMAND, ClearCommandId, 0);
}

std::optional<long> AskLineCount(HWND output) {
  DWORD_PTR lines = 0;
  if (!SendMessageTimeoutA(output, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                           kAskTimeoutMs, &lines)) {
    return std::nullopt;
  }
  return static_cast<long>(lines);
}

}  // namespace boom
