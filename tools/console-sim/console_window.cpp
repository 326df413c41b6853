#include "tools/console-sim/console_window.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/game_events.h"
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

// What tests ask of the console by WM_COPYDATA.
enum CopyDataKind : ULONG_PTR {
  kCopyDataPrint = 1,   // the bytes, printed as the game prints them
  kCopyDataHang = 2,    // milliseconds, slept in the handler
  kCopyDataEvent = 3,   // a game event's name (ParseGameEvent)
  kCopyDataPieces = 4,  // pieces separated by NUL, printed one a frame
  kCopyDataClear = 5,   // the player presses Clear
  kCopyDataEnter = 6,   // the player types the bytes into the input and presses Enter
};

constexpr UINT kMsgHang = WM_APP + 1;         // wParam: milliseconds
constexpr UINT kMsgPlayerClick = WM_APP + 2;  // the player's click on Clear reaches the button
constexpr UINT kMsgPlayerEnter = WM_APP + 3;  // the player's Enter reaches the input line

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
// tool may clear the output ten times a second, so a watcher would otherwise never see them.
constexpr RECT kHistoryRect{6, 456, 534, 600};
constexpr int kClientWidth = 540;
constexpr int kClientHeight = 456;
constexpr int kShownClientHeight = 606;

// One per window, reached through GWLP_USERDATA of the window and of its two subclassed edits.
struct ConsoleState {
  ConsoleSetup* setup = nullptr;
  // The modern client's windows are Unicode: every call to them goes through the W functions.
  // The engine's text is UTF-8; our log's, and the text other programs read, is in the system's
  // ANSI code page.
  bool unicode = false;
  HWND input = nullptr;
  HWND buffer = nullptr;
  HWND clearButton = nullptr;
  HWND history = nullptr;  // only when shown
  // The edit controls' own procedures, under our subclasses.
  WNDPROC inputProc = nullptr;
  WNDPROC bufferProc = nullptr;
  UncopiedText uncopied;
  std::optional<OutputCount> count;
  // While the player's click on Clear is delivered, so that it tells itself from the tool's.
  bool playerClicking = false;
  // Lines the player types, each waiting for its Enter.
  std::deque<std::string> playerLines;
};

