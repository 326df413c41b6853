// The simulator as a separate process, driven the way the tool drives the game's console: found
// by class and title, given text and a posted Enter, asked by posted commands to copy and clear.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kClass[] = "ET WinConsole";
constexpr char kTitle[] = "ET Console";
constexpr UINT kWaitMs = 3000;  // generous: the machines are shared

std::int64_t QpcMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER ticks;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&ticks);
  return ticks.QuadPart * 1000 / frequency.QuadPart;
}

std::string ExeDir() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, length);
  return dir.substr(0, dir.find_last_of("\\/") + 1);
}

bool WaitUntil(const std::function<bool()>& done, UINT timeoutMs = kWaitMs) {
  const std::int64_t deadline = QpcMs() + timeoutMs;
  while (!done()) {
    if (QpcMs() > deadline) {
      return false;
    }
    Sleep(10);
  }
  return true;
}

struct LogLine {
  std::int64_t ms = 0;
  std::string kind;
  std::string text;  // as logged, escaped
};

// A private folder for one simulator's files, removed with them.
class TempFolder {
 public:
  TempFolder() {
    static int count = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "console-sim-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++count) + "\\";
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const std::string& file : files_) {
      DeleteFileA(file.c_str());
    }
    RemoveDirectoryA(path_.c_str());
  }
  std::string File(const std::string& name, const std::string& content = {}) {
    const std::string file = path_ + name;
    files_.push_back(file);
    if (!content.empty()) {
      std::ofstream(file, std::ios::binary) << content;
    }
    return file;
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// One console-sim.exe, ended by its own process handle if it is still running at the end.
class Sim {
 public:
  explicit Sim(const std::string& args, bool waitReady = true) {
    logPath_ = folder_.File("log.txt");
    std::string command = "\"" + ExeDir() + "console-sim.exe\" --log \"" + logPath_ + "\" " + args;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startedMs_ = QpcMs();
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
      ADD_FAILURE() << "cannot start " << command << ": error " << GetLastError();
      return;
    }
    CloseHandle(process_.hThread);
    if (waitReady) {
      EXPECT_TRUE(WaitFor("ready")) << "no ready line for " << args;
    }
  }
  Sim(const Sim&) = delete;
  Sim& operator=(const Sim&) = delete;
  ~Sim() {
    if (!process_.hProcess) {
      return;
    }
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hProcess);
  }

  std::int64_t StartedMs() const { return startedMs_; }
  TempFolder& Folder() { return folder_; }

  std::vector<LogLine> Log(const std::string& kind = {}) const {
    std::vector<LogLine> lines;
    std::ifstream in(logPath_, std::ios::binary);
    std::string line;
    // A line without its LF may still be being written: only whole lines count.
    while (std::getline(in, line) && !in.eof()) {
      const std::size_t first = line.find(' ');
      const std::size_t second = line.find(' ', first + 1);
      LogLine entry{std::stoll(line.substr(0, first)), line.substr(first + 1, second - first - 1),
                    second == std::string::npos ? "" : line.substr(second + 1)};
      if (kind.empty() || entry.kind == kind) {
        lines.push_back(entry);
      }
    }
    return lines;
  }

  // Waits until the log holds `count` lines of `kind`; returns the last of them.
  std::optional<LogLine> WaitFor(const std::string& kind, std::size_t count = 1,
                                 UINT timeoutMs = kWaitMs) const {
    std::vector<LogLine> lines;
    if (!WaitUntil([&] { return (lines = Log(kind)).size() >= count; }, timeoutMs)) {
      return std::nullopt;
    }
    return lines[count - 1];
  }

  std::optional<DWORD> WaitExit(DWORD timeoutMs = kWaitMs) const {
    DWORD code = 0;
    if (WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_.hProcess, &code)) {
      return std::nullopt;
    }
    return code;
  }

 private:
  TempFolder folder_;
  std::string logPath_;
  PROCESS_INFORMATION process_{};
  std::int64_t startedMs_ = 0;
};

HWND Console() {
  return FindWindowA(kClass, kTitle);
}
HWND Input(HWND console) {
  return FindWindowExA(console, nullptr, "Edit", nullptr);
}
HWND Output(HWND console) {
  return FindWindowExA(console, Input(console), "Edit", nullptr);
}

bool Answers(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeoutMs = kWaitMs,
             DWORD_PTR* result = nullptr) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(hwnd, msg, wParam, lParam, SMTO_NORMAL, timeoutMs,
                             result ? result : &ignored) != 0;
}

