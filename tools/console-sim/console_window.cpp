#include "tools/console-sim/console_window.h"

#include <string>

#include "tools/console-sim/sim_core.h"

namespace boom::sim {
namespace {

enum ControlId : int {
  kButtonCopy = 1,
  kButtonQuit = 2,
  kButtonClear = 3,
  kEditBuffer = 100,
  kEditInput = 101,
  kEditHistory = 102,
};

enum CopyDataKind : ULONG_PTR {
  kCopyDataPrint = 1,
  kCopyDataHang = 2,
};

constexpr UINT kMsgHang = WM_APP + 1;  // wParam: milliseconds

// Creation order matters: the tool takes the first "Edit" child for the input line.
struct ControlRow {
  const char* kind;
  const char* text;
  DWORD style;
  int id;
  RECT rect;  // left, top, right, bottom in client coordinates
};

constexpr ControlRow kControls[] = {
    {"Edit", "", WS_BORDER | ES_LEFT | ES_AUTOHSCROLL, kEditInput, {6, 400, 534, 420}},
    {"Button", "Copy", BS_PUSHBUTTON, kButtonCopy, {6, 426, 78, 450}},
    {"Button", "Clear", BS_PUSHBUTTON, kButtonClear, {84, 426, 156, 450}},
    {"Button", "Quit", BS_PUSHBUTTON, kButtonQuit, {462, 426, 534, 450}},
    {"Edit",
     "",
     WS_BORDER | WS_VSCROLL | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
     kEditBuffer,
     {6, 6, 534, 394}},
};

// A shown console also lists the commands it executed, below everything the tool sees: the
// tool clears the output ten times a second, so a watcher would otherwise never see them.
constexpr RECT kHistoryRect{6, 456, 534, 600};
constexpr int kClientWidth = 540;
constexpr int kClientHeight = 456;
constexpr int kShownClientHeight = 606;

struct CreateParams {
  EventLog* log;
  bool history;
};

// One per window, reached through GWLP_USERDATA of the window and of its input line.
struct ConsoleState {
  EventLog* log = nullptr;
  bool wantHistory = false;
  HWND input = nullptr;
  HWND buffer = nullptr;
  HWND history = nullptr;       // only when shown
  WNDPROC inputProc = nullptr;  // the edit control's own procedure, under our subclass
  UncopiedText uncopied;
};

ConsoleState* StateOf(HWND hwnd) {
  return reinterpret_cast<ConsoleState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

std::string WindowText(HWND hwnd) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SelectAll(HWND edit) {
  SendMessageA(edit, EM_SETSEL, 0, -1);
}

void Print(ConsoleState& state, std::string_view printed) {
  const std::string text = ConsoleText(printed);
  const auto length = static_cast<std::size_t>(GetWindowTextLengthA(state.buffer));
  const bool replaces = ReplacesOutput(length, text.size());
  state.uncopied.Printed(text, replaces);
  if (replaces) {
    SelectAll(state.buffer);
  } else {
    SendMessageA(state.buffer, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
  }
  SendMessageA(state.buffer, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void Sleep64(std::int64_t ms) {
  Sleep(static_cast<DWORD>(ms));
}

// Enter executes the line: the game acts on the character, which is why a posted key-down
// without scan code works once TranslateMessage has turned it into WM_CHAR 13.
void OnInputEnter(ConsoleState& state) {
  const std::string command = WindowText(state.input);
  state.log->Write("exec", command);
  if (state.history) {
    const auto end = static_cast<WPARAM>(GetWindowTextLengthA(state.history));
    SendMessageA(state.history, EM_SETSEL, end, static_cast<LPARAM>(end));
    const std::string line = command + "\r\n";
    SendMessageA(state.history, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  }
  SetWindowTextA(state.input, "");
  Print(state, "]" + command + "\n");
}

LRESULT CALLBACK InputProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ConsoleState* state = StateOf(hwnd);
  if (msg == WM_CHAR && wParam == 13) {
    OnInputEnter(*state);
    return 0;
  }
  return CallWindowProcA(state->inputProc, hwnd, msg, wParam, lParam);
}

bool OnNcCreate(HWND hwnd, const CREATESTRUCTA& create) {
  auto* state = new ConsoleState;
  const auto* params = static_cast<const CreateParams*>(create.lpCreateParams);
  state->log = params->log;
  state->wantHistory = params->history;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  return true;
}

LRESULT OnCreate(HWND hwnd, ConsoleState& state) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE));
  for (const ControlRow& row : kControls) {
    HWND control = CreateWindowExA(
        0, row.kind, row.text, WS_CHILD | WS_VISIBLE | row.style, row.rect.left, row.rect.top,
        row.rect.right - row.rect.left, row.rect.bottom - row.rect.top, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
    if (!control) {
      return -1;
    }
    if (row.id == kEditInput) {
      state.input = control;
    } else if (row.id == kEditBuffer) {
      state.buffer = control;
    }
  }
  if (state.wantHistory) {
    // Created last, so that the input line stays the first "Edit" child.
    const RECT& r = kHistoryRect;
    state.history = CreateWindowExA(
        0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
        r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditHistory)), instance, nullptr);
  }
  // The default limit would cut a single print longer than 32K; the game's rule keeps it short.
  SendMessageA(state.buffer, EM_SETLIMITTEXT, 0, 0);
  SetWindowLongPtrA(state.input, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  state.inputProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(state.input, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InputProc)));
  state.log->Write("open");
  return 0;
}

void OnQuit(HWND hwnd) {
  PostQuitMessage(0);
  DestroyWindow(hwnd);
}

void OnCommand(HWND hwnd, ConsoleState& state, int id) {
  switch (id) {
    case kButtonCopy:
      // An empty selection copies nothing, so an empty output leaves the clipboard as it was.
      SelectAll(state.buffer);
      SendMessageA(state.buffer, WM_COPY, 0, 0);
      state.log->Write("copy", WindowText(state.buffer));
      state.uncopied.Copied();
      break;
    case kButtonClear:
      // Before "clear", so that a reader who sees the clear also sees what it wiped unseen.
      if (const std::string lost = state.uncopied.Cleared(); !lost.empty()) {
        state.log->Write("lost", lost);
      }
      SelectAll(state.buffer);
      SendMessageA(state.buffer, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
      state.log->Write("clear");
      break;
    case kButtonQuit:
      OnQuit(hwnd);
      break;
    default:
      break;
  }
}

LRESULT OnCopyData(ConsoleState& state, const COPYDATASTRUCT& data) {
  const std::string_view bytes(static_cast<const char*>(data.lpData),
                               data.lpData ? data.cbData : 0);
  switch (data.dwData) {
    case kCopyDataPrint:
      state.log->Write("print", bytes);
      Print(state, bytes);
      return TRUE;
    case kCopyDataHang:
      if (const std::optional<std::int64_t> ms = ParseMs(bytes)) {
        Sleep64(*ms);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

LRESULT CALLBACK ConsoleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    OnNcCreate(hwnd, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  ConsoleState* state = StateOf(hwnd);
  if (!state) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd, *state);
    case WM_COMMAND:
      OnCommand(hwnd, *state, LOWORD(wParam));
      return 0;
    case WM_COPYDATA:
      return OnCopyData(*state, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case kMsgHang:
      Sleep64(static_cast<std::int64_t>(wParam));
      return 0;
    case WM_CLOSE:
      OnQuit(hwnd);
      return 0;
    case WM_DESTROY:
      state->log->Write("close");
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      delete state;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool RegisterConsoleClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ConsoleProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kConsoleClass;
  return RegisterClassA(&wc) != 0;
}

HWND CreateConsoleWindow(HINSTANCE instance, EventLog& log,
                         const std::optional<std::pair<std::int64_t, std::int64_t>>& showAt) {
  // Hidden unless asked: under Wine without a window manager, destroying a shown window waits
  // two seconds for a withdrawn state that never comes, which would blur every reopen in tests.
  // Nothing the tool does needs it shown: FindWindowA finds hidden windows and the edit
  // controls work alike. Demonstrations show it.
  RECT frame{0, 0, kClientWidth, showAt ? kShownClientHeight : kClientHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  CreateParams params{&log, showAt.has_value()};
  const int x = showAt ? static_cast<int>(showAt->first) : CW_USEDEFAULT;
  const int y = showAt ? static_cast<int>(showAt->second) : CW_USEDEFAULT;
  HWND console = CreateWindowExA(0, kConsoleClass, kConsoleTitle, WS_OVERLAPPEDWINDOW, x, y,
                                 frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                 nullptr, instance, &params);
  if (console && showAt) {
    ShowWindow(console, SW_SHOWNOACTIVATE);
  }
  return console;
}

void PrintToConsole(HWND console, std::string_view text) {
  ConsoleState* state = StateOf(console);
  state->log->Write("print", text);
  Print(*state, text);
}

void HangConsole(HWND console, std::int64_t ms) {
  SendMessageA(console, kMsgHang, static_cast<WPARAM>(ms), 0);
}

}  // namespace boom::sim
