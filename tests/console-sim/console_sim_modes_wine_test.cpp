// The simulator's modes as a separate process, driven the way the tool drives the game's
// console: the modern client's flavour, the server's flood rule, the frame loop and the cost log.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/console-sim/game_controls.h"
#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"

namespace boom::testing {
namespace {

constexpr char kOriginalClass[] = "ET WinConsole";
constexpr char kLegacyClass[] = "ET: Legacy WinConsole";
constexpr char kLegacyTitle[] = "ET Legacy Console";
constexpr UINT kAnswerMs = 3000;  // generous: the machines are shared
constexpr DWORD kLogWaitMs = 5000;
// How late a frame may start on a loaded machine under Wine.
constexpr std::int64_t kFrameSlackMs = 400;
constexpr std::size_t kStampSize = kSimStampSize;

bool Answers(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD_PTR* result = nullptr) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(hwnd, msg, wParam, lParam, SMTO_NORMAL, kAnswerMs,
                             result ? result : &ignored) != 0;
}

std::size_t Count(const ConsoleSim& sim, std::string_view kind) {
  return sim.EventsOf(kind).size();
}

// Prints and waits until the console has: in the frame loop a print lands after the pump that
// received it, and a message sent meanwhile may be handled before it.
void PrintAndWait(const ConsoleSim& sim, const std::string& text) {
  const std::size_t before = Count(sim, "print");
  ASSERT_TRUE(sim.Print(text));
  ASSERT_TRUE(sim.WaitForCount("print", before + 1, kLogWaitMs)) << sim.Describe(200);
}

// Types `command` as the tool does (WM_SETTEXT, then a posted Enter) and waits until the console
// has run or dropped it: that log event.
LogEvent Type(const ConsoleSim& sim, HWND console, const std::string& command) {
  const std::size_t before = Count(sim, "exec") + Count(sim, "dropped");
  const HWND input = SimInputOf(console);
  EXPECT_TRUE(SetTextOf(input, command));
  EXPECT_TRUE(PostMessageA(input, WM_KEYDOWN, VK_RETURN, 0));
  std::optional<LogEvent> done;
  PumpUntil(
      [&] {
        std::size_t seen = 0;
        for (const LogEvent& event : sim.Events()) {
          if ((event.kind == "exec" || event.kind == "dropped") && ++seen > before) {
            done = event;
            return true;
          }
        }
        return false;
      },
      kLogWaitMs);
  EXPECT_TRUE(done) << command << "\n" << sim.Describe(200);
  return done.value_or(LogEvent{});
}

struct Clipboard {
  bool hasUnicode = false;
  std::wstring unicode;
  std::string ansi;
};

Clipboard ReadClipboard() {
  Clipboard clip;
  EXPECT_TRUE(PumpUntil([] { return OpenClipboard(nullptr) != 0; }, kAnswerMs));
  clip.hasUnicode = IsClipboardFormatAvailable(CF_UNICODETEXT) != 0;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      clip.unicode = chars;
      GlobalUnlock(data);
    }
  }
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      clip.ansi = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return clip;
}

TEST(ConsoleSimLegacyWine, WindowHasItsClassTitleAndTheGamesControlsAsUnicodeWindows) {
  ConsoleSim sim({"--flavour", "legacy"});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  EXPECT_FALSE(FindWindowA(kOriginalClass, nullptr)) << "no window of the original's class";
  const HWND console = FindWindowA(kLegacyClass, kLegacyTitle);
  ASSERT_TRUE(console);
  EXPECT_TRUE(IsWindowUnicode(console));
  ExpectTheGamesControls(console);
  const HWND input = SimInputOf(console);
  ASSERT_TRUE(input);
  EXPECT_TRUE(IsWindowUnicode(input));
  const HWND output = SimOutputOf(console);
  ASSERT_TRUE(output);
  EXPECT_EQ(GetDlgCtrlID(output), 100);
  EXPECT_TRUE(IsWindowUnicode(output));

  // The original's controls are ANSI windows, so the check above tells the two apart.
  sim.End();
  ConsoleSim original;
  const HWND plain = FindWindowA(kOriginalClass, "ET Console");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(IsWindowUnicode(SimInputOf(plain)));
  EXPECT_FALSE(IsWindowUnicode(SimOutputOf(plain)));
}

