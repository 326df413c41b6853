// The tracker's timers as one window's WM_TIMER ids: a timer's id gives the timer back, and no
// other id gives any.
#include "timers/timer_ids.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace boom {
namespace {

TEST(TimerIds, EachTimersIdGivesItBackAndNoOtherIdGivesATimer) {
  for (const std::uintptr_t first : {std::uintptr_t{1}, std::uintptr_t{100}}) {
    std::set<std::uintptr_t> ids;
    for (const TimerId timer : {TimerId::kDynamit1, TimerId::kDynamit2, TimerId::kPacer}) {
      const std::uintptr_t id = WindowTimerId(first, timer);
      EXPECT_EQ(TimerOfWindowId(first, id), timer) << first;
      ids.insert(id);
    }
    EXPECT_EQ(ids.size(), kTimerCount) << "two timers share an id";
    for (const std::uintptr_t other : {first - 1, first + kTimerCount, std::uintptr_t{0}}) {
      EXPECT_EQ(TimerOfWindowId(first, other), std::nullopt) << first << " " << other;
    }
  }
}

}  // namespace
}  // namespace boom
