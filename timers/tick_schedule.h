// When a periodic countdown timer's ticks are due, decided apart from any clock or window so
// that it is tested in virtual time.
#pragma once

#include <cstdint>

namespace boom {

// Tick n of a schedule whose first tick is due at f is due at f + n * period, however late earlier
// ticks were delivered. A wake-up that finds several ticks overdue delivers one tick (the way
// Windows coalesces WM_TIMER), and the ones it passed over are not made up by a burst: how many
// due times a tick stands for is the tracker's to work out, which owns the countdown.
class TickSchedule {
 public:
  explicit TickSchedule(std::int64_t periodMs) : periodMs_(periodMs) {}

  void StartAt(std::int64_t firstDueMs);
  // True when a tick is due at nowMs; the schedule then moves past it.
  bool TakeDueTick(std::int64_t nowMs);
  // Milliseconds from nowMs until the next tick is due; 0 when it is due already.
  std::int64_t DelayUntilNext(std::int64_t nowMs) const;
  std::int64_t NextDueMs() const { return firstDueMs_ + next_ * periodMs_; }

 private:
  std::int64_t periodMs_;
  std::int64_t firstDueMs_ = 0;
  std::int64_t next_ = 0;  // the tick due next: n of the comment above
};

}  // namespace boom
