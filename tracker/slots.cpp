// The two dynamite slots and their countdown.
#include <algorithm>
#include <array>
#include <utility>

#include "tracker/tracker.h"

namespace boom {

namespace {

constexpr std::array<std::pair<std::int32_t, TemplateIndex>, 7> kSchedule{{
    {9, kTemplate20Sec},
    {19, kTemplate10Sec},
    {24, kTemplate5Sec},
    {25, kTemplate4Sec},
    {26, kTemplate3Sec},
    {27, kTemplate2Sec},
    {28, kTemplate1Sec},
}};

}  // namespace

std::optional<TemplateIndex> ScheduledTemplate(std::int32_t k) {
  for (const auto& [ticks, index] : kSchedule) {
    if (ticks == k) {
      return index;
    }
  }
  return std::nullopt;
}

void Tracker::Slot1Event(Decision& d, std::string_view place, LineKind kind) {
  place = TrimPlace(place);
  if (kind == LineKind::kDefused) {
    if (!Defuse(d, Slot1, TimerId::kDynamit1, place)) {
      Slot2Event(d, place, LineKind::kDefused);
    }
    return;
  }
  Arm(d, Slot1, TimerId::kDynamit1, place);
}

void Tracker::Slot2Event(Decision& d, std::string_view place, LineKind kind) {
  place = TrimPlace(place);
  if (kind == LineKind::kDefused) {
    Defuse(d, Slot2, TimerId::kDynamit2, place);
    return;
  }
  Arm(d, Slot2, TimerId::kDynamit2, place);
}

void Tracker::PlantDynamite(Decision& d, std::string_view place) {
  // Only slot 1 decides: a plant re-arms slot 2 while slot 1 counts or is frozen, whatever slot 2
  // does.
  if (Slot1.Following()) {
    Slot2Event(d, place, LineKind::kPlanted);
  } else {
    Slot1Event(d, place, LineKind::kPlanted);
  }
}

void Tracker::DefuseDynamite(Decision& d, std::string_view place) {
  Slot1Event(d, place, LineKind::kDefused);
}

void Tracker::PauseAll(Decision& d) {
  StopCountdown(d, Slot1, TimerId::kDynamit1);
  StopCountdown(d, Slot2, TimerId::kDynamit2);
}

void Tracker::EndAll(Decision& d) {
  StopCountdown(d, Slot1, TimerId::kDynamit1);
  StopCountdown(d, Slot2, TimerId::kDynamit2);
  Pacer.Waiting.clear();
  d.due.clear();
  StopPacerTimer(d);
  // A "FIGHT!" after it starts the next match: it resumes nothing.
  UnpausedAtMs.reset();
  ToPickUp.reset();
}

void Tracker::FreezeAll(Decision& d) {
  Freeze(d, Slot1, TimerId::kDynamit1);
  Freeze(d, Slot2, TimerId::kDynamit2);
}

void Tracker::ResumeAll(Decision& d) {
  Resume(d, Slot1, TimerId::kDynamit1);
  Resume(d, Slot2, TimerId::kDynamit2);
}

void Tracker::Fight(Decision& d) {
  // The end of an unpause's countdown, or a match starting after its warm-up.
  if (UnpausedAtMs && d.now - *UnpausedAtMs <= kResumeWindowMs) {
    ResumeAll(d);
  } else {
    PauseAll(d);
  }
}

void Tracker::Freeze(Decision& d, Slot& slot, TimerId timer) {
  // An idle slot has nothing to hold, and a frozen one is held already.
  if (!slot.Counting) {
    return;
  }
  // Due times the shell has not delivered a tick for yet (its thread held up): all but the last
  // are passed over, as by a late tick; the last one comes in the instant of the resume.
  if (d.now >= slot.NextTickDueMs) {
    for (Millis passed = (d.now - slot.NextTickDueMs) / kCountdownPeriodMs; passed > 0; --passed) {
      if (!Count(d, slot, timer)) {
        return;  // the fuse ended among them
      }
    }
  }
  HaltTimer(d, slot, timer);
  slot.Frozen = FrozenCountdown{d.now, std::max<Millis>(0, slot.NextTickDueMs - d.now)};
}

void Tracker::Resume(Decision& d, Slot& slot, TimerId timer) {
  if (!slot.Frozen) {
    return;
  }
  slot.Counting = true;
  slot.NextTickDueMs = d.now + slot.Frozen->leftMs;
  slot.ExplodesAtMs += d.now - slot.Frozen->pausedAtMs;
  slot.Frozen.reset();
  // The typing ahead moves with its tick: the ahead time the pause froze is kept.
  slot.AheadMs = std::min(slot.AheadMs, slot.NextTickDueMs - d.now);
  WakeTick(d, slot, timer);
}

void Tracker::ExpireFrozen(Decision& d, Slot& slot) {
  // A line read in the very instant of the limit still finds the slot frozen.
  if (slot.Frozen && d.now - slot.Frozen->pausedAtMs > kFrozenLimitMs) {
    slot.Frozen.reset();
  }
}

bool Tracker::Defuse(Decision& d, Slot& slot, TimerId timer, std::string_view place) {
  // An empty place would be found in every text, but it names no dynamite.
  if (place.empty() || slot.Place.find(place) == std::string::npos) {
    return false;
  }
  StopCountdown(d, slot, timer);
  d.due.push_back({kTemplateDefused, slot.Place});
  return true;
}

void Tracker::Arm(Decision& d, Slot& slot, TimerId timer, std::string_view place) {
  slot.Place = place;
  slot.Ticks = 0;
  slot.PlantedAtMs = d.now;
  slot.ExplodesAtMs = d.now + kFuseMs;
  // A frozen slot armed anew counts at once, on a rhythm of its own.
  slot.Frozen.reset();
  Pacer.ForgetSaidAhead(timer);
  if (slot.Counting && slot.AheadMs != 0) {
    // The wake was asked ahead for a tick of the last dynamite; this one's next tick announces
    // nothing.
    AskTick(d, slot, timer);
  }
  StartCountdown(d, slot, timer);
}

void Tracker::StartCountdown(Decision& d, Slot& slot, TimerId timer) {
  // A running countdown keeps its rhythm: a re-armed slot's first tick may come sooner than a
  // second.
  if (slot.Counting) {
    return;
  }
  slot.Counting = true;
  slot.NextTickDueMs = d.now + kCountdownPeriodMs;
  AskTick(d, slot, timer);
}

void Tracker::AskTick(Decision& d, Slot& slot, TimerId timer) {
  slot.AheadMs = AheadOf(d.now, slot, timer == TimerId::kDynamit1 ? Slot2 : Slot1);
  WakeTick(d, slot, timer);
}

Millis Tracker::AheadOf(Millis now, const Slot& slot, const Slot& other) const {
  const std::optional<Millis> figure = AheadFigure(now);
  if (!figure || !ScheduledTemplate(slot.Ticks)) {
    return 0;
  }
  Millis ahead =
      std::min({*figure, slot.NextTickDueMs - slot.PlantedAtMs, slot.NextTickDueMs - now});
  if (ScheduledTemplate(slot.Ticks - 1)) {
    // The line of the tick before went out a period before this one's moment, AheadMs before it:
    // a figure grown since then would bring the two within the server's spacing, where the pacer
    // joins this tick to that line (at the spacing exactly too), a second or so early.
    ahead = std::min(ahead, slot.AheadMs + kCountdownPeriodMs - kChatSpacingMs - 1);
  }
  if (other.Counting && ScheduledTemplate(other.Ticks) &&
      other.NextTickDueMs <= slot.NextTickDueMs) {
    // The figure may have changed since the other's wake was asked: the moments keep their order.
    ahead = std::min(ahead, slot.NextTickDueMs - (other.NextTickDueMs - other.AheadMs));
  }
  return std::max<Millis>(0, ahead);
}

void Tracker::WakeTick(Decision& d, const Slot& slot, TimerId timer) {
  d.effects.emplace_back(std::in_place_type<StartTimer>,
                         StartTimer{timer, slot.NextTickDueMs - slot.AheadMs});
}

std::optional<Millis> Tracker::AheadFigure(Millis now) const {
  // An echo travels no network: nothing to be ahead of.
  if (!IsChatCommand(ChatCommand)) {
    return std::nullopt;
  }
  return Trip.Figure(now);
}

void Tracker::StopCountdown(Decision& d, Slot& slot, TimerId timer) {
  slot.Frozen.reset();
  HaltTimer(d, slot, timer);
}

void Tracker::HaltTimer(Decision& d, Slot& slot, TimerId timer) {
  if (!slot.Counting) {
    return;
  }
  slot.Counting = false;
  d.effects.emplace_back(std::in_place_type<StopTimer>, StopTimer{timer});
}

bool Tracker::Count(Decision& d, Slot& slot, TimerId timer) {
  slot.NextTickDueMs += kCountdownPeriodMs;
  const bool fuseEnded = slot.Ticks >= kFuseTicks;
  if (fuseEnded) {
    StopCountdown(d, slot, timer);
  }
  // Saturate rather than overflow if a timer were left running for years.
  if (slot.Ticks < INT32_MAX) {
    ++slot.Ticks;
  }
  return !fuseEnded;
}

Effects Tracker::Countdown(Millis now, Slot& slot, TimerId timer) {
  // A wake that was on its way when its timer stopped belongs to no countdown.
  if (!slot.Counting) {
    return {};
  }
  Decision d{now, {}, {}};
  if (now + kTickEarlyMs < slot.NextTickDueMs - slot.AheadMs) {
    // Woken before its time (the shell wakes a little early to come close to it): it stands
    // for no tick, and the same wake is asked for again.
    WakeTick(d, slot, timer);
    return std::move(d.effects);
  }
  CountDueTicks(d, slot, timer);
  if (slot.Counting) {
    AskTick(d, slot, timer);
  }
  return Finish(d);
}

void Tracker::CountDueTicks(Decision& d, Slot& slot, TimerId timer) {
  const std::int64_t dueTimes =
      (d.now + kTickEarlyMs + slot.AheadMs - slot.NextTickDueMs) / kCountdownPeriodMs + 1;
  // One wake that stands for several due times, when the shell's thread was held up past some:
  // the ones passed over are counted without their announcements, which would now be untrue
  // ("5 sec" with two seconds left), so the count keeps to the clock and later ones stay on time.
  for (std::int64_t passed = 1; passed < dueTimes; ++passed) {
    if (!Count(d, slot, timer)) {
      return;  // the fuse ended among the due times passed over
    }
  }
  const std::int32_t k = slot.Ticks;
  Count(d, slot, timer);
  if (Pacer.TakeSaidAhead(timer, k)) {
    return;  // said already, joined to an earlier line
  }
  if (const auto index = ScheduledTemplate(k)) {
    d.due.push_back({*index, slot.Place});
  }
}

std::optional<UpcomingTick> NextAnnouncingTick(const Slot& slot) {
  if (!slot.Counting) {
    return std::nullopt;
  }
  const auto index = ScheduledTemplate(slot.Ticks);
  if (!index) {
    return std::nullopt;
  }
  return UpcomingTick{slot.NextTickDueMs - slot.AheadMs, slot.Ticks, {*index, slot.Place}};
}

Effects Tracker::Dynamit1Timer(Millis now) {
  return Countdown(now, Slot1, TimerId::kDynamit1);
}

Effects Tracker::Dynamit2Timer(Millis now) {
  return Countdown(now, Slot2, TimerId::kDynamit2);
}

std::optional<std::int64_t> SecondsToExplosion(const Slot& slot, Millis now) {
  if (!slot.Following()) {
    return std::nullopt;
  }
  // The ticks still to come after the next one, a second apart, end at the explosion: the
  // last tick announces 1 second, and the one after it finds the fuse ended.
  const Millis afterNextTick =
      static_cast<Millis>(kFuseTicks - 1 - slot.Ticks) * kCountdownPeriodMs;
  const Millis leftMs =
      (slot.Frozen ? slot.Frozen->leftMs : slot.NextTickDueMs - now) + afterNextTick;
  // Its last moment is past: the tick still to come only finds the fuse ended.
  if (leftMs <= 0) {
    return std::nullopt;
  }
  return (leftMs + kCountdownPeriodMs - 1) / kCountdownPeriodMs;
}

}  // namespace boom
