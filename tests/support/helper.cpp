// test-helper: another program beside Boomcount, doing what no console would.
//   test-helper text HEX            puts the bytes and a NUL on the clipboard as CF_TEXT
//   test-helper raw HEX             puts exactly the bytes, with no NUL after them
//   test-helper bitmap              puts a picture only
//   test-helper hold HEX READY RELEASE
//                                   puts the text, then keeps the clipboard open: signals the
//                                   named event READY and closes it once RELEASE is signalled
//   test-helper clip-big MIB [HEX]  puts MIB mebibytes of text lines as CF_TEXT, ending in the
//                                   bytes HEX when given
//   test-helper clip-hold MS READY  opens the clipboard, signals READY, keeps it open MS
//   test-helper lock FILE MS READY  opens FILE without sharing, signals READY, keeps it MS
//   test-helper console MIB MS READY LINE
//                                   a window of the game console's class, title and control ids
//                                   whose output field holds MIB mebibytes of the line LINE (hex)
//                                   over and over, and says it holds a line more every 50 ms: it
//                                   answers every question as a console would, for MS, then
//                                   closes; signals READY once it is there
//   test-helper record FILE ARG...  writes how it was started to FILE: "show N" (the window
//                                   state asked for) and then each ARG on a line of its own; the
//                                   program a test registers as the mailto handler
// Exit codes: 0 done, 2 bad arguments, 3 clipboard or file not opened, 4 data not put,
// 5 events not opened.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// The control ids, from a header alone: the helper links nothing of the simulator's and starts
// quickly, and the clipboard cases time its start against the countdown.
#include "tools/console-sim/protocol.h"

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

DWORD Ms(const char* text) {
  return static_cast<DWORD>(std::strtoul(text, nullptr, 10));
}

// The clipboard may be busy for a moment with Boomcount's or the test's own reads.
bool OpenWithRetry(HWND owner) {
  for (int attempt = 0; attempt < 500; ++attempt) {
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

// Lines of 63 characters and a lone LF, which the poll turns into CR LF: the text grows as it
// is normalised. No line holds an event. Filled in place, so that the text is not held twice.
bool PutBigText(std::size_t size, std::string_view tail) {
  if (tail.size() + 2 > size) {
    return false;
  }
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) {
    return false;
  }
  auto* out = static_cast<char*>(GlobalLock(block));
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = i % 64 == 63 ? '\n' : static_cast<char>('a' + i % 26);
  }
  // The tail starts a line of its own, so that a line it holds is read as any other.
  out[size - tail.size() - 2] = '\n';
  std::memcpy(out + size - tail.size() - 1, tail.data(), tail.size());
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

int Clipboard(int argc, char** argv, const std::string& mode) {
  // EmptyClipboard needs an owner window, or SetClipboardData fails.
  const HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
  if (!owner || !OpenWithRetry(owner)) {
    return 3;
  }
  int code = 4;
  if (mode == "clip-hold") {
    // The clipboard stays as it was, only held.
    code = argc < 4 ? 2 : Signal(argv[3]) ? 0 : 5;
    if (code == 0) {
      Sleep(Ms(argv[2]));
    }
  } else if (!EmptyClipboard()) {
    code = 3;
  } else if ((mode == "text" || mode == "hold") && argc >= 3) {
    code = PutBlock(CF_TEXT, FromHex(argv[2]) + '\0') ? 0 : 4;
  } else if (mode == "raw" && argc >= 3) {
    code = PutBlock(CF_TEXT, FromHex(argv[2])) ? 0 : 4;
  } else if (mode == "bitmap") {
    const HBITMAP picture = CreateBitmap(8, 8, 1, 32, nullptr);
    code = picture && SetClipboardData(CF_BITMAP, picture) ? 0 : 4;
  } else if (mode == "clip-big" && argc >= 3) {
    const std::string tail = argc >= 4 ? FromHex(argv[3]) : std::string();
    code = PutBigText(static_cast<std::size_t>(Ms(argv[2])) << 20, tail) ? 0 : 4;
  } else {
    code = 2;
  }
  if (code == 0 && mode == "hold") {
    const HANDLE ready = argc >= 5 ? OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]) : nullptr;
    const HANDLE release = argc >= 5 ? OpenEventA(SYNCHRONIZE, FALSE, argv[4]) : nullptr;
    if (argc < 5) {
      code = 2;
    } else if (!ready || !release) {
      code = 5;
    } else {
      SetEvent(ready);
      WaitForSingleObject(release, 30000);
    }
  }
  CloseClipboard();
  DestroyWindow(owner);
  return code;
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
    return 5;
  }
  Sleep(Ms(argv[3]));
  CloseHandle(file);
  return 0;
}

