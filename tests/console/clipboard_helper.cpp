// Another program on the clipboard, for the poller's tests:
//   clipboard-helper text HEX       puts the bytes and a NUL on the clipboard as CF_TEXT
//   clipboard-helper raw HEX        puts exactly the bytes, with no NUL after them
//   clipboard-helper bitmap         puts a picture only
//   clipboard-helper hold HEX READY RELEASE
//                                   puts the text, then keeps the clipboard open: signals the
//                                   named event READY and closes it once RELEASE is signalled
#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(Digit(hex[i]) * 16 + Digit(hex[i + 1]));
  }
  return out;
}

// The clipboard may be busy for a moment with the test's own reads.
bool OpenWithRetry(HWND owner) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (OpenClipboard(owner)) {
      return true;
    }
    Sleep(10);
  }
  return false;
}

bool PutBlock(UINT format, std::string_view bytes) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) {
    return false;
  }
  void* memory = GlobalLock(block);
  std::memcpy(memory, bytes.data(), bytes.size());
  GlobalUnlock(block);
  if (!SetClipboardData(format, block)) {
    GlobalFree(block);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  const std::string mode = argv[1];
  // EmptyClipboard needs an owner window, or SetClipboardData fails.
  const HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
  if (!owner || !OpenWithRetry(owner) || !EmptyClipboard()) {
    return 3;
  }
  bool put = false;
  if ((mode == "text" || mode == "hold") && argc >= 3) {
    put = PutBlock(CF_TEXT, FromHex(argv[2]) + '\0');
  } else if (mode == "raw" && argc >= 3) {
    put = PutBlock(CF_TEXT, FromHex(argv[2]));
  } else if (mode == "bitmap") {
    const HBITMAP picture = CreateBitmap(8, 8, 1, 32, nullptr);
    put = picture && SetClipboardData(CF_BITMAP, picture);
  }
  if (!put) {
    CloseClipboard();
    return 4;
  }
  if (mode == "hold") {
    if (argc < 5) {
      CloseClipboard();
      return 2;
    }
    const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
    const HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[4]);
    if (!ready || !release) {
      CloseClipboard();
      return 5;
    }
    SetEvent(ready);
    WaitForSingleObject(release, 30000);
  }
  CloseClipboard();
  DestroyWindow(owner);
  return 0;
}
