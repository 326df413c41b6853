#include "ui/window_text.h"

namespace boom::ui {

std::optional<std::string> WindowText(HWND window, UINT withinMs) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, withinMs, &length)) {
    return std::nullopt;
  }
  std::string text(length + 1, '\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_NORMAL, withinMs, &got)) {
    return std::nullopt;
  }
  text.resize(got);
  return text;
}

std::string WindowText(HWND window) {
  // The timeout never comes into play: the window procedure is called as a subroutine.
  return WindowText(window, 0).value_or(std::string());
}

}  // namespace boom::ui
