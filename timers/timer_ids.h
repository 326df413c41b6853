// The tracker's timers as WM_TIMER ids of one window: each timer's id is derived from its TimerId,
// and the id of a WM_TIMER gives the TimerId back, so that no one names the timers on the way.
#pragma once

#include <cstdint>
#include <optional>

#include "tracker/effects.h"

namespace boom {

// The ids `first` to `first` + kTimerCount - 1, in TimerId order.
constexpr std::uintptr_t WindowTimerId(std::uintptr_t first, TimerId timer) {
  return first + static_cast<std::uintptr_t>(timer);
}

// None for an id that is no tracker timer's.
constexpr std::optional<TimerId> TimerOfWindowId(std::uintptr_t first, std::uintptr_t id) {
  if (id < first || id - first >= kTimerCount) {
    return std::nullopt;
  }
  return static_cast<TimerId>(id - first);
}

}  // namespace boom