TEST(ConsoleSimLegacyWine, TitleOptionNamesTheWindowInEitherFlavour) {
  const struct {
    std::vector<std::string> args;
    const char* windowClass;
    const char* title;
    const char* notTitle;
  } cases[] = {
      {{"--flavour", "legacy", "--title", "ET: Legacy Console"},
       kLegacyClass,
       "ET: Legacy Console",
       kLegacyTitle},
      {{"--flavour", "legacy", "--title", "ET: Legacy Dedicated Server"},
       kLegacyClass,
       "ET: Legacy Dedicated Server",
       kLegacyTitle},
      {{"--title", "ET Console of another name"},
       kOriginalClass,
       "ET Console of another name",
       "ET Console"},
  };
  for (const auto& c : cases) {
    ConsoleSim sim(c.args);
    ASSERT_TRUE(sim.Ready()) << sim.Describe();
    const HWND console = FindWindowA(c.windowClass, c.title);
    EXPECT_TRUE(console) << c.title;
    EXPECT_FALSE(FindWindowA(c.windowClass, c.notTitle)) << c.title;
    EXPECT_TRUE(console && SimOutputOf(console)) << c.title;
  }
}

TEST(ConsoleSimLegacyWine, CopyPutsUnicodeTextOnTheClipboardWhoseAnsiFormHoldsTheStampedPrints) {
  const std::int64_t startedMs = MonotonicMs();
  ConsoleSim sim({"--flavour", "legacy"});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = FindWindowA(kLegacyClass, kLegacyTitle);
  ASSERT_TRUE(console);
  // A word beyond ASCII, in whatever ANSI code page the prefix has.
  const std::wstring wideWord = L"D\u00e9j\u00e0";
  const std::string ansiWord = AnsiOf(wideWord);
  ASSERT_EQ(ansiWord.size(), 4u) << "the ANSI code page has no single bytes for the word";

  ASSERT_TRUE(sim.Print("^1Planted at ^7the North Gate.\n"));
  // The engine prints UTF-8; a byte that is not UTF-8 is taken as Latin-1, as the modern
  // engine takes old clients' names.
  ASSERT_TRUE(sim.Print("two\nlines D\xc3\xa9j\xc3\xa0\n"));
  ASSERT_TRUE(sim.Print("old D\xe9j\xe0 and ^\xc3\xa9 and ^ 3\n"));
  const LogEvent typed = Type(sim, console, "say_team ^3hi");
  ASSERT_EQ(typed.kind, "exec");
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonCopy, kLogWaitMs)) << "copy\n"
                                                                          << sim.Describe(200);
  const Clipboard clip = ReadClipboard();

  EXPECT_TRUE(clip.hasUnicode) << "a Unicode edit copies CF_UNICODETEXT";
  EXPECT_EQ(clip.ansi, sim.EventsOf("copy").back().text) << "CF_TEXT made from it reads the same";
  EXPECT_EQ(TextOf(SimOutputOf(console)), clip.ansi);
  EXPECT_EQ(AnsiOf(clip.unicode), clip.ansi);
  EXPECT_NE(clip.unicode.find(L"lines " + wideWord + L"\r\n"), std::wstring::npos)
      << "UTF-8 went into the Unicode output";
  // The colour code took the first byte of the character; the one left is no character.
  EXPECT_NE(clip.unicode.find(L"old " + wideWord + L" and \ufffd and ^ 3\r\n"), std::wstring::npos)
      << "Latin-1 went in as its characters";

  const std::vector<std::string> lines = SimLinesOf(clip.ansi);
  ASSERT_EQ(lines.size(), 5u) << clip.ansi;
  const std::vector<LogEvent> prints = sim.EventsOf("print");
  ASSERT_EQ(prints.size(), 3u);
  // One stamp a print, on its first line.
  const struct {
    std::size_t line;
    std::size_t print;
    std::string text;
  } stamped[] = {{0, 0, "Planted at the North Gate."}, {1, 1, "two"}, {3, 2, ""}};
  for (const auto& s : stamped) {
    const std::optional<std::int64_t> stamp = SimStampOf(lines[s.line]);
    ASSERT_TRUE(stamp) << "'" << lines[s.line] << "'";
    if (!s.text.empty()) {
      EXPECT_EQ(lines[s.line].substr(kStampSize), s.text);
    }
    // The server time of the print: since the simulator started, which was after this test
    // started it and before it was ready.
    EXPECT_LE(*stamp, prints[s.print].ms - startedMs + 1) << lines[s.line];
    EXPECT_GE(*stamp, prints[s.print].ms - sim.ReadyMs() - 1) << lines[s.line];
  }
  EXPECT_EQ(lines[2], "lines " + ansiWord) << "the second line of a print has no stamp";
  EXPECT_EQ(lines[4], "]say_team hi") << "the echo of a typed command has no stamp";
  EXPECT_EQ(clip.ansi.substr(clip.ansi.size() - 2), "\r\n");
}

