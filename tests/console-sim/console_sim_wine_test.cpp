// The simulator as a separate process, driven the way the tool drives the game's console: found
// by class and title, given text and a posted Enter, asked by posted commands to copy and clear.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/console-sim/game_controls.h"
#include "tests/support/clipboard.h"
#include "tests/support/clock.h"
#include "tests/support/console_sim.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"

namespace {

using namespace boom::testing;

TEST(ConsoleSimWine, ControlsAreMadeInTheGamesOrder) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = sim.Window();
  ASSERT_TRUE(console);
  // What the tool looks for, spelt out here apart from the tool's own constants.
  EXPECT_EQ(ClassOf(console), "ET WinConsole");
  EXPECT_EQ(console, FindWindowA("ET WinConsole", "ET Console"));
  ExpectTheGamesControls(console);
}

TEST(ConsoleSimWine, PostedEnterExecutesTheInputOnceAndEchoesIt) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = sim.Window();
  const HWND input = SimInputOf(console);
  ASSERT_TRUE(SetTextOf(input, "say_team ^3hi ^7there"));
  ASSERT_TRUE(PostMessageA(input, WM_KEYDOWN, VK_RETURN, 0));
  const std::optional<LogEvent> exec = sim.WaitForCount("exec", 1);
  ASSERT_TRUE(exec);
  EXPECT_EQ(exec->text, "say_team ^3hi ^7there");
  EXPECT_EQ(TextOf(input), "") << "the field is emptied";
  EXPECT_EQ(TextOf(SimOutputOf(console)), "]say_team hi there\r\n");
  // Anything queued behind the Enter has been handled once this answers.
  ASSERT_TRUE(Answers(input, kReplyWithinMs));
  EXPECT_EQ(sim.EventsOf("exec").size(), 1u) << "one Enter, one command";
  EXPECT_TRUE(sim.EventsOf("print").empty()) << "the echo is the console's, not a print";
}

TEST(ConsoleSimWine, CopyPutsTheCleanedOutputOnTheClipboardAndClearEmptiesIt) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = sim.Window();
  ASSERT_TRUE(SetClipboardText("left by someone else"));
  const DWORD sequence = GetClipboardSequenceNumber();
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonCopy)) << "copy";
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
      ASSERT_TRUE(sim.Print(text));
    }
    ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonCopy)) << "copy";
    EXPECT_EQ(ClipboardText(), c.clipboard);
    ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonClear)) << "clear";
    EXPECT_EQ(TextOf(SimOutputOf(console)), "");
  }
  EXPECT_EQ(sim.EventsOf("print")[1].logged, R"(a\rb\n\rc\r\n)") << "prints are logged on one line";

  const DWORD afterCases = GetClipboardSequenceNumber();
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonCopy)) << "copy";
  EXPECT_EQ(ClipboardText(), "one\r\n^two^\r\n") << "a cleared output copies nothing";
  EXPECT_EQ(GetClipboardSequenceNumber(), afterCases);
}

// The tool's copy and clear are two posted commands: whatever the console prints between them
// is cleared unseen, and the log names exactly that text, just before the clear.
TEST(ConsoleSimWine, ClearLogsAsLostWhatWasPrintedAfterTheLastCopy) {
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = sim.Window();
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
      ASSERT_TRUE(sim.Print(text));
    }
    ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonCopy)) << "copy";
    for (const std::string& text : c.afterCopy) {
      ASSERT_TRUE(sim.Print(text));
    }
    ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonClear)) << "clear";
    const std::vector<LogEvent> log = sim.Events();
    ASSERT_GE(log.size(), 2u);
    if (c.lost) {
      ++lostLines;
      EXPECT_EQ(log[log.size() - 2].kind, "lost");
      EXPECT_EQ(log[log.size() - 2].logged, *c.lost);
    }
    EXPECT_EQ(sim.EventsOf("lost").size(), lostLines) << (c.lost ? *c.lost : "nothing lost");
  }

  // The console's own echo of a command is output like any print.
  const HWND input = SimInputOf(console);
  ASSERT_TRUE(SetTextOf(input, "say_team ^3hi"));
  ASSERT_TRUE(PostMessageA(input, WM_KEYDOWN, VK_RETURN, 0));
  ASSERT_TRUE(sim.WaitForCount("exec", 1));
  ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonClear)) << "clear";
  const std::vector<LogEvent> lost = sim.EventsOf("lost");
  ASSERT_EQ(lost.size(), lostLines + 1);
  EXPECT_EQ(lost.back().logged, R"(]say_team hi\r\n)");
}

// Printed text and its form in the output, `length` characters there, in lines as the game's
// output holds them (a single 16K line is slow to lay out under Wine), the last without its break:
// a print after it continues that line, which the modern client does not stamp.
struct Filler {
  std::string printed;
  std::string output;
};