std::string Text(HWND hwnd) {
  DWORD_PTR length = 0;
  EXPECT_TRUE(Answers(hwnd, WM_GETTEXTLENGTH, 0, 0, kWaitMs, &length));
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  EXPECT_TRUE(Answers(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), kWaitMs,
                      &copied));
  text.resize(copied);
  return text;
}

bool SendCopyData(HWND console, ULONG_PTR kind, const std::string& bytes, UINT timeoutMs) {
  COPYDATASTRUCT data{kind, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
  return Answers(console, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), timeoutMs);
}

void Print(HWND console, const std::string& text) {
  ASSERT_TRUE(SendCopyData(console, 1, text, kWaitMs));
}

std::optional<std::string> ClipboardText() {
  if (!WaitUntil([] { return OpenClipboard(nullptr) != 0; })) {
    return std::nullopt;
  }
  std::optional<std::string> text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void SetClipboardText(const std::string& text) {
  ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != 0; }));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

// Posts a console command as the tool does and waits until the simulator has carried it out.
void PostCommand(const Sim& sim, HWND console, WPARAM id, const char* kind) {
  const std::size_t before = sim.Log(kind).size();
  ASSERT_TRUE(PostMessageA(console, WM_COMMAND, id, 0));
  ASSERT_TRUE(sim.WaitFor(kind, before + 1)) << kind;
}

TEST(ConsoleSimWine, ControlsAreMadeInTheGamesOrder) {
  Sim sim("");
  const HWND console = Console();
  ASSERT_TRUE(console);
  const HWND input = Input(console);
  ASSERT_TRUE(input);
  EXPECT_EQ(GetWindowLongA(input, GWL_STYLE) & ES_MULTILINE, 0) << "the first Edit is one line";
  const struct {
    int id;
    const char* caption;
  } buttons[] = {{1, "Copy"}, {3, "Clear"}, {2, "Quit"}};
  for (const auto& button : buttons) {
    const HWND hwnd = GetDlgItem(console, button.id);
    char kind[32] = {};
    char caption[32] = {};
    GetClassNameA(hwnd, kind, sizeof kind);
    GetWindowTextA(hwnd, caption, sizeof caption);
    EXPECT_STREQ(kind, "Button") << button.id;
    EXPECT_STREQ(caption, button.caption) << button.id;
  }
  const HWND output = Output(console);
  ASSERT_TRUE(output);
  const LONG style = GetWindowLongA(output, GWL_STYLE);
  EXPECT_NE(style & ES_MULTILINE, 0);
  EXPECT_NE(style & ES_READONLY, 0);
  EXPECT_FALSE(FindWindowExA(console, output, "Edit", nullptr)) << "the output is the last Edit";
}

TEST(ConsoleSimWine, PostedEnterExecutesTheInputOnceAndEchoesIt) {
  Sim sim("");
  const HWND console = Console();
  const HWND input = Input(console);
  ASSERT_TRUE(Answers(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("say_team ^3hi ^7there")));
  ASSERT_TRUE(PostMessageA(input, WM_KEYDOWN, VK_RETURN, 0));
  const std::optional<LogLine> exec = sim.WaitFor("exec");
  ASSERT_TRUE(exec);
  EXPECT_EQ(exec->text, "say_team ^3hi ^7there");
  EXPECT_EQ(Text(input), "") << "the field is emptied";
  EXPECT_EQ(Text(Output(console)), "]say_team hi there\r\n");
  // Anything queued behind the Enter has been handled once this answers.
  ASSERT_TRUE(Answers(input, WM_NULL, 0, 0));
  EXPECT_EQ(sim.Log("exec").size(), 1u) << "one Enter, one command";
  EXPECT_TRUE(sim.Log("print").empty()) << "the echo is the console's, not a print";
}

TEST(ConsoleSimWine, CopyPutsTheCleanedOutputOnTheClipboardAndClearEmptiesIt) {
  Sim sim("");
  const HWND console = Console();
  SetClipboardText("left by someone else");
  const DWORD sequence = GetClipboardSequenceNumber();
  PostCommand(sim, console, 1, "copy");
  EXPECT_EQ(ClipboardText(), "left by someone else") << "an empty output copies nothing";
  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);

  const struct {
    std::vector<std::string> prints;
    std::string clipboard;
  } cases[] = {
      {{"^1Planted at ^7the North Gate.\n"}, "Planted at the North Gate.\r\n"},
      {{"a\rb\n\rc\r\n"}, "a\r\nb\r\nc\r\n\r\n"},
      {{"one\n", "^^1two^", "\n"}, "one\r\n^two^\r\n"},
  };
  for (const auto& c : cases) {
    for (const std::string& text : c.prints) {
      Print(console, text);
    }
    PostCommand(sim, console, 1, "copy");
    EXPECT_EQ(ClipboardText(), c.clipboard);
    PostCommand(sim, console, 3, "clear");
    EXPECT_EQ(Text(Output(console)), "");
  }
  EXPECT_EQ(sim.Log("print")[1].text, R"(a\rb\n\rc\r\n)") << "prints are logged on one line";

  const DWORD afterCases = GetClipboardSequenceNumber();
  PostCommand(sim, console, 1, "copy");
  EXPECT_EQ(ClipboardText(), "one\r\n^two^\r\n") << "a cleared output copies nothing";
  EXPECT_EQ(GetClipboardSequenceNumber(), afterCases);
}

