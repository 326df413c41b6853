#include "tests/support/clipboard.h"

#include <windows.h>

#include <cstring>

#include "tests/support/pump.h"
#include "tests/support/tolerances.h"

namespace boom::testing {
namespace {

// Opened without an owner window, which Wine accepts for SetClipboardData.
bool OpenClipboardSoon() {
  return PumpUntil([] { return OpenClipboard(nullptr) != 0; }, kReplyWithinMs);
}

}  // namespace

bool SetClipboardText(std::string_view text) {
  if (!OpenClipboardSoon()) {
    return false;
  }
  EmptyClipboard();
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool ok = false;
  if (block != nullptr) {
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
    GlobalUnlock(block);
    ok = SetClipboardData(CF_TEXT, block) != nullptr;
    if (!ok) {
      GlobalFree(block);
    }
  }
  CloseClipboard();
  return ok;
}

bool EmptyClipboardNow() {
  if (!OpenClipboardSoon()) {
    return false;
  }
  const bool ok = EmptyClipboard() != 0;
  CloseClipboard();
  return ok;
}

std::optional<std::string> ClipboardText() {
  if (!OpenClipboardSoon()) {
    return std::nullopt;
  }
  std::optional<std::string> text;
  if (const HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace boom::testing