TEST(ConsoleSimServerWine, ChatTooSoonAfterAnAcceptedCommandIsDroppedAndEchoNever) {
  ConsoleSim sim({"--server"});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = FindWindowA(kOriginalClass, "ET Console");
  ASSERT_TRUE(console);
  const LogEvent first = Type(sim, console, "say_team ^320 sec to Explosion ^7North Gate.");
  EXPECT_EQ(first.kind, "exec");
  EXPECT_EQ(first.text, "say_team ^320 sec to Explosion ^7North Gate.");
  // Right after it, echo runs: it is never sent, so it never counts.
  for (const char* echo : {"echo \"^3Boomcount ^7Launch\"", "echo again", "ECHO loud"}) {
    const LogEvent event = Type(sim, console, echo);
    EXPECT_EQ(event.kind, "exec") << echo;
    EXPECT_LT(event.ms - first.ms, 800) << "the echo tested nothing: too late";
  }

  PumpMessagesUntil(first.ms + 300);
  const LogEvent soon = Type(sim, console, "say_team ^310 sec to Explosion ^7North Gate.");
  EXPECT_EQ(soon.kind, "dropped") << sim.Describe();
  EXPECT_EQ(soon.text, "say_team ^310 sec to Explosion ^7North Gate.");
  EXPECT_LT(soon.ms - first.ms, 800);
  EXPECT_NE(TextOf(SimOutputOf(console))
                .value_or("")
                .find("]say_team 10 sec to Explosion North Gate.\r\n"),
            std::string::npos)
      << "a dropped command is echoed all the same";

  PumpMessagesUntil(first.ms + 900);
  const LogEvent later = Type(sim, console, "say_team ^35 sec to Explosion ^7North Gate.");
  EXPECT_EQ(later.kind, "exec") << sim.Describe();
  EXPECT_GE(later.ms - first.ms, 800);
  const LogEvent echo = Type(sim, console, "echo right after");
  EXPECT_EQ(echo.kind, "exec");

  // The echoes in between did not start an interval: a chat 850 ms after an accepted one runs.
  PumpMessagesUntil(later.ms + 100);
  EXPECT_EQ(Type(sim, console, "echo in between").kind, "exec");
  PumpMessagesUntil(later.ms + 850);
  EXPECT_EQ(Type(sim, console, "say_team ^34 sec").kind, "exec") << sim.Describe();
}

TEST(ConsoleSimServerWine, WithoutServerEveryCommandRuns) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = FindWindowA(kOriginalClass, "ET Console");
  ASSERT_TRUE(console);
  const LogEvent first = Type(sim, console, "say_team one");
  const LogEvent second = Type(sim, console, "say_team two");
  EXPECT_EQ(first.kind, "exec");
  EXPECT_EQ(second.kind, "exec");
  EXPECT_LT(second.ms - first.ms, 800) << "the second tested nothing: too late";
  EXPECT_EQ(Count(sim, "dropped"), 0u);
}

