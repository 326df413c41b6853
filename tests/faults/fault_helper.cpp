// Another program doing hostile things beside Boomcount, for the fault tests, where the console
// tests' clipboard-helper does not reach:
//   fault-helper clip-big MIB            puts MIB mebibytes of text lines as CF_TEXT
//   fault-helper clip-hold MS READY      opens the clipboard, signals READY, keeps it open MS
//   fault-helper lock FILE MS READY      opens FILE without sharing, signals READY, keeps it MS
// Exit codes: 0 done, 2 bad arguments, 3 clipboard or file not opened, 4 data not put.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

DWORD Ms(const char* text) {
  return static_cast<DWORD>(std::strtoul(text, nullptr, 10));
}

// The clipboard may be busy for a moment with Boomcount's own reads.
bool OpenWithRetry(HWND owner) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (OpenClipboard(owner)) {
      return true;
    }
    Sleep(10);
  }
  return false;
}

// Lines of 63 characters and a lone LF, which the poll turns into CR LF: the text grows as it
// is normalised. No line holds an event. Filled in place, so that the text is not held twice.
bool PutBigText(std::size_t size) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) {
    return false;
  }
  auto* out = static_cast<char*>(GlobalLock(block));
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = i % 64 == 63 ? '\n' : static_cast<char>('a' + i % 26);
  }
  out[size - 1] = '\0';
  GlobalUnlock(block);
  if (!SetClipboardData(CF_TEXT, block)) {
    GlobalFree(block);
    return false;
  }
  return true;
}

bool Signal(const char* name) {
  const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
  if (!ready) {
    return false;
  }
  SetEvent(ready);
  CloseHandle(ready);
  return true;
}

int Put(int argc, char** argv, const std::string& mode) {
  // EmptyClipboard needs an owner window, or SetClipboardData fails.
  const HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
  if (!owner || !OpenWithRetry(owner)) {
    return 3;
  }
  bool put = false;
  if (mode == "clip-hold") {
    put = argc >= 4 && Signal(argv[3]);
    if (put) {
      Sleep(Ms(argv[2]));
    }
  } else if (!EmptyClipboard()) {
    put = false;
  } else if (mode == "clip-big" && argc >= 3) {
    put = PutBigText(static_cast<std::size_t>(Ms(argv[2])) << 20);
  }
  CloseClipboard();
  DestroyWindow(owner);
  return put ? 0 : 4;
}

int Lock(int argc, char** argv) {
  if (argc < 5) {
    return 2;
  }
  const HANDLE file = CreateFileA(argv[2], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 3;
  }
  if (!Signal(argv[4])) {
    CloseHandle(file);
    return 2;
  }
  Sleep(Ms(argv[3]));
  CloseHandle(file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "lock") {
    return Lock(argc, argv);
  }
  if (mode.starts_with("clip-")) {
    return Put(argc, argv, mode);
  }
  return 2;
}
