// bench-clip-fill BYTES HOLD_MS: puts BYTES of console text (CR LF lines) on the clipboard and
// stays for HOLD_MS, answering messages, so that the clipboard's owner lives through a run. Then
// prints whether the clipboard was left alone meanwhile: "sequence_same=0|1 text_same=0|1" (its
// sequence number as it was after the text was put there, and the text byte for byte).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The clipboard's CF_TEXT is `text`, byte for byte.
bool ClipboardHolds(const std::string& text) {
  if (!OpenClipboard(nullptr)) {
    return false;
  }
  bool same = false;
  if (const HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const auto* data = static_cast<const char*>(GlobalLock(block))) {
      const std::size_t size = GlobalSize(block);
      same = size > text.size() && std::string_view(data, text.size()) == text &&
             data[text.size()] == '\0';
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    return 2;
  }
  const std::size_t bytes = std::strtoul(argv[1], nullptr, 10);
  const DWORD holdMs = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  std::string text;
  text.reserve(bytes + 64);
  const char* const lines[] = {"^7Player^3One^7: ^2go go go\r\n",
                               "Server: Allies have 2 minutes left.\r\n",
                               "^1Axis^7 captured the forward bunker!\r\n", "say: nice shot\r\n"};
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += lines[i % 4];
  }
  text.resize(bytes);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes + 1);
  if (block == nullptr) {
    return 1;
  }
  char* const data = static_cast<char*>(GlobalLock(block));
  std::memcpy(data, text.c_str(), bytes + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) {
    return 1;
  }
  EmptyClipboard();
  const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!set) {
    return 1;
  }
  const DWORD sequence = GetClipboardSequenceNumber();
  const DWORD until = GetTickCount() + holdMs;
  for (;;) {
    const DWORD now = GetTickCount();
    if (static_cast<LONG>(until - now) <= 0) {
      const bool sequenceSame = GetClipboardSequenceNumber() == sequence;
      std::printf("sequence_same=%d text_same=%d\n", sequenceSame ? 1 : 0,
                  ClipboardHolds(text) ? 1 : 0);
      return 0;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, until - now, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&message);
    }
  }
}