// An echo runs as the game runs it: its text is a print of its own after the echo of the line,
// without its quotes and colour codes, and stamped in the modern client as every print.
TEST(ConsoleSimServerWine, AnEchoPrintsItsTextAsAPrintOfItsOwn) {
  for (const bool modern : {false, true}) {
    ConsoleSim sim(modern ? std::vector<std::string>{"--flavour", "legacy"}
                          : std::vector<std::string>{});
    ASSERT_TRUE(sim.Ready()) << sim.Describe();
    const HWND console = sim.Window();
    EXPECT_EQ(Type(sim, console, "echo \"^3Boomcount ^7Launch\"").kind, "exec");
    ASSERT_TRUE(sim.WaitForCount("print", 1, kLogWaitMs)) << sim.Describe();
    EXPECT_EQ(sim.EventsOf("print")[0].text, "^3Boomcount ^7Launch\n");
    const std::vector<std::string> lines = SimLinesOf(TextOf(SimOutputOf(console)).value_or(""));
    ASSERT_EQ(lines.size(), 2u) << sim.Describe();
    EXPECT_EQ(lines[0], "]echo \"Boomcount Launch\"") << "the echo of a typed line has no stamp";
    EXPECT_EQ(SimUnstamped(lines[1]), "Boomcount Launch");
    EXPECT_EQ(SimStampOf(lines[1]).has_value(), modern) << lines[1];
  }
}

// How long SendMessageTimeout takes to come back, in milliseconds.
double RoundTripMs(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  const std::int64_t before = MonotonicMs();
  EXPECT_TRUE(Answers(hwnd, msg, wParam, lParam));
  return static_cast<double>(MonotonicMs() - before);
}

// The phase of `ms` on a grid of `frameMs` through `anchorMs`, in (-frameMs/2, frameMs/2].
std::int64_t Phase(std::int64_t ms, std::int64_t anchorMs, std::int64_t frameMs) {
  std::int64_t phase = ((ms - anchorMs) % frameMs + frameMs) % frameMs;
  return phase > frameMs / 2 ? phase - frameMs : phase;
}

// Whether moments that would fall all over a grid of `frameMs` handled at once fall on it, each
// frame's start, a little late at worst: all but two within 15 ms of their median phase.
void ExpectOnTheFrameGrid(const std::vector<std::int64_t>& handledMs, std::int64_t frameMs) {
  ASSERT_FALSE(handledMs.empty());
  std::vector<std::int64_t> phases;
  for (const std::int64_t ms : handledMs) {
    phases.push_back(Phase(ms, handledMs.front(), frameMs));
  }
  std::sort(phases.begin(), phases.end());
  const std::int64_t median = phases[phases.size() / 2];
  std::size_t onGrid = 0;
  for (const std::int64_t phase : phases) {
    onGrid += std::abs(Phase(phase, median, frameMs)) <= 15 ? 1 : 0;
  }
  EXPECT_GE(onGrid, handledMs.size() - 2) << ::testing::PrintToString(phases);
}

