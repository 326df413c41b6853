// The countdown against a test clock that delivers some ticks late, in virtual time: a plain
// period counted from each delivered tick, beside the tracker's countdown, which asks for each
// tick's wake on its plant's rhythm.
// Prints the announcements' errors as "timer-lateN median_ms max_ms", N the lateness in ms.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <variant>
#include <vector>

#include "tracker/tracker.h"

namespace {

constexpr std::int64_t kPeriodMs = 1000;
// The ticks of a countdown that announce, and when each is due after the first of them.
constexpr int kAnnouncingTicks[] = {10, 20, 25, 26, 27, 28, 29};

// A wake-up asked for at `dueUs` comes at the next 15.625 ms step of the system clock, as
// Windows' timer does, and every third one a further `lateUs` late, as on a busy machine.
std::int64_t lateUs = 0;

std::int64_t DeliveredUs(std::int64_t dueUs, int n) {
  constexpr std::int64_t kStepUs = 15625;
  const std::int64_t rounded = (dueUs + kStepUs - 1) / kStepUs * kStepUs;
  return rounded + (n % 3 == 2 ? lateUs : 0);
}

struct Errors {
  double median;
  double max;
};

// Errors of the announcements after the first, which fixes the origin.
Errors ErrorsOf(const std::vector<std::int64_t>& tickUs) {
  std::vector<double> errors;
  const std::int64_t origin = tickUs[kAnnouncingTicks[0] - 1];
  for (const int tick : kAnnouncingTicks) {
    const std::int64_t due = origin + (tick - kAnnouncingTicks[0]) * kPeriodMs * 1000;
    if (tick != kAnnouncingTicks[0]) {
      errors.push_back(static_cast<double>(tickUs[static_cast<std::size_t>(tick - 1)] - due) /
                       1000.0);
    }
  }
  std::sort(errors.begin(), errors.end());
  const double median = errors.size() % 2 == 1
                            ? errors[errors.size() / 2]
                            : (errors[errors.size() / 2 - 1] + errors[errors.size() / 2]) / 2;
  double max = 0;
  for (const double e : errors) {
    max = std::max(max, e < 0 ? -e : e);
  }
  return {median, max};
}

// Each tick is asked for one period after the tick before was delivered.
std::vector<std::int64_t> PlainPeriod(std::int64_t startUs) {
  std::vector<std::int64_t> ticks;
  std::int64_t last = startUs;
  for (int n = 0; n < kAnnouncingTicks[6]; ++n) {
    last = DeliveredUs(last + kPeriodMs * 1000, n);
    ticks.push_back(last);
  }
  return ticks;
}

// Each wake-up is asked for by the tracker's countdown, which keeps the rhythm of its plant.
std::vector<std::int64_t> Scheduled(std::int64_t startUs) {
  boom::Tracker tracker;
  // The wake asked for; kNone while none is.
  constexpr boom::Millis kNone = -1;
  boom::Millis wakeMs = kNone;
  const auto carry = [&](const boom::Effects& effects) {
    for (const boom::Effect& effect : effects) {
      if (const auto* start = std::get_if<boom::StartTimer>(&effect)) {
        wakeMs = start->dueMs;
      } else if (std::holds_alternative<boom::StopTimer>(effect)) {
        wakeMs = kNone;
      }
    }
  };
  carry(tracker.Memo2Change(startUs / 1000, {{{boom::LineKind::kPlanted, "Depot"}}}));
  std::vector<std::int64_t> ticks;
  std::int64_t nowUs = startUs;
  for (int n = 0; wakeMs != kNone && static_cast<int>(ticks.size()) < kAnnouncingTicks[6]; ++n) {
    const std::int64_t delayMs = std::max<std::int64_t>(0, wakeMs - nowUs / 1000);
    nowUs = DeliveredUs(nowUs + delayMs * 1000, n);
    const std::int32_t before = tracker.Slot1.Ticks;
    carry(tracker.Dynamit1Timer(nowUs / 1000));
    for (std::int32_t t = before; t < tracker.Slot1.Ticks; ++t) {
      ticks.push_back(nowUs);
    }
  }
  return ticks;
}

}  // namespace

int main() {
  // Armed between two clock steps, as a plant seen at any moment is.
  const std::int64_t startUs = 3'007'300;
  for (const std::int64_t late : {40000}) {
    lateUs = late;
    const Errors plain = ErrorsOf(PlainPeriod(startUs));
    const Errors ours = ErrorsOf(Scheduled(startUs));
    std::printf("plain-late%lld %.1f %.1f\n", static_cast<long long>(late / 1000), plain.median,
                plain.max);
    std::printf("schedule-late%lld %.1f %.1f\n", static_cast<long long>(late / 1000), ours.median,
                ours.max);
  }
  return 0;
}
