// The watch of the console's output: when it grows, a copy and a clear are posted at once,
// between the regular polls.
#include "console/console_watch.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "console/poller.h"
#include "tests/support/console_sim.h"
#include "tests/support/pump.h"
#include "tests/support/timer_window.h"
#include "timers/win_timer.h"

namespace boom {
namespace {

// Line counts are fed with chosen times into an OutputWatch, whose answer says whether to poll,
// and PrintedAround is checked as plain arithmetic on two answer times. The last test runs the
// real watch against a simulated console: a print leads to the watch's callback, which notes the
// print's date and hands it to the reader's early copy. The simulator's log then shows how many
// copies were made and when. The callback and the test share one list of dates, read and written
// under its mutex.
struct Look {
  std::int64_t atMs;
  long lines;
  bool polls;
};

struct WatchCase {
  const char* name;
  std::vector<Look> looks;
};

class OutputWatchTest : public ::testing::TestWithParam<WatchCase> {};

// One watch takes all the looks of a case in turn, since each answer depends on the looks before
// it.
TEST_P(OutputWatchTest, PollsWhenTheOutputGrewAndNotTooOften) {
  OutputWatch watch;
  for (const Look& look : GetParam().looks) {
    EXPECT_EQ(watch.Saw(look.atMs, look.lines), look.polls)
        << "at " << look.atMs << " with " << look.lines << " lines";
  }
}

// In the spacing case the growth at 10 and 20 is refused but not forgotten: at 30 the count is
// still 3, as at 20, and the poll comes. The line at 40 is then too close to that poll. In the
// clear case the fall from 3 to 1 lowers the mark, so 2 lines at 50 count as growth.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputWatchTest,
    ::testing::Values(
        WatchCase{"APrintAfterTheClearPolls",
                  {{0, 1, true}, {10, 1, false}, {20, 1, false}, {40, 2, true}, {50, 2, false}}},
        WatchCase{"GrowthTooSoonWaitsForTheSpacing",
                  {{0, 1, true}, {10, 2, false}, {20, 3, false}, {30, 3, true}, {40, 4, false}}},
        WatchCase{"AClearThenAPrintPollsAgain",
                  {{0, 3, true}, {40, 1, false}, {50, 2, true}, {90, 1, false}, {130, 2, true}}},
        WatchCase{"AnOutputThatOnlyShrinksNeverPolls",
                  {{0, 5, true}, {40, 4, false}, {80, 1, false}}}),
    [](const auto& param) { return std::string(param.param.name); });

// Without Lost, one line after four would be a shrinking output and ask for nothing.
TEST(OutputWatch, AConsoleLostAndFoundCountsItsOutputAfresh) {
  OutputWatch watch;
  EXPECT_TRUE(watch.Saw(0, 4));
  watch.Lost();
  EXPECT_TRUE(watch.Saw(100, 1)) << "a new console's output is new";
}

struct AroundCase {
  std::int64_t quietAnswerMs;
  std::int64_t answerMs;
  std::int64_t printedMs;
};

class PrintedAroundTest : public ::testing::TestWithParam<AroundCase> {};

TEST_P(PrintedAroundTest, IsTheMiddleOfTwoCloseAnswersElseTheAnswer) {
  EXPECT_EQ(PrintedAround(GetParam().quietAnswerMs, GetParam().answerMs), GetParam().printedMs);
}

// The limit itself still gives the middle; one millisecond more gives the answer's own time, as
// does a missing earlier answer.
INSTANTIATE_TEST_SUITE_P(Cases, PrintedAroundTest,
                         ::testing::Values(AroundCase{1000, 1010, 1005},
                                           AroundCase{1000, 1000 + kPrintBetweenAnswersMs,
                                                      1000 + kPrintBetweenAnswersMs / 2},
                                           AroundCase{1000, 1001 + kPrintBetweenAnswersMs,
                                                      1001 + kPrintBetweenAnswersMs},
                                           AroundCase{kNoAnswer, 1010, 1010}));

// The watch asks for a copy when a print shows, through the clipboard reader that posts it.
TEST(ConsoleWatch, APrintIsCopiedWithinAFewPeriodsWithoutAPoll) {
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  testing::TimerWindow window;
  ClipboardReader reader(window.Handle(), WM_APP + 8);
  struct Asks {
    std::mutex mutex;
    std::vector<std::int64_t> printedMs;
  };
  // The callback holds its own share of the list, so the list lives as long as either side needs
  // it.
  const auto asks = std::make_shared<Asks>();
  ConsoleWatch watch([asks, copy = reader.EarlyCopies()](std::int64_t printedMs) {
    {
      const std::lock_guard lock(asks->mutex);
      asks->printedMs.push_back(printedMs);
    }
    copy(printedMs);
  });
  testing::PumpMessagesFor(300);  // the watch's first look at the empty output
  // Counts are taken before the print, so a copy made for the first look is not mistaken for the
  // print's.
  const std::size_t copiesBefore = sim.EventsOf("copy").size();
  std::size_t asksBefore = 0;
  {
    const std::lock_guard lock(asks->mutex);
    asksBefore = asks->printedMs.size();
  }
  // Taken before the print is asked for, so it can't be later than the print itself.
  const std::int64_t printedAt = MonotonicMs();
  ASSERT_TRUE(sim.Print("Planted at the Depot.\n"));
  ASSERT_TRUE(testing::PumpUntil(
      [&] {
        for (const testing::LogEvent& copy : sim.EventsOf("copy")) {
          if (copy.text.find("Depot.") != std::string::npos)
            return true;
        }
        return false;
      },
      3000))
      << sim.Describe();
  const auto copies = sim.EventsOf("copy");
  EXPECT_EQ(copies.size(), copiesBefore + 1) << "one copy for one print";
  EXPECT_LE(copies.back().ms - printedAt, 10 * kWatchPeriodMs) << sim.Describe();
  testing::PumpMessagesFor(300);
  EXPECT_EQ(sim.EventsOf("copy").size(), copiesBefore + 1) << "a quiet console is not copied";
  // Declared last, this lock is released before the watch is destroyed.
  const std::lock_guard lock(asks->mutex);
  ASSERT_EQ(asks->printedMs.size(), asksBefore + 1);
  // Dated between the answer before the print and the one that showed it.
  EXPECT_GE(asks->printedMs.back(), printedAt - kPrintBetweenAnswersMs);
  EXPECT_LE(asks->printedMs.back(), copies.back().ms);
}

}  // namespace
}  // namespace boom
