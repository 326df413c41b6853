// When a periodic countdown timer's ticks are due, decided apart from any clock or window so
// that it is tested in virtual time.
#pragma once

#include <cstdint>

namespace boom {

// Tick n of a schedule started at t is due at t + n * period, however late earlier ticks were
// delivered. A wake-up that finds several ticks overdue delivers one tick (the way Windows
// coalesces WM_TIMER), and the ones it passed over are not made up by a burst; LastTaken says
// how many due times it passed, so that a count of ticks (a countdown) can keep to the clock.
class TickSchedule {
 public:
  explicit TickSchedule(std::int64_t periodMs) : periodMs_(periodMs) {}

  void Start(std::int64_t nowMs);
  // True when a tick is due at nowMs; the schedule then moves past it.
  bool TakeDueTick(std::int64_t nowMs);
  // How many due times the last TakeDueTick that returned true moved past: 1 when on time.
  std::int64_t LastTaken() const { return lastTaken_; }
  // Milliseconds from nowMs until the next tick is due; 0 when it is due already.
  std::int64_t DelayUntilNext(std::int64_t nowMs) const;
  std::int64_t NextDueMs() const { return startMs_ + next_ * periodMs_; }

 private:
  std::int64_t periodMs_;
  std::int64_t startMs_ = 0;
  std::int64_t next_ = 1;
  std::int64_t lastTaken_ = 0;
};

}  // namespace boom