// The output's line count and its text, which the tool's reading road asks, are answered only
// when a frame pumps, as any message is.
TEST(ConsoleSimFramesWine, SentMessagesWaitForTheNextFramesPump) {
  constexpr int kFrameMs = 100;
  ConsoleSim sim({"--frame-ms", std::to_string(kFrameMs), "--script",
                  WriteSimScript({{0, "Planted at the Depot.\\n"}})});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = FindWindowA(kOriginalClass, "ET Console");
  ASSERT_TRUE(console);
  const HWND output = SimOutputOf(console);
  ASSERT_TRUE(sim.WaitForCount("print", 1, kLogWaitMs));
  char text[256] = {};
  const struct {
    const char* name;
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {"WM_NULL", console, WM_NULL, 0, 0},
      {"EM_GETLINECOUNT", output, EM_GETLINECOUNT, 0, 0},
      {"WM_GETTEXT", output, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)},
  };
  for (const auto& c : cases) {
    double total = 0;
    double longest = 0;
    constexpr int kSends = 16;
    for (int i = 0; i < kSends; ++i) {
      // At varying points of the frame.
      Sleep(static_cast<DWORD>(i * 23 % kFrameMs));
      const double ms = RoundTripMs(c.hwnd, c.msg, c.wParam, c.lParam);
      total += ms;
      longest = std::max(longest, ms);
    }
    // Sent at random points of 100 ms frames, a message waits 50 ms on average; handled at once
    // it would come back in well under a millisecond.
    EXPECT_GE(total / kSends, 20.0) << c.name << " answered between frames";
    EXPECT_LE(longest, kFrameMs + kFrameSlackMs) << c.name;
  }
  EXPECT_STREQ(text, "Planted at the Depot.\r\n");
  const std::vector<LogEvent> reads = sim.EventsOf("read");
  ASSERT_EQ(reads.size(), 16u) << "each WM_GETTEXT of another program is a read";
  std::vector<std::int64_t> readMs;
  for (const LogEvent& read : reads) {
    EXPECT_EQ(read.text, "Planted at the Depot.\r\n");
    readMs.push_back(read.ms);
  }
  ExpectOnTheFrameGrid(readMs, kFrameMs);
}

TEST(ConsoleSimFramesWine, PostedCopiesAndScriptPrintsHappenAtFrameStarts) {
  constexpr std::int64_t kFrameMs = 100;
  // Script prints at times off the grid, after the copies: a copy of an output that holds text
  // holds its pump for as long as the game's, and so would move the copies after it.
  std::vector<std::pair<int, std::string>> script;
  for (int i = 0; i < 8; ++i) {
    script.emplace_back(3000 + i * 137, "line " + std::to_string(i) + "\\n");
  }
  ConsoleSim sim({"--frame-ms", std::to_string(kFrameMs), "--script", WriteSimScript(script)});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = FindWindowA(kOriginalClass, "ET Console");
  ASSERT_TRUE(console);
  std::vector<std::int64_t> postedMs;
  for (int i = 0; i < 10; ++i) {
    Sleep(37);
    postedMs.push_back(MonotonicMs());
    ASSERT_TRUE(PostMessageA(console, WM_COMMAND, 1, 0));
  }
  ASSERT_TRUE(sim.WaitForCount("copy", 10, kLogWaitMs)) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("print", 8, kLogWaitMs)) << sim.Describe();
  const std::vector<LogEvent> copies = sim.EventsOf("copy");
  std::vector<std::int64_t> handledMs;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    EXPECT_EQ(copies[i].text, "") << "copy " << i << " came after a print";
    EXPECT_GE(copies[i].ms, postedMs[i]);
    EXPECT_LE(copies[i].ms - postedMs[i], kFrameMs + kFrameSlackMs) << "copy " << i;
    handledMs.push_back(copies[i].ms);
  }
  for (const LogEvent& print : sim.EventsOf("print")) {
    handledMs.push_back(print.ms);
  }
  // Posted every 37 ms, handled at once, they would fall all over a 100 ms grid.
  ExpectOnTheFrameGrid(handledMs, kFrameMs);
}

// The game takes a typed line when its Enter comes, inside the pump: it empties the field and
// echoes the line. It runs the line in the frame's work after that pump. A console hung inside
// its pump lets the test queue the Enter and a copy behind it, for that same pump.
TEST(ConsoleSimFramesWine, ACommandRunsInTheFramesWorkAfterThePumpThatTookItsEnter) {
  constexpr std::int64_t kFrameMs = 100;
  ConsoleSim sim({"--frame-ms", std::to_string(kFrameMs)});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = FindWindowA(kOriginalClass, "ET Console");
  ASSERT_TRUE(console);
  const HWND input = SimInputOf(console);
  ASSERT_TRUE(SetTextOf(input, "say_team ^3one"));
  EXPECT_FALSE(sim.Hang(1000)) << "the console hangs in its pump";
  ASSERT_TRUE(PostMessageA(input, WM_CHAR, 13, 0));
  ASSERT_TRUE(PostMessageA(console, WM_COMMAND, 1, 0));
  ASSERT_TRUE(sim.WaitForCount("exec", 1, kLogWaitMs)) << sim.Describe();
  std::string kinds;
  for (const LogEvent& event : sim.Events()) {
    kinds += event.kind + " ";
  }
  EXPECT_EQ(kinds, "open ready typed copy exec ") << sim.Describe();
  const std::vector<LogEvent> copies = sim.EventsOf("copy");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].text, "]say_team one\r\n") << "the pump echoed the line before the copy";
  EXPECT_EQ(sim.EventsOf("typed")[0].text, "say_team ^3one");
  EXPECT_EQ(sim.EventsOf("exec")[0].text, "say_team ^3one");
  EXPECT_LE(sim.EventsOf("exec")[0].ms - copies[0].ms, kFrameMs / 2) << "in that frame";
}