Filler Lines(std::size_t length, char c) {
  Filler filler;
  while (filler.output.size() + 80 < length) {
    filler.printed += std::string(78, c) + "\n";
    filler.output += std::string(78, c) + "\r\n";
  }
  filler.printed += std::string(length - filler.output.size(), c);
  filler.output += std::string(length - filler.output.size(), c);
  return filler;
}

// A console's limit, and what it counts for a print beyond the units the print appends.
struct LimitCase {
  const char* name;
  std::vector<std::string> args;
  std::size_t limit;
  std::size_t perPrint;  // the modern client counts one more for every print
  std::size_t stamp;     // its stamp, shown and counted before a print that begins a line
};

// `text` is `shown`, after a stamp where `stamped` and the console stamps.
::testing::AssertionResult Shows(const std::string& text, bool stamped, const std::string& shown,
                                 std::size_t stampSize) {
  const std::size_t stamp = stamped ? stampSize : 0;
  if (stamp != 0 && !SimStampOf(text.substr(0, stamp))) {
    return ::testing::AssertionFailure() << "no stamp before the text";
  }
  if (text.size() != stamp + shown.size() || text.compare(stamp, shown.size(), shown) != 0) {
    return ::testing::AssertionFailure()
           << text.size() << " characters, " << stamp + shown.size() << " expected";
  }
  return ::testing::AssertionSuccess();
}

class ConsoleSimOutputLimitWine : public ::testing::TestWithParam<LimitCase> {};

// The game counts what it appended since it last replaced the output, whatever cleared the
// output since: a clear of the tool's or the player's leaves the count where it was.
TEST_P(ConsoleSimOutputLimitWine, ReplacesTheOutputOnceTheCountSinceTheLastReplacementPassesIt) {
  const LimitCase& flavour = GetParam();
  ConsoleSim sim(flavour.args);
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND output = SimOutputOf(sim.Window());
  const std::size_t extra = flavour.perPrint;
  const Filler full = Lines(flavour.limit - 384 - flavour.stamp - extra, 'a');
  const Filler b = Lines(300 - extra, 'b');
  const Filler c = Lines(84 - extra, 'c');
  const Filler d = Lines(flavour.limit - 4 - 4 * extra - flavour.stamp, 'd');
  enum Step { kPrint, kToolClear, kPlayerClear };
  const struct {
    Step step;
    std::string printed;
    bool stamped;        // the output begins with the stamp of the print that began it
    std::string output;  // after the step, past that stamp
  } steps[] = {
      {kPrint, full.printed, true, full.output},        // counted the limit less 384
      {kToolClear, "", false, ""},                      // still
      {kPrint, b.printed, false, b.output},             // less 84
      {kPrint, c.printed, false, b.output + c.output},  // up to the limit is appended
      {kPrint, "^1z", false, "z"},                      // replaced; colour codes do not count
      {kPrint, "\n", false, "z\r\n"},                   // the break counts as its two characters
      {kPlayerClear, "", false, ""},                    // still
      {kPrint, "x", true, "x"},                         // a print that begins a line
      {kPrint, d.printed, true, "x" + d.output},        // the limit
      {kPrint, "\n", false, "\r\n"},                    // replaced
  };
  int step = 0;
  for (const auto& s : steps) {
    ++step;
    switch (s.step) {
      case kPrint:
        ASSERT_TRUE(sim.Print(s.printed));
        break;
      case kToolClear:
        ASSERT_TRUE(sim.PostCommandAndWait(boom::sim::kButtonClear)) << sim.Describe(200);
        break;
      case kPlayerClear:
        ASSERT_TRUE(sim.PressClear());
        ASSERT_TRUE(sim.WaitForCount("player-clear", 1)) << sim.Describe(100);
        break;
    }
    const std::optional<std::string> text = TextOf(output);
    ASSERT_TRUE(text) << "step " << step;
    EXPECT_TRUE(Shows(*text, s.stamped, s.output, flavour.stamp)) << "step " << step;
  }
  // What no copy held is lost to the tool's clear and to a replacement; the player's clear
  // wipes what the player meant to.
  const std::vector<std::string> lost = sim.TextsOf("lost");
  ASSERT_EQ(lost.size(), 3u);
  EXPECT_TRUE(Shows(lost[0], true, full.output, flavour.stamp));
  EXPECT_TRUE(Shows(lost[1], false, b.output + c.output, flavour.stamp));
  EXPECT_TRUE(Shows(lost[2], true, "x" + d.output, flavour.stamp));
}

