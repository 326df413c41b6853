// The dynamites a history leaves on their fuse.
#include "tracker/pickup.h"

#include <algorithm>
#include <utility>

#include "tracker/tracker.h"

namespace boom {

HistoryFuses FindCandidates(const ConsoleHistory& history) {
  // Its effects are dropped: the history is never news, and its times are the server's.
  Tracker follower;
  HistoryFuses fuses;
  for (const StampedLine& line : history.lines) {
    if (fuses.newestStamp && line.stamp < *fuses.newestStamp) {
      follower = Tracker{};  // the map restarted: nothing before survives it
    }
    fuses.newestStamp = line.stamp;
    // A fuse that ran out before this line no longer holds its slot.
    follower.Dynamit1Timer(line.stamp);
    follower.Dynamit2Timer(line.stamp);
    if (line.event) {
      follower.Memo2Change(line.stamp, ConsoleEvents{{*line.event}, std::nullopt});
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

}  // namespace boom