// Two lines entered in one pump both run, in order, in that frame's work. The player's lines of
// a script are typed in one frame's work and reach the input in the next pump.
TEST(ConsoleSimFramesWine, LinesEnteredInOnePumpAllRunInOrder) {
  constexpr std::int64_t kFrameMs = 100;
  const std::string script = TempFilePath("script");
  ASSERT_TRUE(WriteFileBytes(script,
                             "1000 Planted at the Depot.\\n\n"
                             "1000:enter say one\n"
                             "1000:enter say two\n"));
  ConsoleSim sim({"--frame-ms", std::to_string(kFrameMs), "--script", script});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("exec", 2, kLogWaitMs)) << sim.Describe();
  const std::vector<LogEvent> execs = sim.EventsOf("exec");
  EXPECT_EQ(execs[0].text, "say one");
  EXPECT_EQ(execs[1].text, "say two");
  EXPECT_LE(execs[1].ms - execs[0].ms, kFrameMs / 2) << "in one frame";
  EXPECT_GE(execs[0].ms - sim.EventsOf("print")[0].ms, kFrameMs / 2) << "the frame after";
  EXPECT_TRUE(sim.EventsOf("typed").empty()) << "the player's typing is not another program's";
  EXPECT_EQ(TextOf(SimOutputOf(sim.Window())), "Planted at the Depot.\r\n]say one\r\n]say two\r\n");
}

// A line printed in pieces lands a piece a frame, with one stamp; a reader between the frames
// finds the line unended.
TEST(ConsoleSimFramesWine, PiecesOfALineLandInSuccessiveFrames) {
  constexpr std::int64_t kFrameMs = 50;
  ConsoleSim sim({"--flavour", "legacy", "--frame-ms", std::to_string(kFrameMs)});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND output = SimOutputOf(FindWindowA(kLegacyClass, kLegacyTitle));
  ASSERT_TRUE(output);
  const std::vector<std::string> pieces = {"Planted ", "at the ", "^1Depot", ".\n"};
  ASSERT_TRUE(sim.PrintPieces(pieces));
  // One read a frame while they land.
  std::vector<std::string> reads;
  PumpUntil(
      [&] {
        reads.push_back(TextOf(output).value_or(""));
        return sim.EventsOf("print").size() == pieces.size();
      },
      kLogWaitMs);
  const std::vector<LogEvent> prints = sim.EventsOf("print");
  ASSERT_EQ(prints.size(), pieces.size()) << sim.Describe();
  // Each in a frame of its own: on the frame grid from the first, no two share a frame.
  std::vector<std::int64_t> frames;
  for (std::size_t i = 0; i < prints.size(); ++i) {
    EXPECT_EQ(prints[i].text, pieces[i]);
    const double sinceFirst = static_cast<double>(prints[i].ms - prints[0].ms);
    frames.push_back(std::llround(sinceFirst / static_cast<double>(kFrameMs)));
    if (i > 0) {
      EXPECT_GT(frames[i], frames[i - 1]) << "piece " << i;
      EXPECT_LE(prints[i].ms - prints[i - 1].ms, kFrameMs + kFrameSlackMs) << "piece " << i;
    }
  }
  const std::string whole = TextOf(output).value_or("");
  ASSERT_TRUE(SimStampOf(whole)) << whole;
  EXPECT_EQ(whole.substr(kStampSize), "Planted at the Depot.\r\n") << "one stamp, one line";
  const bool sawPart = std::any_of(reads.begin(), reads.end(), [&](const std::string& read) {
    return read.size() > kStampSize && read.size() < whole.size() && !read.ends_with("\r\n") &&
           whole.starts_with(read);
  });
  EXPECT_TRUE(sawPart) << ::testing::PrintToString(reads);

  // Without frames, a game frame's time apart.
  ConsoleSim atOnce;
  ASSERT_TRUE(atOnce.Ready()) << atOnce.Describe();
  ASSERT_TRUE(atOnce.PrintPieces(pieces));
  ASSERT_TRUE(atOnce.WaitForCount("print", pieces.size(), kLogWaitMs)) << atOnce.Describe();
  const std::vector<LogEvent> spaced = atOnce.EventsOf("print");
  for (std::size_t i = 1; i < spaced.size(); ++i) {
    EXPECT_GE(spaced[i].ms - spaced[i - 1].ms, 7) << "piece " << i;
  }
  EXPECT_EQ(TextOf(SimOutputOf(atOnce.Window())), "Planted at the Depot.\r\n");
}

