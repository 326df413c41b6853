// A game console that misbehaves while a countdown runs: it hangs, it keeps closing and
// reopening, it goes away while a command is being handed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/reading.h"
#include "tests/faults/fault_support.h"
#include "tests/support/processes.h"
#include "tests/support/pump.h"
#include "tests/support/tolerances.h"

namespace boom::faults {
namespace {

// Every watch here runs for twenty seconds or more, a probe every 50 ms or so.
constexpr int kMinPromptProbes = 300;

struct HangCase {
  const char* name;
  int hangAfterPlantMs;
  int hangMs;
};

void PrintTo(const HangCase& c, std::ostream* out) {
  *out << c.name;
}

class HungConsole : public ::testing::TestWithParam<HangCase> {};

// Hung over the 10-second tick: that announcement cannot be handed over and must not be typed
// once the console wakes, when it would tell the team something no longer true. The window's
// thread does not wait on the console, so it answers at once throughout, and every announcement
// after the hang comes at its second.
TEST_P(HungConsole, LosesOnlyTheAnnouncementDueMeanwhileAndHoldsUpNothingElse) {
  const HangCase& c = GetParam();
  PlantRun run(TestSettingsBytes(), {"--hang", std::to_string(kPlantAtMs + c.hangAfterPlantMs) +
                                                   ":" + std::to_string(c.hangMs)});
  const PlantRun::Seen seen = run.WaitForFormAndPlant();
  ASSERT_EQ(seen.why, "");
  const HWND form = seen.form;
  const std::int64_t seenMs = seen.seenMs;

  ExpectAnsweringPromptlyUntil(form, seenMs + 30500, kMinPromptProbes);

  std::vector<Expected> expected = Countdown(TestTemplates(), kPlace, 30000);
  ASSERT_EQ(expected.front().afterMs, 10000);
  expected.erase(expected.begin());
  EXPECT_EQ(CheckExecs(run.Sim().EventsOf("exec"), seenMs, expected, kAnnouncedOnTimeBesideFault),
            "")
      << run.Sim().Describe(kDescribedTextBytes);
  run.Tool().End();
  EXPECT_EQ(ReadSettingsFile(), TestSettingsBytes());
}

INSTANTIATE_TEST_SUITE_P(Hangs, HungConsole,
                         ::testing::Values(HangCase{"ForThreeSeconds", 9500, 3000},
                                           HangCase{"ForFiveSeconds", 8000, 5000}),
                         [](const auto& param) { return std::string(param.param.name); });

// Whether the console exists at a moment, from the open and close events of its log.
bool OpenAt(const std::vector<LogEvent>& events, std::int64_t atMs) {
  bool open = false;
  for (const LogEvent& event : events) {
    if (event.ms > atMs) {
      break;
    }
    if (event.kind == "open") {
      open = true;
    } else if (event.kind == "close") {
      open = false;
    }
  }
  return open;
}

// The console is gone for 100 ms of every 600. Each announcement is typed once, on time, into
// whichever window exists; one that falls due while there is none is dropped, and nothing is
// typed late or twice.
TEST(ConsoleFault, AConsoleClosingAndReopeningEverySixHundredMsGetsEveryAnnouncementDueWhileOpen) {
  constexpr int kEveryMs = 600;
  constexpr int kGoneMs = 100;
  // The plant is printed mid-way through a window's life, 250 ms after it opened and 250 ms
  // before it closes. What a console holds when the tool finds it is history, and a plant in the
  // original client's history has no stamp to be picked up by: printed in the first look period
  // after an open, it would be missed whenever the tool's look came after it.
  constexpr int kPlantMs = 8 * kEveryMs + kGoneMs + 250;
  static_assert(kPlantMs % kEveryMs - kGoneMs >= 2 * kLookForConsoleMs);
  static_assert(kEveryMs - kPlantMs % kEveryMs >= 2 * kLookForConsoleMs);
  PlantRun run(TestSettingsBytes(),
               {"--reopen-every", std::to_string(kEveryMs) + ":" + std::to_string(kGoneMs)}, {},
               Road::kInPlace, kPlantMs);
  ASSERT_TRUE(run.Sim().Ready()) << run.Sim().Describe();
  const HWND form = run.Tool().WaitForForm();
  ASSERT_NE(form, nullptr) << run.Tool().Describe();
  const std::optional<std::int64_t> seenMs = run.WaitForPlant();
  ASSERT_TRUE(seenMs) << run.Sim().Describe(kDescribedTextBytes);

  ExpectAnsweringPromptlyUntil(form, *seenMs + 31000, kMinPromptProbes);
  EXPECT_TRUE(Answers(form));

  const std::vector<LogEvent> events = run.Sim().Events();
  const std::vector<Expected> expected = Countdown(TestTemplates(), kPlace, 30000);
  std::vector<const LogEvent*> execs;
  for (const LogEvent& event : events) {
    if (event.kind == "exec" && event.ms > *seenMs) {
      execs.push_back(&event);
    }
  }
  // The countdown's rhythm, from the announcements that arrived: each is due a whole number of
  // seconds after the arming.
  std::vector<std::int64_t> armings;
  for (const LogEvent* exec : execs) {
    const auto found = std::find_if(expected.begin(), expected.end(),
                                    [&](const Expected& e) { return e.command == exec->text; });
    ASSERT_NE(found, expected.end()) << "typed what was not due: " << exec->text << "\n"
                                     << run.Sim().Describe(kDescribedTextBytes);
    armings.push_back(exec->ms - found->afterMs);
  }
  ASSERT_GE(execs.size(), 3u) << run.Sim().Describe(kDescribedTextBytes);
  std::sort(armings.begin(), armings.end());
  const std::int64_t armedMs = armings[armings.size() / 2];
  EXPECT_LE(armedMs - *seenMs, kAnnouncedOnTimeBesideFault.lateMs);
  std::size_t next = 0;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.command);
    const std::int64_t dueMs = armedMs + e.afterMs;
    if (next < execs.size() && execs[next]->text == e.command) {
      EXPECT_NEAR(static_cast<double>(execs[next]->ms), static_cast<double>(dueMs),
                  kAnnouncedOffArmingMs);
      ++next;
    } else {
      // Dropped: then the console was gone at its time, give or take the clock's jitter.
      EXPECT_TRUE(!OpenAt(events, dueMs - 50) || !OpenAt(events, dueMs + 50))
          << "dropped at +" << dueMs - *seenMs << " while the console was open\n"
          << run.Sim().Describe(kDescribedTextBytes);
    }
  }
  EXPECT_EQ(next, execs.size()) << "typed twice or out of order\n"
                                << run.Sim().Describe(kDescribedTextBytes);
  run.Tool().End();
  EXPECT_EQ(ReadSettingsFile(), TestSettingsBytes());
}