// The tool's copy and clear are two posted commands: whatever the console prints between them
// is cleared unseen, and the log names exactly that text, just before the clear.
TEST(ConsoleSimWine, ClearLogsAsLostWhatWasPrintedAfterTheLastCopy) {
  Sim sim("");
  const HWND console = Console();
  const struct {
    std::vector<std::string> beforeCopy;
    std::vector<std::string> afterCopy;
    std::optional<std::string> lost;  // as logged, escaped
  } cases[] = {
      {{"^1Planted at ^7the Depot.\n"}, {}, std::nullopt},
      {{"seen\n"}, {"^1Planted at ^7the Depot.\n"}, R"(Planted at the Depot.\r\n)"},
      {{}, {"a\rb\n", "c\\d"}, R"(a\r\nb\r\nc\\d)"},
      {{}, {}, std::nullopt},
  };
  std::size_t lostLines = 0;
  for (const auto& c : cases) {
    for (const std::string& text : c.beforeCopy) {
      Print(console, text);
    }
    PostCommand(sim, console, 1, "copy");
    for (const std::string& text : c.afterCopy) {
      Print(console, text);
    }
    PostCommand(sim, console, 3, "clear");
    const std::vector<LogLine> log = sim.Log();
    ASSERT_GE(log.size(), 2u);
    if (c.lost) {
      ++lostLines;
      EXPECT_EQ(log[log.size() - 2].kind, "lost");
      EXPECT_EQ(log[log.size() - 2].text, *c.lost);
    }
    EXPECT_EQ(sim.Log("lost").size(), lostLines) << (c.lost ? *c.lost : "nothing lost");
  }

  // The console's own echo of a command is output like any print.
  const HWND input = Input(console);
  ASSERT_TRUE(Answers(input, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("say_team ^3hi")));
  ASSERT_TRUE(PostMessageA(input, WM_KEYDOWN, VK_RETURN, 0));
  ASSERT_TRUE(sim.WaitFor("exec"));
  PostCommand(sim, console, 3, "clear");
  const std::vector<LogLine> lost = sim.Log("lost");
  ASSERT_EQ(lost.size(), lostLines + 1);
  EXPECT_EQ(lost.back().text, R"(]say_team hi\r\n)");
}

// Printed text and its form in the output, `length` characters there, in lines as the game's
// output holds them (a single 16K line is slow to lay out under Wine).
struct Filler {
  std::string printed;
  std::string output;
};

Filler Lines(std::size_t length, char c) {
  Filler filler;
  while (filler.output.size() + 80 <= length) {
    filler.printed += std::string(78, c) + "\n";
    filler.output += std::string(78, c) + "\r\n";
  }
  filler.printed += std::string(length - filler.output.size(), c);
  filler.output += std::string(length - filler.output.size(), c);
  return filler;
}

TEST(ConsoleSimWine, PrintPassing16384CharactersReplacesTheOutput) {
  Sim sim("");
  const HWND console = Console();
  const Filler full = Lines(16000, 'a');
  const Filler nearlyFull = Lines(16383, 'a');
  const Filler twoShort = Lines(16382, 'a');
  const Filler rest = Lines(384, 'b');
  const Filler oneTooMany = Lines(385, 'b');
  const struct {
    const Filler& before;
    std::string printed;
    std::string output;
  } cases[] = {
      {full, rest.printed, full.output + rest.output},
      {full, oneTooMany.printed, oneTooMany.output},
      {nearlyFull, "\n", "\r\n"},                    // the break counts as its two characters
      {twoShort, "^1\n", twoShort.output + "\r\n"},  // colour codes do not count
  };
  for (const auto& c : cases) {
    PostCommand(sim, console, 3, "clear");
    Print(console, c.before.printed);
    ASSERT_EQ(Text(Output(console)).size(), c.before.output.size());
    Print(console, c.printed);
    const std::string output = Text(Output(console));
    EXPECT_EQ(output.size(), c.output.size()) << c.before.output.size() << " + " << c.printed;
    EXPECT_TRUE(output == c.output) << c.before.output.size() << " + " << c.printed;
  }
}

