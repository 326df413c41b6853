#include "console/window_text.h"

#include <algorithm>

namespace boom {

namespace {

// Most windows' texts fit the first read; a console's output takes a few.
constexpr std::size_t kFirstBound = 4096;

bool OfThisThread(HWND window) {
  return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

}  // namespace

Reply FailureOf(HWND window) {
  const DWORD error = GetLastError();
  // SMTO_ERRORONEXIT gives up when the window's thread ends, which leaves no error of its own;
  // and Wine refuses a message to a window while its thread destroys it, which is gone then.
  if (error == ERROR_INVALID_WINDOW_HANDLE || !IsWindow(window)) {
    return Reply::kGone;
  }
  if (error == ERROR_ACCESS_DENIED) {
    return Reply::kRefused;
  }
  return Reply::kTimedOut;
}

TextReply AskWindowText(HWND window, std::span<char> buffer, UINT withinMs) {
  if (buffer.empty()) {
    return {Reply::kAnswered, BoundedText{{}, false}};  // no room: whatever it holds goes on
  }
  DWORD_PTR copied = 0;
  SetLastError(ERROR_SUCCESS);
  if (!SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(),
                           reinterpret_cast<LPARAM>(buffer.data()),
                           SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, withinMs, &copied)) {
    return {FailureOf(window), {}};
  }
  const std::size_t length = std::min<std::size_t>(copied, buffer.size() - 1);
  return {Reply::kAnswered,
          BoundedText{std::string_view(buffer.data(), length), length + 1 < buffer.size()}};
}

std::optional<BoundedText> ReadWindowText(HWND window, std::span<char> buffer, UINT withinMs) {
  const TextReply asked = AskWindowText(window, buffer, withinMs);
  if (asked.reply != Reply::kAnswered) {
    return std::nullopt;
  }
  return asked.read;
}

std::optional<std::string> WindowText(HWND window, UINT withinMs) {
  // A window of this thread is called directly and cannot hang, so its length sizes the one read
  // (room for the NUL and one byte more, which shows the text whole).
  std::size_t bound = OfThisThread(window)
                          ? static_cast<std::size_t>(GetWindowTextLengthA(window)) + 2
                          : kFirstBound;
  std::string text;
  for (;;) {
    text.resize(bound);
    const std::optional<BoundedText> read = ReadWindowText(window, text, withinMs);
    if (!read) {
      return std::nullopt;
    }
    if (read->whole) {
      text.resize(read->text.size());
      return text;
    }
    bound *= 2;
  }
}

std::string WindowText(HWND window) {
  // The timeout never comes into play: the window procedure is called as a subroutine.
  return WindowText(window, 0).value_or(std::string());
}

}  // namespace boom
