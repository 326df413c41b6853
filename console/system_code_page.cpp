#include "console/system_code_page.h"

#include <climits>

namespace boom {

namespace {

std::optional<std::wstring> WideOf(UINT codePage, DWORD flags, std::string_view text) {
  if (text.empty()) {
    return std::wstring();
  }
  if (text.size() > INT_MAX) {
    return std::nullopt;
  }
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0) {
    return std::nullopt;
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length) != length) {
    return std::nullopt;
  }
  return wide;
}

}  // namespace

std::optional<std::string> ToCodePage(UINT codePage, std::string_view utf8) {
  const std::optional<std::wstring> wide = WideOf(CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
  if (!wide) {
    return std::nullopt;
  }
  if (codePage == CP_UTF8) {
    // A system whose ANSI code page is UTF-8 reads the console's text as UTF-8: nothing to do,
    // and WideCharToMultiByte takes no default character for it.
    return std::string(utf8);
  }
  if (wide->empty()) {
    return std::string();
  }
  const int wideLength = static_cast<int>(wide->size());
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide->data(), wideLength,
                                         nullptr, 0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) {
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide->data(), wideLength, text.data(),
                          length, nullptr, &usedDefault) != length ||
      usedDefault) {
    return std::nullopt;
  }
  // WC_NO_BEST_FIT_CHARS does not catch every substitute (a code page that composes or splits
  // accents): only a text that reads back as it was is the same text.
  if (WideOf(codePage, MB_ERR_INVALID_CHARS, text) != wide) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> ToSystemCodePage(std::string_view utf8) {
  return ToCodePage(GetACP(), utf8);
}

}  // namespace boom