// The console is stuck taking the 20-second announcement's text when the game's process ends.
// The tool stops waiting, types nothing into a console that is not there, and hands the next
// announcement to the console the game opens again.
TEST(ConsoleFault, AConsoleThatEndsWhileTakingACommandLeavesTheNextAnnouncementForTheNextConsole) {
  constexpr int kHangAfterPlantMs = 9800;
  // The tick comes 10.0 to 10.3 s after the copy that carried the plant, and then waits for the
  // text to be taken.
  constexpr int kEndAfterPlantMs = 10450;
  PlantRun run(TestSettingsBytes(),
               {"--hang", std::to_string(kPlantAtMs + kHangAfterPlantMs) + ":3000"});
  const PlantRun::Seen seen = run.WaitForFormAndPlant();
  ASSERT_EQ(seen.why, "");
  const HWND form = seen.form;
  const std::int64_t seenMs = seen.seenMs;

  AnswerWatch watch(form, kPromptProbeEveryMs);
  PumpMessagesUntil(seenMs + kEndAfterPlantMs);
  const std::string firstLog = run.Sim().Describe(kDescribedTextBytes);
  const std::vector<LogEvent> firstExecs = run.Sim().EventsOf("exec");
  run.Sim().End();
  // The game comes back well before the 10-second announcement.
  PumpMessagesUntil(seenMs + 12000);
  ConsoleSim again;
  ASSERT_TRUE(again.Ready()) << again.Describe();
  PumpMessagesUntil(seenMs + 21000);
  watch.Stop();
  ExpectAnsweredPromptly(watch, kMinPromptProbes);
  EXPECT_TRUE(Answers(form));

  EXPECT_EQ(CheckExecs(firstExecs, seenMs, {}, kAnnouncedOnTimeBesideFault), "") << firstLog;
  const std::vector<Expected> countdown = Countdown(TestTemplates(), kPlace, 20000);
  EXPECT_EQ(CheckExecs(again.EventsOf("exec"), seenMs, {countdown[1]}, kAnnouncedOnTimeBesideFault),
            "")
      << again.Describe(kDescribedTextBytes);
  again.End();
  run.Tool().End();
  EXPECT_EQ(ReadSettingsFile(), TestSettingsBytes());
}

// A window of the console's class and title whose output holds 100 MiB, plants among its lines,
// and whose line count keeps changing: the tool follows no such output (no console holds a tenth
// of it), copies no more of it than its bound, and holds nothing up; when it closes and the game's
// console opens, a plant there is announced on time.
TEST(ConsoleFault, AWindowWhoseOutputHoldsAHundredMebibytesHoldsNothingUp) {
  constexpr int kHostileForMs = 8000;
  NamedEvent ready;
  ChildProcess hostile;
  ASSERT_TRUE(hostile.Start(ProgramPath(kHelperExe),
                            {"console", "100", std::to_string(kHostileForMs), ready.Name(),
                             Hex(GameLine("plant the Hostile Gate") + "\r\n")}));
  ASSERT_TRUE(ready.Wait(kHelperEndsWithinMs));
  Boomcount tool;
  const HWND form = tool.WaitForForm();
  ASSERT_NE(form, nullptr) << tool.Describe();
  // Watched once its start is behind it, as the other fault cases watch it after the plant: the
  // window's first moments under Wine are its own start's, whatever the console does.
  PumpMessagesFor(1000);
  AnswerWatch watch(form, kPromptProbeEveryMs);
  ASSERT_TRUE(hostile.WaitExit(kHostileForMs + kReplyWithinMs).has_value());
  const std::optional<std::size_t> privateBytes = PrivateBytesOf(tool.Handle());
  ASSERT_TRUE(privateBytes);
  EXPECT_LT(*privateBytes, std::size_t{64} << 20) << "the tool copied the output whole";

  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  PumpMessagesFor(500);  // the tool's first look, which is history
  const std::optional<std::int64_t> printedMs = sim.PlayedAt(kPlantEvent);
  ASSERT_TRUE(printedMs) << sim.Describe();
  PumpMessagesUntil(*printedMs + 10000 + 1000);
  watch.Stop();
  ExpectAnsweredPromptly(watch, 100);
  EXPECT_EQ(
      CheckExecs(sim.EventsOf("exec"), *printedMs,
                 {{10000, "say_team ^320 sec to Explosion ^7Depot."}}, kAnnouncedOnTimeBesideFault),
      "")
      << sim.Describe();
}

}  // namespace
}  // namespace boom::faults
