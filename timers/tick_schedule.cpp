#include "timers/tick_schedule.h"

namespace boom {

void TickSchedule::Start(std::int64_t nowMs) {
  startMs_ = nowMs;
  next_ = 1;
  lastTaken_ = 0;
}

bool TickSchedule::TakeDueTick(std::int64_t nowMs) {
  if (nowMs < NextDueMs()) {
    return false;
  }
  // Move to the first tick still in the future: overdue ticks collapse into this one delivery,
  // and the rhythm stays anchored to the start.
  const std::int64_t following = (nowMs - startMs_) / periodMs_ + 1;
  lastTaken_ = following - next_;
  next_ = following;
  return true;
}

std::int64_t TickSchedule::DelayUntilNext(std::int64_t nowMs) const {
  const std::int64_t delay = NextDueMs() - nowMs;
  return delay > 0 ? delay : 0;
}

}  // namespace boom
