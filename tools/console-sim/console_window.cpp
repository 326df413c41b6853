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

// EM_GETSEL (0x00B0) up to EM_ENABLEFEATURE, the last edit message; older headers lack its name.
constexpr UINT kLastEditMessage = 0x00DA;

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

// One per window, reached through GWLP_USERDATA of the window and of its two subclassed edits.
struct ConsoleState {
  ConsoleSetup* setup = nullptr;
  // The modern client's windows are Unicode: every call to them goes through the W functions,
  // and our ANSI text through the system's ANSI code page.
  bool unicode = false;
  HWND input = nullptr;
  HWND buffer = nullptr;
  HWND history = nullptr;  // only when shown
  // The edit controls' own procedures, under our subclasses.
  WNDPROC inputProc = nullptr;
  WNDPROC bufferProc = nullptr;
  UncopiedText uncopied;
};

ConsoleState* StateOf(HWND hwnd) {
  return reinterpret_cast<ConsoleState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

std::wstring Widen(std::string_view ansi) {
  if (ansi.empty()) {
    return {};
  }
  const int size = static_cast<int>(ansi.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  std::string ansi(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), size,
                                                                nullptr, 0, nullptr, nullptr)),
                   '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), static_cast<int>(ansi.size()),
                      nullptr, nullptr);
  return ansi;
}

LRESULT Send(const ConsoleState& state, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return state.unicode ? SendMessageW(hwnd, msg, wParam, lParam)
                       : SendMessageA(hwnd, msg, wParam, lParam);
}

// Characters as the control counts them: UTF-16 units in a Unicode edit.
std::size_t TextLength(const ConsoleState& state, HWND edit) {
  return static_cast<std::size_t>(state.unicode ? GetWindowTextLengthW(edit)
                                                : GetWindowTextLengthA(edit));
}

std::string WindowText(const ConsoleState& state, HWND hwnd) {
  if (state.unicode) {
    std::wstring text(TextLength(state, hwnd) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
  }
  std::string text(TextLength(state, hwnd) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetText(const ConsoleState& state, HWND hwnd, std::string_view text) {
  if (state.unicode) {
    SetWindowTextW(hwnd, Widen(text).c_str());
  } else {
    SetWindowTextA(hwnd, std::string(text).c_str());
  }
}

void ReplaceSelection(const ConsoleState& state, HWND edit, std::string_view text) {
  if (state.unicode) {
    const std::wstring wide = Widen(text);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
  } else {
    const std::string ansi(text);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ansi.c_str()));
  }
}

void SelectAll(const ConsoleState& state, HWND edit) {
  Send(state, edit, EM_SETSEL, 0, -1);
}

void Append(const ConsoleState& state, HWND edit, std::string_view text) {
  const auto end = static_cast<WPARAM>(TextLength(state, edit));
  Send(state, edit, EM_SETSEL, end, static_cast<LPARAM>(end));
  ReplaceSelection(state, edit, text);
}

std::int64_t ServerMs(const ConsoleState& state) {
  return QpcMs() - state.setup->simStartMs;
}

// `stamped`: the engine's own print, which the modern client stamps; the echo of a typed
// command is not.
void Print(ConsoleState& state, std::string_view printed, bool stamped) {
  std::string text = ConsoleText(printed);
  if (LineStamper* stamper = state.setup->stamper) {
    if (stamped) {
      text = stamper->Stamp(text, ServerMs(state));
    } else {
      stamper->Pass(text);
    }
  }
  const std::size_t length = TextLength(state, state.buffer);
  const std::size_t added = state.unicode ? Widen(text).size() : text.size();
  const bool replaces = ReplacesOutput(length, added, OutputLimit(state.setup->flavour));
  state.uncopied.Printed(text, replaces);
  if (replaces) {
    SelectAll(state, state.buffer);
    ReplaceSelection(state, state.buffer, text);
  } else {
    Append(state, state.buffer, text);
  }
}

void Sleep64(std::int64_t ms) {
  Sleep(static_cast<DWORD>(ms));
}

// Enter executes the line: the game acts on the character, which is why a posted key-down
// without scan code works once TranslateMessage has turned it into WM_CHAR 13. With --server
// the server may ignore it; the console echoes it either way.
void OnInputEnter(ConsoleState& state) {
  const std::string command = WindowText(state, state.input);
  FloodGate* gate = state.setup->floodGate;
  const bool runs = !gate || gate->Accepts(command, ServerMs(state));
  state.setup->log->Write(runs ? "exec" : "dropped", command);
  if (state.history) {
    Append(state, state.history, (runs ? "" : "(dropped) ") + command + "\r\n");
  }
  SetText(state, state.input, "");
  Print(state, "]" + command + "\n", false);
}

bool IsToolEditMessage(UINT msg) {
  switch (msg) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETTEXT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_COPY:
    case WM_CUT:
    case WM_CLEAR:
    case WM_PASTE:
      return true;
    default:
      return msg >= EM_GETSEL && msg <= kLastEditMessage;
  }
}

