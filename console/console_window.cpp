#include "console/console_window.h"

#include <string_view>

#include "console/clipboard.h"
#include "console/window_text.h"
#include "timers/monotonic_clock.h"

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

// Whether the process's token is elevated; none when it may not be asked.
std::optional<bool> Elevated(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
    return std::nullopt;
  }
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const BOOL asked =
      GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  if (!asked) {
    return std::nullopt;
  }
  return elevation.TokenIsElevated != 0;
}

// A process's elevation is fixed at its start. One that cannot be asked (a system without
// elevation) is taken as not elevated, which leaves an elevated game out of reach.
bool ThisProcessElevated() {
  static const bool elevated = Elevated(GetCurrentProcess()).value_or(false);
  return elevated;
}

}  // namespace

std::optional<FoundConsole> FindConsole() {
  if (const HWND original = FindWindowA(kConsoleClass, kConsoleTitle)) {
    return FoundConsole{original, Client::kOriginal};
  }
  for (HWND window = FindWindowExA(nullptr, nullptr, kLegacyConsoleClass, nullptr);
       window != nullptr; window = FindWindowExA(nullptr, window, kLegacyConsoleClass, nullptr)) {
    if (IsModernClientConsole(window)) {
      return FoundConsole{window, Client::kModern};
    }
  }
  return std::nullopt;
}

HWND FindConsoleWindow() {
  const std::optional<FoundConsole> console = FindConsole();
  return console ? static_cast<HWND>(console->window) : nullptr;
}

HWND FindInputField(HWND console) {
  return FindWindowExA(console, nullptr, "Edit", nullptr);
}

HWND FindOutputField(HWND console) {
  return GetDlgItem(console, kConsoleOutputId);
}

Reply PostCopyAndClear(HWND console) {
  SetLastError(ERROR_SUCCESS);
  if (!PostMessageA(console, WM_COMMAND, CopyCommandId, 0) ||
      !PostMessageA(console, WM_COMMAND, ClearCommandId, 0)) {
    return FailureOf(console);
  }
  return Reply::kAnswered;
}

CountReply AskLineCount(HWND output, UINT withinMs) {
  DWORD_PTR lines = 0;
  SetLastError(ERROR_SUCCESS);
  if (!SendMessageTimeoutA(output, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
                           withinMs, &lines)) {
    return {FailureOf(output), 0};
  }
  return {Reply::kAnswered, static_cast<std::int64_t>(lines)};
}

Elevation ElevationOf(HWND console) {
  DWORD processId = 0;
  if (GetWindowThreadProcessId(console, &processId) == 0) {
    return Elevation::kUnknown;  // gone: the next look finds it so
  }
  // The limited right is granted for an elevated process of the same user, which the full
  // query right is not; another user's process refuses it, elevated or not.
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) {
    return Elevation::kUnknown;
  }
  const std::optional<bool> elevated = Elevated(process);
  CloseHandle(process);
  if (!elevated) {
    return Elevation::kUnknown;
  }
  return *elevated && !ThisProcessElevated() ? Elevation::kAbove : Elevation::kNotAbove;
}

std::int64_t WindowsConsole::Now() {
  return MonotonicMs();
}

void WindowsConsole::Pause(std::int64_t ms) {
  Sleep(static_cast<DWORD>(ms));
}

TextReply WindowsConsole::AskText(WindowRef field, std::span<char> buffer, unsigned withinMs) {
  return AskWindowText(Hwnd(field), buffer, withinMs);
}

Reply WindowsConsole::Type(WindowRef input, const std::string& command, unsigned withinMs) {
  const HWND field = Hwnd(input);
  DWORD_PTR result = 0;
  SetLastError(ERROR_SUCCESS);
  // SMTO_ERRORONEXIT gives up at once when the console's thread ends meanwhile.
  if (!SendMessageTimeoutA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()),
                           SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, withinMs, &result)) {
    // The console may still take the text once it wakes, but without Enter it never runs.
    return FailureOf(field);
  }
  SetLastError(ERROR_SUCCESS);
  if (!PostMessageA(field, WM_KEYDOWN, VK_RETURN, 0)) {
    return FailureOf(field);
  }
  return Reply::kAnswered;
}

std::uint32_t WindowsConsole::ClipboardSequence() {
  return GetClipboardSequenceNumber();
}

void WindowsConsole::ReadClipboard(
    const std::function<void(std::optional<std::string_view>)>& take) {
  ReadClipboardText(take);
}

}  // namespace boom