// The original counts the characters of its output; the modern client the UTF-16 units of its.
INSTANTIATE_TEST_SUITE_P(
    Flavours, ConsoleSimOutputLimitWine,
    ::testing::Values(LimitCase{"Original16384Characters", {}, 16384, 0, 0},
                      LimitCase{
                          "Legacy32768Units", {"--flavour", "legacy"}, 32768, 1, kSimStampSize}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ConsoleSimWine, HangStopsAnsweringForItsTime) {
  ConsoleSim sim({"--hang", "1500:1500"});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND console = sim.Window();
  std::int64_t stoppedMs = 0;
  ASSERT_TRUE(PumpUntil([&] { return !Answers(console, 100); }, 4000));
  stoppedMs = MonotonicMs();
  EXPECT_GE(stoppedMs - sim.StartedMs(), 1500);
  ASSERT_TRUE(PumpUntil([&] { return Answers(console, 100); }, 4000));
  EXPECT_GE(MonotonicMs() - stoppedMs, 1000);

  // A hang asked for now: the asking message itself is not answered in time either, and the
  // console answers again no sooner than 200 ms before the hang's end, counted from the asking.
  const std::int64_t askedMs = MonotonicMs();
  EXPECT_FALSE(sim.Hang(1200));
  EXPECT_FALSE(Answers(console, 100));
  ASSERT_TRUE(PumpUntil([&] { return Answers(console, 100); }, 4000));
  EXPECT_GE(MonotonicMs() - askedMs, 1000);
}

TEST(ConsoleSimWine, ReopenMakesAFreshWindowAfterTheGap) {
  ConsoleSim sim({"--reopen-every", "1200:400"});
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  const HWND first = sim.Window();
  ASSERT_TRUE(first);
  ASSERT_TRUE(sim.Print("old text\n"));
  ASSERT_TRUE(PumpUntil([&] { return !sim.Window(); }, kReplyWithinMs));
  const std::int64_t goneMs = MonotonicMs();
  // FindWindowA sees the new window while it is still making its children.
  ASSERT_TRUE(PumpUntil(
      [&] {
        const HWND console = sim.Window();
        return console && SimOutputOf(console);
      },
      kReplyWithinMs));
  const HWND second = sim.Window();
  EXPECT_GE(MonotonicMs() - goneMs, 250);
  EXPECT_NE(second, first);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(TextOf(SimOutputOf(second)), "") << "the new window starts empty";
  // Without the reads of the output, which this test made.
  std::vector<LogEvent> log = sim.Events();
  std::erase_if(log, [](const LogEvent& event) { return event.kind == "read"; });
  std::string kinds;
  for (const LogEvent& line : log) {
    kinds += line.kind + " ";
  }
  EXPECT_EQ(kinds, "open ready print close open ");
  ASSERT_GE(log.size(), 5u);
  EXPECT_GE(log[4].ms - log[3].ms, 350) << "the gap is kept";
}

TEST(ConsoleSimWine, ScriptPrintsAtItsTimesAfterALateStartThenQuits) {
  const std::string script = TempFilePath("script");
  ASSERT_TRUE(WriteFileBytes(script,
                             "# lines before the window exists are lost\n"
                             "300 early\\n\n"
                             "1000 ^1Planted at ^7the Depot\\n\r\n"
                             "1500 Defused\\x20at the Depot\\n\n"));
  ConsoleSim sim({"--start-late", "800", "--quit-after", "2500", "--script", script},
                 ConsoleSim::Wait::kNo);
  EXPECT_TRUE(
      PumpUntil([&] { return !sim.Events().empty() || MonotonicMs() - sim.StartedMs() > 500; },
                kReplyWithinMs));
  EXPECT_FALSE(sim.Window()) << "no window before the late start";
  const std::optional<LogEvent> ready = sim.WaitForCount("ready", 1);
  ASSERT_TRUE(ready) << sim.Describe();
  EXPECT_GE(ready->ms - sim.StartedMs(), 800);
  ASSERT_EQ(sim.WaitExit(5000), 0u);

  const std::vector<LogEvent> prints = sim.EventsOf("print");
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].logged, R"(^1Planted at ^7the Depot\n)");
  EXPECT_EQ(prints[1].logged, R"(Defused at the Depot\n)");
  EXPECT_GE(prints[0].ms - sim.StartedMs(), 1000);
  EXPECT_LE(prints[0].ms - sim.StartedMs(), 1700);
  EXPECT_GE(prints[1].ms - prints[0].ms, 350);
  EXPECT_LE(prints[1].ms - prints[0].ms, 650);
  EXPECT_EQ(sim.Events().back().kind, "close");
}

TEST(ConsoleSimWine, QuitButtonEndsWithZeroAndBadArgumentsWithTwo) {
  {
    ConsoleSim sim;
    ASSERT_TRUE(sim.Ready()) << sim.Describe();
    ASSERT_TRUE(PostMessageA(sim.Window(), WM_COMMAND, 2, 0));
    EXPECT_EQ(sim.WaitExit(), 0u);
    EXPECT_EQ(sim.Events().back().kind, "close");
  }
  const std::vector<std::vector<std::string>> badArguments = {
      {"--hang", "5"},
      {"--bogus", "1"},
      {"--reopen-every", "0"},
      {"--script", "C:\\no\\such\\folder\\script.txt"},
  };
  for (const std::vector<std::string>& args : badArguments) {
    ConsoleSim sim(args, ConsoleSim::Wait::kNo);
    EXPECT_EQ(sim.WaitExit(), 2u) << args[0] << " " << args[1];
  }
}

}  // namespace