// A message another thread sent to one of our window procedures. Within that handling our own
// messages to our controls look sent as well, which is why only the outermost handling counts.
bool SentByAnotherThread() {
  return InSendMessageEx(nullptr) != ISMEX_NOSEND;
}

// The input line and the output under one subclass: the tool's messages to them are timed, and
// the input executes on Enter.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ConsoleState* state = StateOf(hwnd);
  const CostMeter::Handling handling(state->setup->cost,
                                     IsToolEditMessage(msg) && SentByAnotherThread());
  const bool input = hwnd == state->input;
  if (input && msg == WM_CHAR && wParam == 13) {
    OnInputEnter(*state);
    return 0;
  }
  const WNDPROC own = input ? state->inputProc : state->bufferProc;
  return state->unicode ? CallWindowProcW(own, hwnd, msg, wParam, lParam)
                        : CallWindowProcA(own, hwnd, msg, wParam, lParam);
}

void Subclass(const ConsoleState& state, HWND edit, WNDPROC& own) {
  SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  const auto proc = reinterpret_cast<LONG_PTR>(&EditProc);
  own = reinterpret_cast<WNDPROC>(state.unicode ? SetWindowLongPtrW(edit, GWLP_WNDPROC, proc)
                                                : SetWindowLongPtrA(edit, GWLP_WNDPROC, proc));
}

HWND CreateChild(const ConsoleState& state, HWND parent, const char* kind, const char* text,
                 DWORD style, int id, const RECT& r) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  style |= WS_CHILD | WS_VISIBLE;
  if (state.unicode) {
    return CreateWindowExW(0, Widen(kind).c_str(), Widen(text).c_str(), style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent, menu, instance, nullptr);
  }
  return CreateWindowExA(0, kind, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         parent, menu, instance, nullptr);
}

void OnNcCreate(HWND hwnd, const CREATESTRUCTA& create) {
  auto* state = new ConsoleState;
  state->setup = static_cast<ConsoleSetup*>(create.lpCreateParams);
  state->unicode = IsWindowUnicode(hwnd) != FALSE;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
}