std::vector<SimCostLine> CostLines(const std::string& path) {
  return ReadSimCostLog(path);
}

const std::vector<std::string> kCostFields = {"second",    "start_ms",        "tool_us",
                                              "tool_msgs", "pump_us",         "frames",
                                              "max_share", "clipboard_writes"};

// What the tool sent that the cost log counts.
struct Sent {
  int messages = 0;
};

// Plays the tool for `ms`: ten polls a second (text query, copy, clear), a command typed every
// half second.
Sent PlayTheTool(const ConsoleSim& sim, HWND console, std::int64_t ms) {
  const HWND output = SimOutputOf(console);
  Sent sent;
  const std::int64_t endMs = MonotonicMs() + ms;
  for (int poll = 0; MonotonicMs() < endMs; ++poll) {
    if (poll % 3 == 0) {
      EXPECT_TRUE(sim.Print("Planted at the Depot.\n"));
    }
    EXPECT_TRUE(TextOf(output));  // one WM_GETTEXT: the output fits the reader's first bound
    sent.messages += 1;
    EXPECT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonCopy, kLogWaitMs)) << "copy\n"
                                                                            << sim.Describe(200);
    EXPECT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonClear, kLogWaitMs)) << "clear\n"
                                                                             << sim.Describe(200);
    sent.messages += 2;
    if (poll % 5 == 0) {
      Type(sim, console, "say_team poll " + std::to_string(poll));
      sent.messages += 3;  // WM_SETTEXT, WM_KEYDOWN and the WM_CHAR it becomes
    }
    PumpMessagesFor(100);
  }
  return sent;
}

