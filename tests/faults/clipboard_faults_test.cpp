// Hostile clipboards while a countdown runs: the real Boomcount.exe beside the console
// simulator, and another program putting on the clipboard what no console would.
#include <gtest/gtest.h>

#include <string>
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
  // What the helper's clipboard adds to the countdown: a defusal, announced then.
  bool defuses;
  // Longer than a second only where copying the text in cannot be faster; 0: the window must
  // answer every probe within a second.
  std::int64_t slowestAnswerMs = 0;
};

void PrintTo(const ClipboardCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<ClipboardCase>& Cases() {
  static const std::vector<ClipboardCase> cases = {
      // Read, normalised and compared in a 32-bit process while the countdown runs.
      {"SixtyFourMebibytesOfText", {"clip-big", "64"}, 2000, false},
      // More than the 32-bit process can hold in the copies a changed text needs: the poll is
      // skipped, as for a busy clipboard.
      // Copying that much in takes Wine over a second, once.
      {"MoreTextThanThe32BitProcessCanHold", {"clip-big", "640"}, 2000, false, 3000},
      // The poll takes the text up to its first NUL: a defusal behind it is not there.
      {"HighBytesThenANulThenADefusal",
       {"raw", Hex(HighBytes() + "\r\n" + std::string(1, '\0') + "Defused at the Depot.\r\n" +
                   HighBytes())},
       2000,
       false},
      // Without a terminating NUL the block's last byte ends the text, and nothing past it.
      {"NoTerminatingNulWithTheDefusalInTheLastBytes",
       {"raw", Hex(HighBytes() + "\r\nDefused at the Depot.")},
       12000,
       true},
      {"PictureOnly", {"bitmap"}, 2000, false},
      // Held over the 20-second tick, so that the announcement is due while no poll can read.
      {"HeldOpenByAnotherProgramForFiveSeconds", {"clip-hold", "5000"}, 8000, false},
  };
  return cases;
}

class ClipboardFault : public ::testing::TestWithParam<ClipboardCase> {};

TEST_P(ClipboardFault, LeavesTheWindowAnsweringTheCountdownOnTimeAndTheSettingsIntact) {
  const ClipboardCase& c = GetParam();
  PlantRun run(TestSettingsBytes());
  const PlantRun::Seen seen = run.WaitForFormAndPlant();
  ASSERT_EQ(seen.why, "");
  const HWND form = seen.form;
  const std::int64_t seenMs = seen.seenMs;

  AnswerWatch watch(form);
  PumpMessagesUntil(seenMs + c.atMs);
  std::vector<std::string> args = c.helperArgs;
  NamedEvent ready;
  if (args[0] == "clip-hold") {
    args.push_back(ready.Name());
  }
  const std::int64_t faultMs = MonotonicMs() - seenMs;
  EXPECT_EQ(RunHelper(args), 0u);
  PumpMessagesUntil(seenMs + 21000);
  watch.Stop();

  EXPECT_TRUE(run.Tool().Running());
  EXPECT_TRUE(Answers(form));
  if (c.slowestAnswerMs == 0) {
    ExpectAnswered(watch, 100);
  } else {
    EXPECT_GT(watch.Probes(), 50);
    EXPECT_LE(watch.SlowestMs(), c.slowestAnswerMs);
  }

  std::vector<Expected> expected = Countdown(TestTemplates(), kPlace, 20000);
  if (c.defuses) {
    expected.resize(1);
    expected.push_back({faultMs, ThroughWindow(ComposeAnnouncement(std::string(kStartChatCommand),
                                                                   TestTemplates()[7], kPlace))});
  }
  EXPECT_EQ(
      CheckExecs(run.Sim().EventsOf("exec"), seenMs, expected, kAnnouncedAfterCopyBesideFault), "")
      << run.Sim().Describe(kDescribedTextBytes);

  run.Tool().End();
  EXPECT_EQ(ReadSettingsFile(), TestSettingsBytes());
}

INSTANTIATE_TEST_SUITE_P(Clipboards, ClipboardFault, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace boom::faults
