// A dynamite planted before the tool took the console's text as history is still on its fuse: the
// modern client's stamps put the history in the server's clock, in which the fuse runs, and the
// first stamped print after it tells what the server's time is then. The tracker picks such
// dynamites up there, each as if it had read its plant.
#pragma once

#include <optional>
#include <vector>

#include "tracker/effects.h"
#include "tracker/recogniser.h"
#include "tracker/templates.h"

namespace boom {

// A dynamite still on its fuse at the end of a history, in the server's clock.
struct DynamiteCandidate {
  PlaceText place;  // trimmed, as a slot keeps it
  ServerMillis plantedAtMs = 0;
  // The plant's stamp + kFuseMs + for each pause that held it, its "FIGHT!" − its pause line.
  ServerMillis explodesAtMs = 0;
  // The pause line that holds it still, if one does: it keeps explodesAtMs − pausedAtMs of its
  // fuse until a "FIGHT!" resumes it.
  std::optional<ServerMillis> pausedAtMs;
};

// What a history leaves for the tracker that reads the console live.
struct HistoryFuses {
  // What the history's own tracker still follows at its end, in the order of their plants.
  std::vector<DynamiteCandidate> candidates;
  // The stamp of its last line; none when it has no stamp (the original client's history).
  std::optional<ServerMillis> newestStamp;
  // Its last unpause line: a "FIGHT!" printed after the pickup still resumes what it froze.
  std::optional<ServerMillis> unpausedAtMs;
};

// Reads the history as the tracker reads news, on a tracker of its own that types nothing, in the
// server's clock: each line at its stamp, its countdowns ticking up to it. The clock runs on
// across maps: the shutdown line of a map's end and the time limit end everything before them,
// as they do live, and a line stamped 0 (the client waiting for a snapshot) tells no time. A
// stamp lower than the one before it is another server's clock, or one restarted: nothing before
// it can be timed in it.
HistoryFuses FindCandidates(const ConsoleHistory& history);

// A history the tracker took, waiting for the first stamped print after it.
struct TakenHistory {
  Millis takenAtMs = 0;  // on the tool's clock
  HistoryFuses fuses;
};

// A candidate whose explosion is this near or nearer at the first stamped print is not armed: all
// it could still say is a "1 sec" that would reach the team after it stopped being true.
inline constexpr Millis kPickupMarginMs = 1000;

// The server's clock runs as the tool's: from the history's last line to the first stamped print
// after it, it ran at least as long as the tool's clock since the history was taken, less this for
// the stamp's lag and the print's dating. When it ran less, its time is another server's.
inline constexpr Millis kServerClockSlackMs = 1000;

// A candidate planted at a followed slot's place within this of that slot's plant is that
// slot's dynamite (a history taken after a road switch holds what was read live), one candidate
// a slot.
inline constexpr Millis kSameDynamiteMs = 1000;

}  // namespace boom
