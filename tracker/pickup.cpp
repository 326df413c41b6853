// The dynamites a history leaves on their fuse, and their pickup at the first stamped print.
#include "tracker/pickup.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "tracker/tracker.h"

namespace boom {

HistoryFuses FindCandidates(const ConsoleHistory& history) {
  // Its effects are dropped: the history is never news, and its times are the server's.
  Tracker follower;
  HistoryFuses fuses;
  for (const StampedLine& line : history.lines) {
    // A line stamped 0 came while the client waited for a snapshot: it tells no time, and its
    // event (the shutdown that dropped the map, most likely) takes effect at the last time told.
    if (line.stamp != 0) {
      if (fuses.newestStamp && line.stamp < *fuses.newestStamp) {
        // Another server's clock, or one restarted: no fuse before it can be timed in it.
        follower = Tracker{};
      }
      fuses.newestStamp = line.stamp;
      // A fuse that ran out before this line no longer holds its slot.
      follower.Dynamit1Timer(line.stamp);
      follower.Dynamit2Timer(line.stamp);
    } else if (!fuses.newestStamp) {
      continue;  // no time told yet, as for the lines before the first stamp
    }
    if (line.event) {
      follower.Memo2Change(*fuses.newestStamp, ConsoleEvents{{*line.event}, std::nullopt});
    }
  }
  fuses.unpausedAtMs = follower.UnpausedAtMs;
  for (const Slot* slot : {&follower.Slot1, &follower.Slot2}) {
    if (slot->Following()) {
      fuses.candidates.push_back(
          {slot->Place, slot->PlantedAtMs, slot->ExplodesAtMs,
           slot->Frozen ? std::optional<ServerMillis>(slot->Frozen->pausedAtMs) : std::nullopt});
    }
  }
  // Slot 2 holds the earlier plant when slot 1 was free again for a later one.
  std::stable_sort(fuses.candidates.begin(), fuses.candidates.end(),
                   [](const DynamiteCandidate& a, const DynamiteCandidate& b) {
                     return a.plantedAtMs < b.plantedAtMs;
                   });
  return fuses;
}

void Tracker::TakeHistory(Millis now, HistoryFuses fuses) {
  ToPickUp = TakenHistory{now, std::move(fuses)};
}

void Tracker::PickUp(Decision& d, ServerMillis stamp) {
  if (!ToPickUp) {
    return;
  }
  const TakenHistory taken = std::move(*ToPickUp);
  ToPickUp.reset();
  const std::optional<ServerMillis> newest = taken.fuses.newestStamp;
  // The server's clock runs on across maps, and the shutdown line between two ends the history's
  // candidates before this: a stamp below the history's last, or one that ran less than this clock
  // did since the history was taken, is another server's clock or one restarted.
  if (!newest || stamp < *newest ||
      stamp - *newest < d.now - taken.takenAtMs - kServerClockSlackMs) {
    return;
  }
  const auto here = [&](ServerMillis t) { return d.now + (t - stamp); };
  if (const auto unpaused = taken.fuses.unpausedAtMs) {
    const Millis unpausedHere = here(*unpaused);
    if (!UnpausedAtMs || *UnpausedAtMs < unpausedHere) {
      UnpausedAtMs = unpausedHere;
    }
  }
  // The slots that followed a dynamite before this pickup, each of which may be one candidate
  // read live already (the history of a road switch): a slot armed here is none, so that two
  // plants at one place within a second are both picked up, as reading them live arms both.
  std::array<const Slot*, 2> followed{Slot1.Following() ? &Slot1 : nullptr,
                                      Slot2.Following() ? &Slot2 : nullptr};
  const auto takenBy = [&](const DynamiteCandidate& c) {
    for (const Slot*& slot : followed) {
      if (slot && slot->Place == c.place &&
          std::abs(slot->PlantedAtMs - here(c.plantedAtMs)) <= kSameDynamiteMs) {
        slot = nullptr;
        return true;
      }
    }
    return false;
  };
  for (const DynamiteCandidate& c : taken.fuses.candidates) {
    const ServerMillis left = c.explodesAtMs - c.pausedAtMs.value_or(stamp);
    // A held one is let go past the limit, as a frozen slot is.
    if (left <= kPickupMarginMs || (c.pausedAtMs && stamp - *c.pausedAtMs > kFrozenLimitMs) ||
        takenBy(c)) {
      continue;
    }
    Slot* const free = !Slot1.Following() ? &Slot1 : !Slot2.Following() ? &Slot2 : nullptr;
    if (!free) {
      return;  // nor for a later candidate
    }
    ArmPickedUp(d, *free, free == &Slot1 ? TimerId::kDynamit1 : TimerId::kDynamit2, c.place,
                here(c.plantedAtMs), here(c.explodesAtMs),
                c.pausedAtMs ? std::optional<Millis>(here(*c.pausedAtMs)) : std::nullopt);
  }
}

void Tracker::ArmPickedUp(Decision& d, Slot& slot, TimerId timer, const PlaceText& place,
                          Millis plantedAtMs, Millis explodesAtMs,
                          std::optional<Millis> pausedAtMs) {
  slot.Place = place;
  slot.PlantedAtMs = plantedAtMs;
  slot.ExplodesAtMs = explodesAtMs;
  Pacer.ForgetSaidAhead(timer);
  // The ticks of a plant read a fuse before the explosion, as Arm starts them: tick k is due at
  // start + (k + 1) periods, and the first one not due before `from` comes next.
  const Millis start = explodesAtMs - kFuseMs;
  const Millis from = pausedAtMs.value_or(d.now);
  const Millis passed = std::max<Millis>(0, from - start - 1) / kCountdownPeriodMs;
  slot.Ticks = static_cast<std::int32_t>(std::min<Millis>(passed, kFuseTicks));
  slot.NextTickDueMs = start + (slot.Ticks + 1) * kCountdownPeriodMs;
  if (pausedAtMs) {
    slot.AheadMs = AheadOf(*pausedAtMs, slot, timer == TimerId::kDynamit1 ? Slot2 : Slot1);
    slot.Frozen = FrozenCountdown{*pausedAtMs, slot.NextTickDueMs - *pausedAtMs};
    return;
  }
  slot.Counting = true;
  AskTick(d, slot, timer);
}

}  // namespace boom