ConsoleState* StateOf(HWND hwnd) {
  return reinterpret_cast<ConsoleState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

std::wstring Widen(std::string_view bytes, UINT codePage = CP_ACP) {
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

std::string Narrow(std::wstring_view wide, UINT codePage = CP_ACP) {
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

LRESULT Send(const ConsoleState& state, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return state.unicode ? SendMessageW(hwnd, msg, wParam, lParam)
                       : SendMessageA(hwnd, msg, wParam, lParam);
}

// Characters as the control counts them: UTF-16 units in a Unicode edit.
std::size_t TextLength(const ConsoleState& state, HWND edit) {
  return static_cast<std::size_t>(state.unicode ? GetWindowTextLengthW(edit)
                                                : GetWindowTextLengthA(edit));
}

std::wstring WideText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// In the system's ANSI code page, as another program reads it.
std::string WindowText(const ConsoleState& state, HWND hwnd) {
  if (state.unicode) {
    return Narrow(WideText(hwnd));
  }
  std::string text(TextLength(state, hwnd) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetText(const ConsoleState& state, HWND hwnd, std::string_view ansi) {
  if (state.unicode) {
    SetWindowTextW(hwnd, Widen(ansi).c_str());
  } else {
    SetWindowTextA(hwnd, std::string(ansi).c_str());
  }
}

void SelectAll(const ConsoleState& state, HWND edit) {
  Send(state, edit, EM_SETSEL, 0, -1);
}

void SelectEnd(const ConsoleState& state, HWND edit) {
  const auto end = static_cast<WPARAM>(TextLength(state, edit));
  Send(state, edit, EM_SETSEL, end, static_cast<LPARAM>(end));
}

// The text, in the control's own form, in place of the selection.
void ReplaceSelection(HWND edit, const std::wstring& wide) {
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}
void ReplaceSelection(HWND edit, const std::string& ansi) {
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ansi.c_str()));
}

void AppendAnsi(const ConsoleState& state, HWND edit, std::string_view ansi) {
  SelectEnd(state, edit);
  if (state.unicode) {
    ReplaceSelection(edit, Widen(ansi));
  } else {
    ReplaceSelection(edit, std::string(ansi));
  }
}

std::int64_t ServerMs(const ConsoleSetup& setup) {
  return QpcMs() - setup.simStartMs;
}

// Puts `text`, in the control's own form, into the output as the game does: appended, or in
// place of the whole output once the game's count passes its limit. `printed`, when given, is
// logged "print" (the echo of a typed command is none), after what the replacement wiped.
template <typename Text>
void PutIntoOutput(ConsoleState& state, const Text& text, std::string_view ansi,
                   const std::string_view* printed) {
  const bool replaces = state.count->Replaces(text.size());
  if (const std::string lost = state.uncopied.Printed(ansi, replaces); !lost.empty()) {
    state.setup->log->Write("lost", lost);
  }
  if (printed) {
    state.setup->log->Write("print", *printed);
  }
  if (replaces) {
    SelectAll(state, state.buffer);
  } else {
    SelectEnd(state, state.buffer);
  }
  ReplaceSelection(state.buffer, text);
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
    text = stamper.Stamp(text, ServerMs(*state.setup));
  } else {
    stamper.Pass(text);
  }
  const std::wstring wide = Widen(text, CP_UTF8);
  PutIntoOutput(state, wide, Narrow(wide), logged);
}

void LoggedPrint(ConsoleState& state, std::string_view printed) {
  Print(state, printed, true);
}

void Sleep64(std::int64_t ms) {
  Sleep(static_cast<DWORD>(ms));
}

// Enter takes the line: the field is emptied and the line echoed at once, inside the pump; the
// frame's work after the pump runs it (RunEnteredCommands). The game acts on the character,
// which is why a posted key-down without scan code works once TranslateMessage has turned it
// into WM_CHAR 13.
void OnInputEnter(ConsoleState& state) {
  std::string ansi;
  std::string engine;
  if (state.unicode) {
    const std::wstring wide = WideText(state.input);
    ansi = Narrow(wide);
    engine = Narrow(wide, CP_UTF8);
  } else {
    ansi = WindowText(state, state.input);
    engine = ansi;
  }
  SetText(state, state.input, "");
  Print(state, "]" + engine + "\n", false);
  state.setup->entered.push_back(std::move(ansi));
}

// The player's Clear, by the button or the `clear` command: the output is emptied, and what no
// copy held is gone with it, as the player meant.
void PlayerClear(ConsoleState& state, std::string_view how) {
  state.uncopied.Cleared();
  SelectAll(state, state.buffer);
  ReplaceSelection(state.buffer, std::string());
  state.setup->log->Write("player-clear", how);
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

// Text in a message's buffer, `length` characters of the control's own form, in the system's
// ANSI code page.
std::string BufferText(const ConsoleState& state, LPARAM buffer, LRESULT length) {
  if (buffer == 0 || length <= 0) {
    return {};
  }
  const auto size = static_cast<std::size_t>(length);
  if (state.unicode) {
    return Narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(buffer), size));
  }
  return std::string(reinterpret_cast<const char*>(buffer), size);
}

std::string SetTextOf(const ConsoleState& state, LPARAM text) {
  if (text == 0) {
    return {};
  }
  if (state.unicode) {
    return Narrow(reinterpret_cast<const wchar_t*>(text));
  }
  return reinterpret_cast<const char*>(text);
}

// What another program's message to an edit did, once the edit has handled it: the output's
// text it read, the input's text it set. Under Wine an ANSI program's WM_GETTEXTLENGTH reads
// the whole text as well (Wine converts the answer on the sender's side), and that is a read.
void AfterForeignEditMessage(ConsoleState& state, HWND hwnd, UINT msg, LPARAM lParam,
                             LRESULT result) {
  if (hwnd == state.buffer && msg == WM_GETTEXT) {
    state.setup->cost->HandedText(static_cast<std::size_t>(result));
    state.setup->log->Write("read", BufferText(state, lParam, result));
  } else if (hwnd == state.input && msg == WM_SETTEXT) {
    state.setup->log->Write("typed", SetTextOf(state, lParam));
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
  const WNDPROC own = input ? state->inputProc : state->bufferProc;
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
    } else if (row.id == kEditBuffer) {
      state.buffer = control;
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
  CostMeter& cost = *state.setup->cost;
  switch (id) {
    case kButtonCopy: {
      // An empty selection copies nothing, so an empty output leaves the clipboard as it was;
      // neither does a copy while another program holds the clipboard open.
      cost.CopiedOrCleared();
      SelectAll(state, state.buffer);
      const DWORD sequence = GetClipboardSequenceNumber();
      Send(state, state.buffer, WM_COPY, 0, 0);
      if (GetClipboardSequenceNumber() != sequence) {
        cost.ClipboardWritten();
      }
      state.setup->log->Write("copy", WindowText(state, state.buffer));
      state.uncopied.Copied();
      break;
    }
    case kButtonClear:
      if (state.playerClicking) {
        PlayerClear(state, "button");
        break;
      }
      cost.CopiedOrCleared();
      // Before "clear", so that a reader who sees the clear also sees what it wiped unseen.
      if (const std::string lost = state.uncopied.Cleared(); !lost.empty()) {
        state.setup->log->Write("lost", lost);
      }
      SelectAll(state, state.buffer);
      ReplaceSelection(state.buffer, std::string());
      state.setup->log->Write("clear");
      break;
    case kButtonQuit:
      OnQuit(hwnd);
      break;
    default:
      break;
  }
}

// The pieces of a kCopyDataPieces request: separated by NUL, which no print holds.
std::vector<std::string> SplitPieces(std::string_view bytes) {
  std::vector<std::string> pieces;
  for (;;) {
    const std::size_t nul = bytes.find('\0');
    pieces.emplace_back(bytes.substr(0, nul));
    if (nul == std::string_view::npos) {
      return pieces;
    }
    bytes.remove_prefix(nul + 1);
  }
}

LRESULT OnCopyData(HWND hwnd, ConsoleState& state, const COPYDATASTRUCT& data) {
  const std::string_view bytes(static_cast<const char*>(data.lpData),
                               data.lpData ? data.cbData : 0);
  Due due;
  due.atMs = ServerMs(*state.setup);
  switch (data.dwData) {
    case kCopyDataPrint:
      due.action = Action::kPrint;
      due.text = bytes;
      break;
    case kCopyDataHang:
      if (const std::optional<std::int64_t> ms = ParseMs(bytes)) {
        Sleep64(*ms);
        return TRUE;
      }
      return FALSE;
    case kCopyDataEvent:
      if (!ParseGameEvent(bytes)) {
        return FALSE;
      }
      due.action = Action::kEvent;
      due.text = bytes;
      break;
    case kCopyDataPieces:
      due.action = Action::kPieces;
      due.pieces = SplitPieces(bytes);
      break;
    case kCopyDataClear:
    case kCopyDataEnter:
      // Input of the player's, which reaches the window through its queue, in this very pump.
      due.action = data.dwData == kCopyDataClear ? Action::kClear : Action::kEnter;
      due.text = bytes;
      CarryOutOnConsole(hwnd, *state.setup, due);
      return TRUE;
    default:
      return FALSE;
  }
  if (state.setup->inFrames) {
    state.setup->agenda->Plan(std::move(due));
  } else {
    CarryOutOnConsole(hwnd, *state.setup, due);
  }
  return TRUE;
}

void OnPlayerClick(HWND hwnd, ConsoleState& state) {
  // As a click does: the button tells its parent, by a message the window's own thread sends.
  state.playerClicking = true;
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(kButtonClear, BN_CLICKED),
               reinterpret_cast<LPARAM>(state.clearButton));
  state.playerClicking = false;
}

void OnPlayerEnter(ConsoleState& state) {
  if (state.playerLines.empty()) {
    return;
  }
  SetText(state, state.input, state.playerLines.front());
  state.playerLines.pop_front();
  OnInputEnter(state);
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

void CarryOutOnConsole(HWND console, ConsoleSetup& setup, const Due& due) {
  ConsoleState* state = console ? StateOf(console) : nullptr;
  switch (due.action) {
    case Action::kPrint:
      if (state) {
        LoggedPrint(*state, due.text);
      }
      return;
    case Action::kEvent: {
      const std::optional<GameEvent> event = ParseGameEvent(due.text);
      if (!state || !event) {
        return;
      }
      setup.log->Write("event", due.text);
      const std::int64_t nowMs = ServerMs(setup);
      for (TimedPrint& print : GamePrints(*event, setup.flavour, setup.language, setup.tagged)) {
        if (print.afterMs == 0) {
          LoggedPrint(*state, print.text);
        } else {
          setup.agenda->Plan({nowMs + print.afterMs, Action::kPrint, std::move(print.text), {}, 0});
        }
      }
      return;
    }
    case Action::kPieces:
      setup.pieces.insert(setup.pieces.end(), due.pieces.begin(), due.pieces.end());
      return;
    case Action::kClear:
      // Through the window's queue, as the player's input comes: the next pump handles it.
      if (console) {
        PostMessageA(console, kMsgPlayerClick, 0, 0);
      }
      return;
    case Action::kEnter:
      if (state) {
        state->playerLines.push_back(due.text);
        PostMessageA(console, kMsgPlayerEnter, 0, 0);
      }
      return;
    default:
      return;
  }
}

void RunEnteredCommands(HWND console, ConsoleSetup& setup) {
  ConsoleState* state = console ? StateOf(console) : nullptr;
  while (!setup.entered.empty()) {
    const std::string command = std::move(setup.entered.front());
    setup.entered.pop_front();
    const bool runs = !setup.floodGate || setup.floodGate->Accepts(command, ServerMs(setup));
    setup.log->Write(runs ? "exec" : "dropped", command);
    if (state && state->history) {
      AppendAnsi(*state, state->history, (runs ? "" : "(dropped) ") + command + "\r\n");
    }
    if (state && runs && IsClearCommand(command)) {
      PlayerClear(*state, "command");
    }
  }
}

bool PrintNextPiece(HWND console, ConsoleSetup& setup) {
  if (setup.pieces.empty()) {
    return false;
  }
  const std::string piece = std::move(setup.pieces.front());
  setup.pieces.pop_front();
  if (console) {
    LoggedPrint(*StateOf(console), piece);
  }
  return true;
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
