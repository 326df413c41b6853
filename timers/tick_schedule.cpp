#include "timers/tick_schedule.h"

namespace boom {

void TickSchedule::StartAt(std::int64_t firstDueMs) {
  firstDueMs_ = firstDueMs;
  next_ = 0;
}

bool TickSchedule::TakeDueTick(std::int64_t nowMs) {
  if (nowMs < NextDueMs()) {
    return false;
  }
  // Move to the first tick still in the future: overdue ticks collapse into this one delivery,
  // and the rhythm stays anchored to the first due time.
  next_ = (nowMs - firstDueMs_) / periodMs_ + 1;
  return true;
}

std::int64_t TickSchedule::DelayUntilNext(std::int64_t nowMs) const {
  const std::int64_t delay = NextDueMs() - nowMs;
  return delay > 0 ? delay : 0;
}

}  // namespace boom