void ExpectCostLinesCountTheTool(const std::vector<std::string>& args, std::int64_t frameMs,
                                 const char* windowClass = kOriginalClass,
                                 const char* title = "ET Console") {
  const std::string costLog = TempFilePath("console-sim-cost");
  std::vector<std::string> all = args;
  all.insert(all.end(), {"--cost-log", costLog});
  ConsoleSim sim(all);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = FindWindowA(windowClass, title);
  ASSERT_TRUE(console);
  const Sent sent = PlayTheTool(sim, console, 2500);
  const std::int64_t quietMs = MonotonicMs();
  // Every message is counted once the second that handled it is written.
  ASSERT_TRUE(PumpUntil(
      [&] {
        const auto lines = CostLines(costLog);
        return !lines.empty() && lines.back().at("start_ms") > static_cast<double>(quietMs) + 1000;
      },
      10000))
      << "no cost line after the tool stopped";
  const auto lines = CostLines(costLog);
  ASSERT_GE(lines.size(), 4u);
  double toolMessages = 0;
  double clipboardWrites = 0;
  double busyFrames = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    for (const std::string& field : kCostFields) {
      ASSERT_TRUE(line.count(field)) << field << " missing in line " << i;
    }
    EXPECT_EQ(line.at("second"), static_cast<double>(i)) << "a line for every second, in order";
    EXPECT_EQ(line.at("start_ms"), lines[0].at("start_ms") + 1000.0 * static_cast<double>(i));
    if (frameMs > 0) {
      // Without frames a pass waits for what comes next, and on a loaded machine one wait may
      // span a whole second.
      EXPECT_GE(line.at("frames"), 1);
      EXPECT_LE(line.at("frames"), 1000.0 / static_cast<double>(frameMs) + 1) << "second " << i;
    }
    EXPECT_LE(line.at("tool_us"), line.at("pump_us")) << "the tool's messages are handled in pumps";
    EXPECT_LE(line.at("max_share"), 1.0);
    // No frame had a larger share than the largest, and the frames of a second last about
    // a second: together they bound the second's total.
    EXPECT_LE(line.at("tool_us"), (line.at("max_share") + 0.0001) * 1.1e6) << "second " << i;
    if (line.at("tool_msgs") > 0) {
      EXPECT_GT(line.at("tool_us"), 0) << "second " << i;
      EXPECT_GT(line.at("max_share"), 0) << "second " << i;
      ++busyFrames;
    }
    toolMessages += line.at("tool_msgs");
    clipboardWrites += line.at("clipboard_writes");
  }
  EXPECT_GE(busyFrames, 2);
  EXPECT_GE(lines[0].at("start_ms"), static_cast<double>(sim.ReadyMs() - 20000));
  EXPECT_LE(lines[0].at("start_ms"), static_cast<double>(sim.ReadyMs()));
  // Each of the tool's messages once, and nothing else.
  EXPECT_EQ(toolMessages, sent.messages);
  std::size_t copiesWithText = 0;
  for (const LogEvent& copy : sim.EventsOf("copy")) {
    copiesWithText += copy.text.empty() ? 0 : 1;
  }
  EXPECT_GT(copiesWithText, 0u);
  EXPECT_EQ(clipboardWrites, static_cast<double>(copiesWithText))
      << "an empty output copies nothing";
  DeleteFileA(costLog.c_str());
}

TEST(ConsoleSimCostWine, FrameLoopLogsEachSecondsCostOfTheToolsMessages) {
  ExpectCostLinesCountTheTool({"--frame-ms", "8"}, 8);
}

TEST(ConsoleSimCostWine, LegacyFrameLoopLogsItsCostToo) {
  ExpectCostLinesCountTheTool({"--flavour", "legacy", "--frame-ms", "8"}, 8, kLegacyClass,
                              kLegacyTitle);
}

TEST(ConsoleSimCostWine, LoopWithoutFramesLogsItsCostToo) {
  ExpectCostLinesCountTheTool({}, 0);
}

TEST(ConsoleSimModesWine, AllModesTogether) {
  ConsoleSim sim(
      {"--flavour", "legacy", "--server", "--frame-ms", "8", "--title", "ET: Legacy Console"});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = FindWindowA(kLegacyClass, "ET: Legacy Console");
  ASSERT_TRUE(console);
  PrintAndWait(sim, "^1Planted at ^7the Depot.\n");
  const LogEvent first = Type(sim, console, "say_team a");
  const LogEvent second = Type(sim, console, "say_team b");
  EXPECT_EQ(first.kind, "exec");
  EXPECT_EQ(second.kind, "dropped") << sim.Describe();
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonCopy, kLogWaitMs)) << "copy\n"
                                                                          << sim.Describe(200);
  const std::vector<std::string> lines = SimLinesOf(sim.EventsOf("copy").back().text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(SimStampOf(lines[0]));
  EXPECT_EQ(lines[0].substr(kStampSize), "Planted at the Depot.");
  EXPECT_EQ(lines[1], "]say_team a");
  EXPECT_EQ(lines[2], "]say_team b");
  ASSERT_TRUE(PostMessageA(console, WM_COMMAND, 2, 0));
  EXPECT_TRUE(sim.WaitForCount("close", 1, kLogWaitMs));
}

}  // namespace
}  // namespace boom::testing
