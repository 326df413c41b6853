/*
 * Drives TickSchedule through virtual time, with no window, real timer or sleeping. Each case is a
 * list of starts and wake-ups, and after every step the test compares the next due time and the
 * remaining delay, so a wrong step shows where it happens. One schedule lives through a whole
 * case, so each expectation builds on the steps before it.
 */
#include "timers/tick_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace boom {
namespace {

// One moment of virtual time: the timer is (re)started, its first tick a period later, or a
// wake-up asks whether a tick is due.
struct Step {
  enum Kind { kStart, kWake } kind;
  std::int64_t nowMs;
  bool ticks;              // for kWake: whether a tick is delivered
  std::int64_t nextDueMs;  // after the step
  std::int64_t delayMs;    // DelayUntilNext(nowMs) after the step
};

struct ScheduleCase {
  std::string name;
  std::int64_t periodMs;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ScheduleCase& c, std::ostream* os) {
  *os << c.name;
}

Step Start(std::int64_t now, std::int64_t nextDue, std::int64_t delay) {
  return {Step::kStart, now, false, nextDue, delay};
}
Step Wake(std::int64_t now, bool ticks, std::int64_t nextDue, std::int64_t delay) {
  return {Step::kWake, now, ticks, nextDue, delay};
}

// Due times stay on the grid of start plus whole periods, however late a wake-up is. Started at 0
// with a period of 1000, a wake at 3500 finds 1000, 2000 and 3000 overdue, delivers one tick and
// moves on to 4000, 500 ms away; a second wake at 3500 delivers nothing. A due time equal to the
// wake counts as reached: with a period of 100, a wake at 300 leads to 400.
const std::vector<ScheduleCase> kCases{
    {"OnTimeTicksComeEveryPeriodFromTheStart",
     1000,
     {Start(5000, 6000, 1000), Wake(5999, false, 6000, 1), Wake(6000, true, 7000, 1000),
      Wake(7000, true, 8000, 1000), Wake(8000, true, 9000, 1000)}},
    {"ALateTickIsFollowedByOneOnSchedule",
     1000,
     {Start(0, 1000, 1000), Wake(1400, true, 2000, 600), Wake(1999, false, 2000, 1),
      Wake(2000, true, 3000, 1000)}},
    {"LatenessNeverAccumulates",
     1000,
     {Start(0, 1000, 1000), Wake(1015, true, 2000, 985), Wake(2015, true, 3000, 985),
      Wake(3015, true, 4000, 985), Wake(4000, true, 5000, 1000)}},
    {"SeveralOverdueTicksAreDeliveredAsOne",
     1000,
     {Start(0, 1000, 1000), Wake(3500, true, 4000, 500), Wake(3500, false, 4000, 500),
      Wake(3999, false, 4000, 1), Wake(4000, true, 5000, 1000)}},
    {"AWakeExactlyAtALaterDueTimeSkipsThePassedTicks",
     100,
     {Start(0, 100, 100), Wake(300, true, 400, 100), Wake(400, true, 500, 100)}},
    {"AWakeBeforeTheFirstTickDeliversNothing",
     100,
     {Start(50, 150, 100), Wake(50, false, 150, 100), Wake(149, false, 150, 1)}},
    {"RestartAfterStopCountsAFullPeriodFromTheRestart",
     1000,
     {Start(0, 1000, 1000), Wake(1000, true, 2000, 1000), Start(1700, 2700, 1000),
      Wake(2000, false, 2700, 700), Wake(2700, true, 3700, 1000), Wake(3700, true, 4700, 1000)}},
};

class TickScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(TickScheduleTest, DeliversTicksAtTheirDueTimes) {
  const ScheduleCase& c = GetParam();
  TickSchedule schedule(c.periodMs);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(step.nowMs) + " ms");
    if (step.kind == Step::kStart) {
      // StartAt takes the first due time, not the moment of the start, so the period is added
      // here.
      schedule.StartAt(step.nowMs + c.periodMs);
    } else {
      // Taken before the checks below, because a delivered tick moves the due time they look at.
      EXPECT_EQ(schedule.TakeDueTick(step.nowMs), step.ticks);
    }
    EXPECT_EQ(schedule.NextDueMs(), step.nextDueMs);
    EXPECT_EQ(schedule.DelayUntilNext(step.nowMs), step.delayMs);
  }
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Schedules, TickScheduleTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return param.param.name; });

TEST(TickSchedule, DelayUntilNextIsZeroForAnOverdueTick) {
  TickSchedule schedule(1000);
  schedule.StartAt(1000);
  EXPECT_EQ(schedule.DelayUntilNext(1000), 0);
  // The delay stops at 0 instead of going to -1500. Asking for it takes no tick: the one due at
  // 1000 is still there for TakeDueTick, after which the next is due at 3000.
  EXPECT_EQ(schedule.DelayUntilNext(2500), 0);
  EXPECT_TRUE(schedule.TakeDueTick(2500));
  EXPECT_EQ(schedule.DelayUntilNext(2500), 500);
}

}  // namespace
}  // namespace boom
