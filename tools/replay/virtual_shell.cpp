#include "tools/replay/virtual_shell.h"

namespace boom {

void VirtualEffects::Record(Millis now, const Effects& effects) {
  for (const Effect& effect : effects) {
    if (const auto* type = std::get_if<TypeCommand>(&effect)) {
      sent.push_back({now, type->command});
    } else if (const auto* start = std::get_if<StartTimer>(&effect)) {
      DueOf(start->timer) = start->dueMs;
    } else {
      DueOf(std::get<StopTimer>(effect).timer).reset();
    }
  }
}

std::optional<Millis> VirtualEffects::NextDue() const {
  std::optional<Millis> next;
  for (const auto& at : due) {
    if (at && (!next || *at < *next)) {
      next = at;
    }
  }
  return next;
}

void VirtualShell::Carry(Millis now, const Effects& effects) {
  Record(now, effects);
  for (const Effect& effect : effects) {
    if (const auto* type = std::get_if<TypeCommand>(&effect)) {
      // Typed at once, as the typing thread would report it.
      tracker.CommandTyped(now, type->command);
    }
  }
}

void VirtualShell::RunTimersAt(Millis now) {
  for (const TimerId timer : kWakeOrder) {
    if (DueOf(timer) == now) {
      DueOf(timer).reset();
      Carry(now, tracker.TimerDue(now, timer));
    }
  }
}

void VirtualShell::RunUntil(Millis until) {
  while (const auto next = NextDue()) {
    if (*next > until) {
      break;
    }
    RunTimersAt(*next);
  }
}

}  // namespace boom
