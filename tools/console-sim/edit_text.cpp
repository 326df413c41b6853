#include "tools/console-sim/edit_text.h"

namespace boom::sim {

std::wstring Widen(std::string_view bytes, UINT codePage) {
  if (bytes.empty()) {
    return {};
  }
  const int size = static_cast<int>(bytes.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(codePage, 0, wide.data(), size,
                                                                 nullptr, 0, nullptr, nullptr)),
                    '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), static_cast<int>(bytes.size()),
                      nullptr, nullptr);
  return bytes;
}

LRESULT SendTo(HWND hwnd, bool unicode, UINT msg, WPARAM wParam, LPARAM lParam) {
  return unicode ? SendMessageW(hwnd, msg, wParam, lParam)
                 : SendMessageA(hwnd, msg, wParam, lParam);
}

std::size_t TextLength(HWND edit, bool unicode) {
  return static_cast<std::size_t>(unicode ? GetWindowTextLengthW(edit)
                                          : GetWindowTextLengthA(edit));
}

std::wstring WideText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string WindowText(HWND hwnd, bool unicode) {
  if (unicode) {
    return Narrow(WideText(hwnd));
  }
  std::string text(TextLength(hwnd, false) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetText(HWND hwnd, bool unicode, std::string_view ansi) {
  if (unicode) {
    SetWindowTextW(hwnd, Widen(ansi).c_str());
  } else {
    SetWindowTextA(hwnd, std::string(ansi).c_str());
  }
}

void SelectAll(HWND edit, bool unicode) {
  SendTo(edit, unicode, EM_SETSEL, 0, -1);
}

void SelectEnd(HWND edit, bool unicode) {
  const auto end = static_cast<WPARAM>(TextLength(edit, unicode));
  SendTo(edit, unicode, EM_SETSEL, end, static_cast<LPARAM>(end));
}

void ReplaceSelection(HWND edit, const std::wstring& wide) {
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void ReplaceSelection(HWND edit, const std::string& ansi) {
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ansi.c_str()));
}

void AppendAnsi(HWND edit, bool unicode, std::string_view ansi) {
  SelectEnd(edit, unicode);
  if (unicode) {
    ReplaceSelection(edit, Widen(ansi));
  } else {
    ReplaceSelection(edit, std::string(ansi));
  }
}

std::string BufferText(bool unicode, LPARAM buffer, LRESULT length) {
  if (buffer == 0 || length <= 0) {
    return {};
  }
  const auto size = static_cast<std::size_t>(length);
  if (unicode) {
    return Narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(buffer), size));
  }
  return std::string(reinterpret_cast<const char*>(buffer), size);
}

std::string SetTextOf(bool unicode, LPARAM text) {
  if (text == 0) {
    return {};
  }
  if (unicode) {
    return Narrow(reinterpret_cast<const wchar_t*>(text));
  }
  return reinterpret_cast<const char*>(text);
}

}  // namespace boom::sim
