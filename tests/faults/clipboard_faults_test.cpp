// Hostile clipboards while a countdown runs: the real Boomcount.exe beside the console
// simulator, and another program putting on the clipboard what no console would. On the
// clipboard road Boomcount reads them; on the default road it never opens the clipboard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/faults/fault_support.h"
#include "tests/support/clock.h"
#include "tests/support/processes.h"
#include "tests/support/pump.h"

namespace boom::faults {
namespace {

std::string HighBytes() {
  std::string bytes;
  for (int c = 0x80; c <= 0xFF; ++c) {
    bytes += static_cast<char>(c);
  }
  return bytes;
}

struct ClipboardCase {
  const char* name;
  std::vector<std::string> helperArgs;  // of test-helper
  // When the helper starts, after the copy that carried the plant.
  std::int64_t atMs;
  // What the helper's clipboard adds to the countdown: a defusal, announced once it is read.
  bool defuses;
};

void PrintTo(const ClipboardCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<ClipboardCase>& Cases() {
  static const std::vector<ClipboardCase> cases = {
      // Read, normalised and compared in a 32-bit process while the countdown runs.
      {"SixtyFourMebibytesOfText", {"clip-big", "64"}, 2000, false},
      // Put there just before the 10-second tick: reading it takes Wine half a second and more,
      // over the tick.
      {"TwoHundredMebibytesOfTextMidCountdown", {"clip-big", "200"}, 9000, false},
      // Still read whole: its last line is a defusal, as any clipboard text may hold one.
      {"TwoHundredMebibytesEndingInADefusal",
       {"clip-big", "200", Hex(GameLine("defuse the Depot"))},
       12000,
       true},
      // More than the 32-bit process can hold in the copies a changed text needs: the read is
      // skipped, as for a busy clipboard.
      {"MoreTextThanThe32BitProcessCanHold", {"clip-big", "640"}, 2000, false},
      // The poll takes the text up to its first NUL: a defusal behind it is not there.
      {"HighBytesThenANulThenADefusal",
       {"raw", Hex(HighBytes() + "\r\n" + std::string(1, '\0') + GameLine("defuse the Depot") +
                   "\r\n" + HighBytes())},
       2000,
       false},
      // Without a terminating NUL the block's last byte ends the text, and nothing past it.
      {"NoTerminatingNulWithTheDefusalInTheLastBytes",
       {"raw", Hex(HighBytes() + "\r\n" + GameLine("defuse the Depot"))},
       12000,
       true},
      {"PictureOnly", {"bitmap"}, 2000, false},
      // Held over the 20-second tick, so that the announcement is due while no read can be made.
      {"HeldOpenByAnotherProgramForFiveSeconds", {"clip-hold", "5000"}, 8000, false},
  };
  return cases;
}

// Under Wine a text of hundreds of MiB stalls every program while the wineserver moves it, the
// console's own window too (`reference`, asked every kStallProbeEveryMs): an announcement due
// while that window took longer than kAnswersPromptlyWithinMs to answer may be dropped or come
// late, as beside any console that stops answering, and one due as it was held more briefly may
// come as much later as it was held.
void ExcuseTheConsolesStalls(const AnswerWatch& reference, std::int64_t fromMs,
                             std::vector<Expected>& expected, std::vector<LogEvent>& execs) {
  std::vector<Expected> kept;
  for (Expected& e : expected) {
    const std::int64_t dueMs = fromMs + e.afterMs;
    if (reference.StalledAt(dueMs, kAnswersPromptlyWithinMs)) {
      std::erase_if(execs, [&](const LogEvent& x) { return x.text == e.command; });
    } else {
      e.graceMs = reference.HeldPast(dueMs, dueMs + kAnnouncedOnTimeBesideFault.lateMs);
      kept.push_back(std::move(e));
    }
  }
  expected = std::move(kept);
}

class ClipboardFault : public ::testing::TestWithParam<ClipboardCase> {};

// On the clipboard road, whatever another program does with the clipboard holds up only the
// thread that reads it: the window answers as promptly as the console's own window throughout
// (under Wine a huge text stalls every program while the wineserver moves it), and every
// announcement comes at its second.
TEST_P(ClipboardFault, LeavesTheWindowAnsweringTheCountdownOnTimeAndTheSettingsIntact) {
  const ClipboardCase& c = GetParam();
  PlantRun run(TestSettingsBytes(), {}, {}, Road::kClipboard);
  const PlantRun::Seen seen = run.WaitForFormAndPlant();
  ASSERT_EQ(seen.why, "");
  const HWND form = seen.form;
  const std::int64_t seenMs = seen.seenMs;

  AnswerWatch watch(form, kStallProbeEveryMs);
  AnswerWatch reference(run.Sim().Window(), kStallProbeEveryMs);
  PumpMessagesUntil(seenMs + c.atMs);
  std::vector<std::string> args = c.helperArgs;
  NamedEvent ready;
  if (args[0] == "clip-hold") {
    args.push_back(ready.Name());
  }
  const std::int64_t helperStartMs = MonotonicMs();
  EXPECT_EQ(RunHelper(args), 0u);
  const std::int64_t helperEndMs = MonotonicMs();
  PumpMessagesUntil(seenMs + 30500);
  watch.Stop();
  reference.Stop();

  EXPECT_TRUE(run.Tool().Running());
  ExpectAnsweredPromptlyBeside(watch, reference, 400);

  std::vector<LogEvent> execs = run.Sim().EventsOf("exec");
  std::vector<Expected> expected = Countdown(TestTemplates(), kPlace, 30000);
  if (c.defuses) {
    // Announced once the text is read: after the helper began, and soon after it put the text.
    const std::string defusal = ThroughWindow(
        ComposeAnnouncement(std::string(kStartChatCommand), TestTemplates()[7], kPlace));
    const auto found = std::find_if(execs.begin(), execs.end(),
                                    [&](const LogEvent& e) { return e.text == defusal; });
    ASSERT_NE(found, execs.end()) << "the defusal was not read\n"
                                  << run.Sim().Describe(kDescribedTextBytes);
    const std::int64_t defusedMs = found->ms;
    EXPECT_GE(defusedMs, helperStartMs);
    EXPECT_LE(defusedMs, helperEndMs + kReplyWithinMs);
    execs.erase(found);
    // The countdown stopped with it: only what was due before. A tick that fell due just before
    // the defusal was typed may have come before the read or after it: either is right.
    const std::int64_t surelyBeforeMs = defusedMs - kAnnouncedOnTimeBesideFault.lateMs;
    for (const Expected& e : expected) {
      const std::int64_t dueMs = seenMs + e.afterMs;
      if (dueMs >= surelyBeforeMs && dueMs < defusedMs) {
        std::erase_if(execs, [&](const LogEvent& x) { return x.text == e.command; });
      }
    }
    std::erase_if(expected,
                  [&](const Expected& e) { return seenMs + e.afterMs >= surelyBeforeMs; });
  }
  ExcuseTheConsolesStalls(reference, seenMs, expected, execs);
  EXPECT_EQ(CheckExecs(execs, seenMs, expected, kAnnouncedOnTimeBesideFault), "")
      << run.Sim().Describe(kDescribedTextBytes);

  run.Tool().End();
  EXPECT_EQ(ReadSettingsFile(), TestSettingsBytes());
}

INSTANTIATE_TEST_SUITE_P(Clipboards, ClipboardFault, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// On the default road another program's clipboard text is never read: a text of 200 MiB ending
// in a defusal, put there mid-countdown, changes nothing, and stays as it was put.
TEST(ClipboardOnTheDefaultRoad, AHugeTextEndingInADefusalChangesNothing) {
  PlantRun run(TestSettingsBytes());
  const PlantRun::Seen seen = run.WaitForFormAndPlant();
  ASSERT_EQ(seen.why, "");
  AnswerWatch watch(seen.form, kStallProbeEveryMs);
  AnswerWatch reference(run.Sim().Window(), kStallProbeEveryMs);
  PumpMessagesUntil(seen.seenMs + 12000);
  EXPECT_EQ(RunHelper({"clip-big", "200", Hex(GameLine("defuse the Depot"))}), 0u);
  const DWORD sequence = GetClipboardSequenceNumber();
  PumpMessagesUntil(seen.seenMs + 30500);
  watch.Stop();
  reference.Stop();

  ExpectAnsweredPromptlyBeside(watch, reference, 400);
  std::vector<LogEvent> execs = run.Sim().EventsOf("exec");
  std::vector<Expected> expected = Countdown(TestTemplates(), kPlace, 30000);
  ExcuseTheConsolesStalls(reference, seen.seenMs, expected, execs);
  EXPECT_EQ(CheckExecs(execs, seen.seenMs, expected, kAnnouncedOnTimeBesideFault), "")
      << run.Sim().Describe(kDescribedTextBytes);
  EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was written";
  for (const char* kind : {"copy", "clear"}) {
    EXPECT_THAT(run.Sim().EventsOf(kind), ::testing::IsEmpty()) << kind;
  }
}

}  // namespace
}  // namespace boom::faults
