// The window: its class, its controls in the game's order, the subclass that times and logs the
// tool's messages to the two edits, the buttons' commands, and the output the engine prints to.
#include "tools/console-sim/console_window.h"

#include <string>
#include <utility>

#include "tools/console-sim/console_state.h"
#include "tools/console-sim/edit_text.h"
#include "tools/console-sim/protocol.h"

namespace boom::sim {
namespace {

// EM_GETSEL (0x00B0) up to EM_ENABLEFEATURE, the last edit message; older headers lack its name.
constexpr UINT kLastEditMessage = 0x00DA;

// Creation order matters: the tool takes the first "Edit" child for the input line.
struct ControlRow {
  const char* kind;
  const char* text;
  DWORD style;
  ControlId id;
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
     kEditOutput,
     {6, 6, 534, 394}},
};

// A shown console also lists the commands it executed, below everything the tool sees: the
// tool may clear the output ten times a second, so a watcher would otherwise never see them.
constexpr RECT kHistoryRect{6, 456, 534, 600};
constexpr int kClientWidth = 540;
constexpr int kClientHeight = 456;
constexpr int kShownClientHeight = 606;

// Puts `text`, in the control's own form, into the output as the game does: appended, or in
// place of the whole output once the game's count passes its limit. `printed`, when given, is
// logged "print" (the echo of a typed command is none), after what the replacement wiped.
template <typename Text>
void PutIntoOutput(ConsoleState& state, const Text& text, std::string_view ansi,
                   const std::string_view* printed) {
  const bool replaces = state.count->Replaces(text.size());
  if (const std::string lost = state.uncopied.Printed(ansi, replaces); !lost.empty()) {
    state.setup->log->Write(kLogLost, lost);
  }
  if (printed) {
    state.setup->log->Write(kLogPrint, *printed);
  }
  if (replaces) {
    SelectAll(state.output, state.unicode);
  } else {
    SelectEnd(state.output, state.unicode);
  }
  ReplaceSelection(state.output, text);
}

// `printed` as the engine prints it: the system's ANSI bytes in the original, UTF-8 in the
// modern client, which converts it with MultiByteToWideChar(CP_UTF8) for its Unicode output.
// `engine`: the engine's own print, which is logged and which the modern client stamps; the echo
// of a typed command is neither.
void Print(ConsoleState& state, std::string_view printed, bool engine) {
  const std::string_view* logged = engine ? &printed : nullptr;
  if (!state.unicode) {
    const std::string text = ConsoleText(printed, Flavour::kOriginal);
    PutIntoOutput(state, text, text, logged);
    return;
  }
  std::string text = ConsoleText(EngineUtf8(printed), Flavour::kLegacy);
  LineStamper& stamper = *state.setup->stamper;
  if (engine) {
    text = stamper.Stamp(text, StampMs(*state.setup));
  } else {
    stamper.Pass(text);
  }
  const std::wstring wide = Widen(text, CP_UTF8);
  PutIntoOutput(state, wide, Narrow(wide), logged);
}

void Sleep64(std::int64_t ms) {
  Sleep(static_cast<DWORD>(ms));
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

// What another program's message to an edit did, once the edit has handled it: the output's
// text it read, the input's text it set. Under Wine an ANSI program's WM_GETTEXTLENGTH reads
// the whole text as well (Wine converts the answer on the sender's side), and that is a read.
void AfterForeignEditMessage(ConsoleState& state, HWND hwnd, UINT msg, LPARAM lParam,
                             LRESULT result) {
  if (hwnd == state.output && msg == WM_GETTEXT) {
    state.setup->cost->HandedText(static_cast<std::size_t>(result));
    state.setup->log->Write(kLogRead, BufferText(state.unicode, lParam, result));
  } else if (hwnd == state.input && msg == WM_SETTEXT) {
    state.setup->log->Write(kLogTyped, SetTextOf(state.unicode, lParam));
  }
}

// The input line and the output under one subclass: the tool's messages to them are timed and
// logged, and the input takes its line on Enter.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ConsoleState* state = StateOf(hwnd);
  const bool foreign = SentByAnotherThread();
  const CostMeter::Handling handling(*state->setup->cost, IsToolEditMessage(msg) && foreign);
  const bool input = hwnd == state->input;
  if (input && msg == WM_CHAR && wParam == 13) {
    OnInputEnter(*state);
    return 0;
  }
  const WNDPROC own = input ? state->inputProc : state->outputProc;
  const LRESULT result = state->unicode ? CallWindowProcW(own, hwnd, msg, wParam, lParam)
                                        : CallWindowProcA(own, hwnd, msg, wParam, lParam);
  if (foreign && handling.Outermost()) {
    AfterForeignEditMessage(*state, hwnd, msg, lParam, result);
  }
  return result;
}

void Subclass(const ConsoleState& state, HWND edit, WNDPROC& own) {
  SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  const auto proc = reinterpret_cast<LONG_PTR>(&EditProc);
  own = reinterpret_cast<WNDPROC>(state.unicode ? SetWindowLongPtrW(edit, GWLP_WNDPROC, proc)
                                                : SetWindowLongPtrA(edit, GWLP_WNDPROC, proc));
}

HWND CreateChild(const ConsoleState& state, HWND parent, const char* kind, const char* text,
                 DWORD style, ControlId id, const RECT& r) {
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
  state->count.emplace(state->setup->flavour);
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
    } else if (row.id == kEditOutput) {
      state.output = control;
    } else if (row.id == kButtonClear) {
      state.clearButton = control;
    }
  }
  if (state.setup->showAt) {
    // Created last, so that the input line stays the first "Edit" child.
    state.history =
        CreateChild(state, hwnd, "Edit", "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
                    kEditHistory, kHistoryRect);
  }
  // The default limit would cut a single print longer than 32K; the game's rule keeps it short.
  SendTo(state.output, state.unicode, EM_SETLIMITTEXT, 0, 0);
  Subclass(state, state.input, state.inputProc);
  Subclass(state, state.output, state.outputProc);
  state.setup->log->Write(kLogOpen);
  return 0;
}

