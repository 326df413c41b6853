/*
 * Runs separate test programs and watches them from the test's own thread without letting that
 * thread's windows go deaf. PumpUntil is the core: the waits on the simulator's log poll through
 * it, so queued messages are dispatched between polls. ConsoleSim learns what the console did by
 * rereading the log the simulator writes, and acts on it through WM_COPYDATA sent to its window.
 * Its constructor must see the "ready" event before the other calls are useful. TimerWindow
 * depends on the same pump, since its bound timers tick when WM_TIMER is dispatched.
 */
#include "tests/console/win_support.h"

#include <fstream>
#include <sstream>

namespace boom::testing {

namespace {

constexpr char kTimerWindowClass[] = "BoomConsoleTestTimers";
constexpr DWORD kSimReadyTimeoutMs = 20000;

// Goes left to right and lets each backslash consume the character after it, so an escaped
// backslash followed by "n" gives a backslash and an "n", not a line feed. Characters other than
// "r" and "n" stand for themselves, and a lone backslash at the end is kept.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'r' ? '\r' : text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void PumpMessagesFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

void PumpMessagesUntil(std::int64_t atMs) {
  const std::int64_t left = atMs - MonotonicMs();
  // A moment already past leaves a negative difference, which the cast to DWORD would turn into a
  // wait of weeks.
  if (left > 0) {
    PumpMessagesFor(static_cast<DWORD>(left));
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const std::int64_t deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Asked after the queue is drained and before the deadline is checked, so effects of the
    // dispatched messages count and even a timeout of 0 looks once.
    if (done()) {
      return true;
    }
    const std::int64_t left = deadline - MonotonicMs();
    if (left <= 0) {
      return false;
    }
    // Wake for our own messages at once, and every 20 ms to look at `done` again.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left < 20 ? left : 20), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

std::optional<DWORD> RunClipboardHelper(const std::vector<std::string>& args) {
  ChildProcess helper;
  if (!helper.Start(ProgramPath("clipboard-helper.exe"), args)) {
    return std::nullopt;
  }
  return helper.WaitExit(20000);
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xB3 would be negative and index outside the digits; as
    // unsigned it gives 11 and 3, "b3".
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

std::string WriteSimScript(const std::vector<std::pair<int, std::string>>& lines) {
  const std::string path = TempFilePath("console-sim-script");
  std::ofstream out(path, std::ios::binary);
  for (const auto& [atMs, text] : lines) {
    out << atMs << ' ' << text << '\n';
  }
  return path;
}

std::vector<LogEvent> ReadEventLog(const std::string& path) {
  std::vector<LogEvent> events;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // Only whole lines count: the simulator may be writing the next one right now.
  while (std::getline(in, line) && !in.eof()) {
    const std::size_t space1 = line.find(' ');
    // With no first space, space1 + 1 wraps to 0 and this search fails too, so the check below
    // covers both. "120 copy a b" splits into 120, "copy" and "a b": later spaces belong to the
    // text.
    const std::size_t space2 = line.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos) {
      continue;
    }
    LogEvent event;
    event.ms = std::stoll(line.substr(0, space1));
    event.kind = line.substr(space1 + 1, space2 - space1 - 1);
    event.text = Unescape(std::string_view(line).substr(space2 + 1));
    events.push_back(std::move(event));
  }
  return events;
}

ConsoleSim::ConsoleSim(std::vector<std::string> args) : logPath_(TempFilePath("console-sim")) {
  args.insert(args.begin(), {"--log", logPath_});
  if (!process_.Start(ProgramPath("console-sim.exe"), args)) {
    ADD_FAILURE() << "cannot start console-sim.exe: error " << GetLastError();
    return;
  }
  // Also ends when the process exits early; readyMs_ then stays -1 and no failure is recorded
  // here, so callers check Ready().
  PumpUntil(
      [&] {
        for (const LogEvent& event : Events()) {
          if (event.kind == "ready") {
            readyMs_ = event.ms;
            return true;
          }
        }
        return !process_.Running();
      },
      kSimReadyTimeoutMs);
}

std::vector<LogEvent> ConsoleSim::EventsOf(std::string_view kind) const {
  std::vector<LogEvent> out;
  // Events() returns a fresh list that lives as long as the loop, so moving its elements out costs
  // the log nothing.
  for (LogEvent& event : Events()) {
    if (event.kind == kind) {
      out.push_back(std::move(event));
    }
  }
  return out;
}

std::vector<std::string> ConsoleSim::TextsOf(std::string_view kind) const {
  std::vector<std::string> out;
  for (LogEvent& event : EventsOf(kind)) {
    out.push_back(std::move(event.text));
  }
  return out;
}

std::string ConsoleSim::Describe(std::size_t maxTextBytes) const {
  std::ostringstream out;
  out << "console-sim log:\n";
  for (const LogEvent& event : Events()) {
    const bool cut = event.text.size() > maxTextBytes;
    out << "  " << event.ms << " " << event.kind << " "
        << ::testing::PrintToString(cut ? event.text.substr(0, maxTextBytes) : event.text)
        << (cut ? "..." : "") << "\n";
  }
  return out.str();
}

bool ConsoleSim::WaitForCount(std::string_view kind, std::size_t count, DWORD timeoutMs) const {
  // Counts from the start of the log, not from this call: to wait for one more event, pass the
  // number already there plus one.
  return PumpUntil([&] { return EventsOf(kind).size() >= count; }, timeoutMs);
}

namespace {

// WM_COPYDATA must be sent; the timeout keeps a hanging console from holding the test.
bool SendCopyData(ULONG_PTR kind, std::string_view bytes, UINT timeoutMs) {
  const HWND console = FindWindowA("ET WinConsole", "ET Console");
  if (!console) {
    return false;
  }
  COPYDATASTRUCT data{};
  data.dwData = kind;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = const_cast<char*>(bytes.data());
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(console, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                             timeoutMs, &result) != 0 &&
         result != 0;
}

}  // namespace

bool ConsoleSim::Print(std::string_view text) const {
  return SendCopyData(1, text, 5000);
}

std::optional<std::int64_t> ConsoleSim::SeenInCopy(std::string_view line, std::int64_t sinceMs,
                                                   std::string_view reprint,
                                                   DWORD timeoutMs) const {
  std::optional<std::int64_t> copiedMs;
  std::size_t reprinted = 0;
  PumpUntil(
      [&] {
        // Losses are recounted from the whole log on each poll and compared with the reprints made
        // so far. With two losses and one reprint, one more is sent; a failed Print leaves the
        // count alone, so the next poll tries again. `reprint` must contain `line`, or its copy
        // would not be recognised.
        std::size_t lost = 0;
        for (const LogEvent& event : Events()) {
          if (event.ms < sinceMs || event.text.find(line) == std::string::npos) {
            continue;
          }
          if (event.kind == "copy") {
            copiedMs = event.ms;
            return true;
          }
          lost += event.kind == "lost" ? 1 : 0;
        }
        // One print again for each loss; a console that is gone for a moment is asked again.
        if (lost > reprinted && Print(reprint)) {
          ++reprinted;
        }
        return false;
      },
      timeoutMs);
  return copiedMs;
}

void ConsoleSim::Hang(DWORD ms) const {
  // The send times out while the console sleeps in its handler, which is the point.
  SendCopyData(2, std::to_string(ms), 300);
}

TimerWindow::TimerWindow() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = &TimerWindow::Proc;
  wc.hInstance = instance;
  wc.lpszClassName = kTimerWindowClass;
  RegisterClassA(&wc);  // fails harmlessly when an earlier test registered it
  // Passing `this` lets the static Proc find the object. HWND_MESSAGE makes a message-only window,
  // which is never shown and gets no broadcasts.
  hwnd_ = CreateWindowExA(0, kTimerWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                          this);
}

TimerWindow::~TimerWindow() {
  if (hwnd_) {
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK TimerWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // Stored during creation, then passed on to DefWindowProcA, whose nonzero answer lets the
    // creation go on. Messages before this one find a null pointer and get default handling.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TimerWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (msg == WM_TIMER && self) {
    if (const auto found = self->bound_.find(wParam); found != self->bound_.end()) {
      found->second();
    }
    return 0;
  }
  if (self) {
    if (const auto found = self->handlers_.find(msg); found != self->handlers_.end()) {
      found->second(wParam, lParam);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace boom::testing