LRESULT OnCreate(HWND hwnd, ConsoleState& state) {
  for (const ControlRow& row : kControls) {
    HWND control = CreateChild(state, hwnd, row.kind, row.text, row.style, row.id, row.rect);
    if (!control) {
      return -1;
    }
    if (row.id == kEditInput) {
      state.input = control;
    } else if (row.id == kEditBuffer) {
      state.buffer = control;
    }
  }
  if (state.setup->showAt) {
    // Created last, so that the input line stays the first "Edit" child.
    state.history =
        CreateChild(state, hwnd, "Edit", "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                    kEditHistory, kHistoryRect);
  }
  // The default limit would cut a single print longer than 32K; the game's rule keeps it short.
  Send(state, state.buffer, EM_SETLIMITTEXT, 0, 0);
  Subclass(state, state.input, state.inputProc);
  Subclass(state, state.buffer, state.bufferProc);
  state.setup->log->Write("open");
  return 0;
}

void OnQuit(HWND hwnd) {
  PostQuitMessage(0);
  DestroyWindow(hwnd);
}

void OnCommand(HWND hwnd, ConsoleState& state, int id) {
  switch (id) {
    case kButtonCopy: {
      // An empty selection copies nothing, so an empty output leaves the clipboard as it was;
      // neither does a copy while another program holds the clipboard open.
      SelectAll(state, state.buffer);
      const DWORD sequence = GetClipboardSequenceNumber();
      Send(state, state.buffer, WM_COPY, 0, 0);
      if (state.setup->cost && GetClipboardSequenceNumber() != sequence) {
        state.setup->cost->ClipboardWritten();
      }
      state.setup->log->Write("copy", WindowText(state, state.buffer));
      state.uncopied.Copied();
      break;
    }
    case kButtonClear:
      // Before "clear", so that a reader who sees the clear also sees what it wiped unseen.
      if (const std::string lost = state.uncopied.Cleared(); !lost.empty()) {
        state.setup->log->Write("lost", lost);
      }
      SelectAll(state, state.buffer);
      ReplaceSelection(state, state.buffer, "");
      state.setup->log->Write("clear");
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
      if (state.setup->deferPrints) {
        state.setup->deferredPrints.emplace_back(bytes);
        return TRUE;
      }
      state.setup->log->Write("print", bytes);
      Print(state, bytes, true);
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

LRESULT DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return IsWindowUnicode(hwnd) ? DefWindowProcW(hwnd, msg, wParam, lParam)
                               : DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ConsoleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    OnNcCreate(hwnd, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    return DefProc(hwnd, msg, wParam, lParam);
  }
  ConsoleState* state = StateOf(hwnd);
  if (!state) {
    return DefProc(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    delete state;
    return DefProc(hwnd, msg, wParam, lParam);
  }
  // The meter outlives the window, which a quit destroys inside this handling.
  const CostMeter::Handling handling(state->setup->cost,
                                     msg == WM_COMMAND && SentByAnotherThread());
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
      state->setup->log->Write("close");
      return 0;
    default:
      return DefProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool RegisterConsoleClass(HINSTANCE instance, Flavour flavour) {
  const std::string name(ConsoleClass(flavour));
  if (flavour == Flavour::kLegacy) {
    const std::wstring wideName = Widen(name);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ConsoleProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = wideName.c_str();
    return RegisterClassW(&wc) != 0;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = ConsoleProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name.c_str();
  return RegisterClassA(&wc) != 0;
}

HWND CreateConsoleWindow(HINSTANCE instance, ConsoleSetup& setup) {
  // Hidden unless asked: under Wine without a window manager, destroying a shown window waits
  // two seconds for a withdrawn state that never comes, which would blur every reopen in tests.
  // Nothing the tool does needs it shown: FindWindowA finds hidden windows and the edit
  // controls work alike. Demonstrations show it.
  const auto& showAt = setup.showAt;
  RECT frame{0, 0, kClientWidth, showAt ? kShownClientHeight : kClientHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  const int x = showAt ? static_cast<int>(showAt->first) : CW_USEDEFAULT;
  const int y = showAt ? static_cast<int>(showAt->second) : CW_USEDEFAULT;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const std::string name(ConsoleClass(setup.flavour));
  HWND console =
      setup.flavour == Flavour::kLegacy
          ? CreateWindowExW(0, Widen(name).c_str(), Widen(setup.title).c_str(), WS_OVERLAPPEDWINDOW,
                            x, y, width, height, nullptr, nullptr, instance, &setup)
          : CreateWindowExA(0, name.c_str(), setup.title.c_str(), WS_OVERLAPPEDWINDOW, x, y, width,
                            height, nullptr, nullptr, instance, &setup);
  if (console && showAt) {
    ShowWindow(console, SW_SHOWNOACTIVATE);
  }
  return console;
}

void PrintToConsole(HWND console, std::string_view text) {
  ConsoleState* state = StateOf(console);
  state->setup->log->Write("print", text);
  Print(*state, text, true);
}

void HangConsole(HWND console, std::int64_t ms) {
  SendMessageA(console, kMsgHang, static_cast<WPARAM>(ms), 0);
}

bool IsToolMessage(HWND console, const MSG& msg) {
  if (msg.hwnd == console) {
    return msg.message == WM_COMMAND;
  }
  const ConsoleState* state = StateOf(console);
  return state && (msg.hwnd == state->input || msg.hwnd == state->buffer) &&
         IsToolEditMessage(msg.message);
}

}  // namespace boom::sim
