#include "console/effect_runner.h"

#include <variant>

namespace boom {

EffectRunner::EffectRunner(HWND window, UINT_PTR firstTimerId)
    : dynamit1_(window, firstTimerId, static_cast<UINT>(kCountdownPeriodMs)),
      dynamit2_(window, firstTimerId + 1, static_cast<UINT>(kCountdownPeriodMs)),
      pacer_(window, firstTimerId + 2) {}

void EffectRunner::Carry(const Effects& effects) {
  for (const Effect& effect : effects) {
    if (const auto* type = std::get_if<TypeCommand>(&effect)) {
      sender_.Send(*type);
    } else if (const auto* start = std::get_if<StartTimer>(&effect)) {
      switch (start->timer) {
        case TimerId::kDynamit1:
          dynamit1_.StartAt(start->firstDueMs);
          break;
        case TimerId::kDynamit2:
          dynamit2_.StartAt(start->firstDueMs);
          break;
        case TimerId::kPacer:
          pacer_.StartAt(start->firstDueMs);
          break;
      }
    } else {
      switch (std::get<StopTimer>(effect).timer) {
        case TimerId::kDynamit1:
          dynamit1_.Stop();
          break;
        case TimerId::kDynamit2:
          dynamit2_.Stop();
          break;
        case TimerId::kPacer:
          pacer_.Stop();
          break;
      }
    }
  }
}

std::optional<TimerId> EffectRunner::Due(UINT_PTR id) {
  if (id == dynamit1_.Id()) {
    return dynamit1_.OnWmTimer() ? std::optional(TimerId::kDynamit1) : std::nullopt;
  }
  if (id == dynamit2_.Id()) {
    return dynamit2_.OnWmTimer() ? std::optional(TimerId::kDynamit2) : std::nullopt;
  }
  if (id == pacer_.Id()) {
    return pacer_.OnWmTimer() ? std::optional(TimerId::kPacer) : std::nullopt;
  }
  return std::nullopt;
}

bool EffectRunner::Running(TimerId timer) const {
  switch (timer) {
    case TimerId::kDynamit1:
      return dynamit1_.Running();
    case TimerId::kDynamit2:
      return dynamit2_.Running();
    case TimerId::kPacer:
      return pacer_.Running();
  }
  return false;
}

}  // namespace boom
