#include "runtime/effect_runner.h"

#include <memory>
#include <variant>

#include "console/console_window.h"
#include "timers/timer_ids.h"

namespace boom::runtime {

static_assert(kTimerCount == 3, "one wake-up timer a TimerId");

EffectRunner::EffectRunner(HWND window, UINT_PTR firstTimerId)
    : sender_(std::make_unique<WindowsConsole>()),
      firstTimerId_(firstTimerId),
      timers_{{{window, WindowTimerId(firstTimerId, TimerId::kDynamit1)},
               {window, WindowTimerId(firstTimerId, TimerId::kDynamit2)},
               {window, WindowTimerId(firstTimerId, TimerId::kPacer)}}} {}

void EffectRunner::Carry(const Effects& effects) {
  for (const Effect& effect : effects) {
    if (const auto* type = std::get_if<TypeCommand>(&effect)) {
      sender_.Send(*type);
    } else if (const auto* start = std::get_if<StartTimer>(&effect)) {
      TimerOf(start->timer).WakeAt(start->dueMs);
    } else {
      TimerOf(std::get<StopTimer>(effect).timer).Stop();
    }
  }
}

std::optional<TimerId> EffectRunner::Woken(UINT_PTR id) {
  const std::optional<TimerId> timer = TimerOfWindowId(firstTimerId_, id);
  if (!timer || !TimerOf(*timer).OnWmTimer()) {
    return std::nullopt;
  }
  return timer;
}

}  // namespace boom::runtime