void OnQuit(HWND hwnd) {
  PostQuitMessage(0);
  DestroyWindow(hwnd);
}

void OnCommand(HWND hwnd, ConsoleState& state, int id) {
  CostMeter& cost = *state.setup->cost;
  switch (id) {
    case kButtonCopy: {
      // An empty selection copies nothing, so an empty output leaves the clipboard as it was;
      // neither does a copy while another program holds the clipboard open.
      cost.CopiedOrCleared();
      SelectAll(state.output, state.unicode);
      const DWORD sequence = GetClipboardSequenceNumber();
      SendTo(state.output, state.unicode, WM_COPY, 0, 0);
      if (GetClipboardSequenceNumber() != sequence) {
        cost.ClipboardWritten();
      }
      state.setup->log->Write(kLogCopy, WindowText(state.output, state.unicode));
      state.uncopied.Copied();
      break;
    }
    case kButtonClear:
      if (state.playerClicking) {
        PlayerClear(state, kPlayerClearByButton);
        break;
      }
      cost.CopiedOrCleared();
      // Before "clear", so that a reader who sees the clear also sees what it wiped unseen.
      if (const std::string lost = state.uncopied.Cleared(); !lost.empty()) {
        state.setup->log->Write(kLogLost, lost);
      }
      SelectAll(state.output, state.unicode);
      ReplaceSelection(state.output, std::string());
      state.setup->log->Write(kLogClear);
      break;
    case kButtonQuit:
      OnQuit(hwnd);
      break;
    default:
      break;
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
  const CostMeter::Handling handling(*state->setup->cost,
                                     msg == WM_COMMAND && SentByAnotherThread());
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd, *state);
    case WM_COMMAND:
      OnCommand(hwnd, *state, LOWORD(wParam));
      return 0;
    case WM_COPYDATA:
      return OnCopyData(hwnd, *state, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case kMsgHang:
      Sleep64(static_cast<std::int64_t>(wParam));
      return 0;
    case kMsgPlayerClick:
      OnPlayerClick(hwnd, *state);
      return 0;
    case kMsgPlayerEnter:
      OnPlayerEnter(*state);
      return 0;
    case WM_CLOSE:
      OnQuit(hwnd);
      return 0;
    case WM_DESTROY:
      state->setup->log->Write(kLogClose);
      return 0;
    default:
      return DefProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

ConsoleState* StateOf(HWND hwnd) {
  return reinterpret_cast<ConsoleState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

std::int64_t RunMs(const ConsoleSetup& setup) {
  return QpcMs() - setup.simStartMs;
}

std::int64_t StampMs(ConsoleSetup& setup) {
  return setup.server.StampMs(RunMs(setup));
}

void LoggedPrint(ConsoleState& state, std::string_view printed) {
  Print(state, printed, true);
}

// The field is emptied and the line echoed at once, inside the pump; the frame's work after the
// pump runs it (RunEnteredCommands). The game acts on the character, which is why a posted
// key-down without scan code works once TranslateMessage has turned it into WM_CHAR 13.
void OnInputEnter(ConsoleState& state) {
  std::string ansi;
  std::string engine;
  if (state.unicode) {
    const std::wstring wide = WideText(state.input);
    ansi = Narrow(wide);
    engine = Narrow(wide, CP_UTF8);
  } else {
    ansi = WindowText(state.input, false);
    engine = ansi;
  }
  SetText(state.input, state.unicode, "");
  Print(state, "]" + engine + "\n", false);
  state.setup->entered.push_back(std::move(ansi));
}

// The output is emptied, and what no copy held is gone with it, as the player meant.
void PlayerClear(ConsoleState& state, std::string_view how) {
  state.uncopied.Cleared();
  SelectAll(state.output, state.unicode);
  ReplaceSelection(state.output, std::string());
  state.setup->log->Write(kLogPlayerClear, how);
}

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

void HangConsole(HWND console, std::int64_t ms) {
  SendMessageA(console, kMsgHang, static_cast<WPARAM>(ms), 0);
}

bool IsToolMessage(HWND console, const MSG& msg) {
  if (msg.hwnd == console) {
    return msg.message == WM_COMMAND;
  }
  const ConsoleState* state = StateOf(console);
  return state && (msg.hwnd == state->input || msg.hwnd == state->output) &&
         IsToolEditMessage(msg.message);
}

}  // namespace boom::sim