// The hostile console's output: a huge text, answered as an edit field answers.
struct HugeOutput {
  std::string text;
  LRESULT lines = 1;
};

LRESULT CALLBACK HugeOutputProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* output = reinterpret_cast<HugeOutput*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (output) {
    switch (msg) {
      case EM_GETLINECOUNT:
        return output->lines;
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(output->text.size());
      case WM_GETTEXT: {
        if (wParam == 0) {
          return 0;
        }
        const std::size_t n = std::min<std::size_t>(output->text.size(), wParam - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), output->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
      }
      default:
        break;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int HostileConsole(int argc, char** argv) {
  if (argc < 6) {
    return 2;
  }
  HugeOutput output;
  const std::size_t size = static_cast<std::size_t>(Ms(argv[2])) << 20;
  const std::string line = FromHex(argv[5]);
  if (line.empty()) {
    return 2;
  }
  output.text.reserve(size + line.size());
  while (output.text.size() < size) {
    output.text += line;
  }
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA console{};
  console.lpfnWndProc = DefWindowProcA;
  console.hInstance = instance;
  console.lpszClassName = "ET WinConsole";
  WNDCLASSA field{};
  field.lpfnWndProc = HugeOutputProc;
  field.hInstance = instance;
  field.lpszClassName = "BoomHugeOutput";
  if (!RegisterClassA(&console) || !RegisterClassA(&field)) {
    return 4;
  }
  const HWND window = CreateWindowExA(0, console.lpszClassName, "ET Console", WS_OVERLAPPEDWINDOW,
                                      0, 0, 400, 300, nullptr, nullptr, instance, nullptr);
  const HWND input = CreateWindowExA(
      0, "EDIT", "", WS_CHILD, 0, 0, 300, 20, window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(boom::sim::kEditInput)), instance, nullptr);
  const HWND huge = CreateWindowExA(
      0, field.lpszClassName, "", WS_CHILD, 0, 30, 300, 200, window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(boom::sim::kEditOutput)), instance, nullptr);
  if (!window || !input || !huge) {
    return 4;
  }
  SetWindowLongPtrA(huge, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&output));
  if (!Signal(argv[4])) {
    return 5;
  }
  const DWORD endAt = GetTickCount() + Ms(argv[3]);
  SetTimer(window, 1, 50, nullptr);
  MSG msg;
  while (static_cast<LONG>(endAt - GetTickCount()) > 0 && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == window) {
      ++output.lines;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DestroyWindow(window);
  return 0;
}

int Record(int argc, char** argv) {
  if (argc < 3) {
    return 2;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  std::string text =
      "show " +
      std::to_string((startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1) + "\n";
  for (int i = 3; i < argc; ++i) {
    text += argv[i];
    text += '\n';
  }
  // Written whole under a temporary name and then moved, so that a reader never sees half of it.
  const std::string temporary = std::string(argv[2]) + ".part";
  const HANDLE file =
      CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 3;
  }
  DWORD written = 0;
  const bool ok =
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
      written == text.size();
  CloseHandle(file);
  return ok && MoveFileExA(temporary.c_str(), argv[2], MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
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
  if (mode == "record") {
    return Record(argc, argv);
  }
  if (mode == "console") {
    return HostileConsole(argc, argv);
  }
  return Clipboard(argc, argv, mode);
}