TEST(ConsoleSimWine, HangStopsAnsweringForItsTime) {
  Sim sim("--hang 1500:1500");
  const HWND console = Console();
  std::int64_t stoppedMs = 0;
  ASSERT_TRUE(WaitUntil([&] { return !Answers(console, WM_NULL, 0, 0, 100); }, 4000));
  stoppedMs = QpcMs();
  EXPECT_GE(stoppedMs - sim.StartedMs(), 1500);
  ASSERT_TRUE(WaitUntil([&] { return Answers(console, WM_NULL, 0, 0, 100); }, 4000));
  EXPECT_GE(QpcMs() - stoppedMs, 1000);

  // A hang asked for now: the asking message itself is not answered in time either.
  EXPECT_FALSE(SendCopyData(console, 2, "1200", 100));
  const std::int64_t askedMs = QpcMs();
  EXPECT_FALSE(Answers(console, WM_NULL, 0, 0, 100));
  ASSERT_TRUE(WaitUntil([&] { return Answers(console, WM_NULL, 0, 0, 100); }, 4000));
  EXPECT_GE(QpcMs() - askedMs, 900);
}

TEST(ConsoleSimWine, ReopenMakesAFreshWindowAfterTheGap) {
  Sim sim("--reopen-every 1200:400");
  const HWND first = Console();
  ASSERT_TRUE(first);
  Print(first, "old text\n");
  ASSERT_TRUE(WaitUntil([] { return !Console(); }));
  const std::int64_t goneMs = QpcMs();
  // FindWindowA sees the new window while it is still making its children.
  ASSERT_TRUE(WaitUntil([] {
    const HWND console = Console();
    return console && Output(console);
  }));
  const HWND second = Console();
  EXPECT_GE(QpcMs() - goneMs, 250);
  EXPECT_NE(second, first);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(Text(Output(second)), "") << "the new window starts empty";
  const std::vector<LogLine> log = sim.Log();
  std::string kinds;
  for (const LogLine& line : log) {
    kinds += line.kind + " ";
  }
  EXPECT_EQ(kinds, "open ready print close open ");
  EXPECT_GE(log[4].ms - log[3].ms, 350) << "the gap is kept";
}

TEST(ConsoleSimWine, ScriptPrintsAtItsTimesAfterALateStartThenQuits) {
  TempFolder folder;
  const std::string script = folder.File("script.txt",
                                         "# lines before the window exists are lost\n"
                                         "300 early\\n\n"
                                         "1000 ^1Planted at ^7the Depot\\n\r\n"
                                         "1500 Defused\\x20at the Depot\\n\n");
  Sim sim("--start-late 800 --quit-after 2500 --script \"" + script + "\"", false);
  EXPECT_TRUE(WaitUntil([&] { return !sim.Log().empty() || QpcMs() - sim.StartedMs() > 500; }));
  EXPECT_FALSE(Console()) << "no window before the late start";
  const std::optional<LogLine> ready = sim.WaitFor("ready");
  ASSERT_TRUE(ready);
  EXPECT_GE(ready->ms - sim.StartedMs(), 800);
  ASSERT_EQ(sim.WaitExit(5000), 0u);

  const std::vector<LogLine> prints = sim.Log("print");
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].text, R"(^1Planted at ^7the Depot\n)");
  EXPECT_EQ(prints[1].text, R"(Defused at the Depot\n)");
  EXPECT_GE(prints[0].ms - sim.StartedMs(), 1000);
  EXPECT_LE(prints[0].ms - sim.StartedMs(), 1700);
  EXPECT_GE(prints[1].ms - prints[0].ms, 350);
  EXPECT_LE(prints[1].ms - prints[0].ms, 650);
  EXPECT_EQ(sim.Log().back().kind, "close");
}

TEST(ConsoleSimWine, QuitButtonEndsWithZeroAndBadArgumentsWithTwo) {
  {
    Sim sim("");
    ASSERT_TRUE(PostMessageA(Console(), WM_COMMAND, 2, 0));
    EXPECT_EQ(sim.WaitExit(), 0u);
    EXPECT_EQ(sim.Log().back().kind, "close");
  }
  for (const char* args :
       {"--hang 5", "--bogus 1", "--reopen-every 0", "--script C:\\no\\such\\folder\\script.txt"}) {
    Sim sim(args, false);
    EXPECT_EQ(sim.WaitExit(), 2u) << args;
  }
}

}  // namespace
