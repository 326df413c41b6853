// What the simulator does when, in milliseconds after it started: open the window, carry out the
// script's lines, hang, close and reopen the window, quit; and the frame loop's rhythm. Time is
// an input: the caller asks with its own clock, so the order of things is tested without waiting.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/console_text.h"
#include "tools/console-sim/options.h"
#include "tools/console-sim/script.h"

namespace boom::sim {

// kPrint to kEnter carry out the script's lines (ScriptAction); kGameStep is a game event's
// later step (a match start's "FIGHT!", a map's load); kServerTakes is a command reaching the
// server a trip up after the console ran it, and kRelay the chat line the server relays back
// reaching the client a trip down later.
enum class Action {
  kOpen,
  kClose,
  kPrint,
  kEvent,
  kEventArrives,  // a game event's packet, which left the server in a frame, reaches the client
  kPieces,
  kClear,
  kEnter,
  kGameStep,
  kServerTakes,
  kRelay,
  kHang,
  kQuit
};

struct Due {
  std::int64_t atMs = 0;
  Action action = Action::kOpen;
  // Print, Enter, GameStep, Relay: the text; Event, EventArrives: its name; ServerTakes: the
  // command.
  std::string text;
  std::vector<std::string> pieces;  // Pieces
  // Hang: how long; ServerTakes: the server time it is taken at; Relay, EventArrives: that of the
  // frame that sent it.
  std::int64_t forMs = 0;
  SnapshotStep snapshot = SnapshotStep::kNone;  // GameStep, before its print
  std::optional<std::int64_t> joinServerMs;     // GameStep: another server's time
};

class Agenda {
 public:
  Agenda(const Options& options, const std::vector<ScriptLine>& script);

  // When the earliest entry is due; none when nothing is left.
  std::optional<std::int64_t> NextAt() const;

  // Removes and returns the earliest entry due at `nowMs` or before. Entries due at the same
  // moment come in the order they were planned: the window opens before the script prints.
  std::optional<Due> TakeDue(std::int64_t nowMs);

  // Adds an entry, after every entry already planned for the same moment.
  void Plan(Due due);

 private:
  std::map<std::pair<std::int64_t, std::uint64_t>, Due> entries_;
  std::uint64_t planned_ = 0;
  std::int64_t reopenEveryMs_ = 0;
  std::int64_t reopenGoneMs_ = 0;
};

// Frame k of the frame loop starts k * frameUs after the simulator's start. The frame after
// frame `current`, whose work ended at `nowUs`: the next one, or, when that work ran past later
// starts, the first whose start is not past yet. Missed frames are skipped, not caught up.
std::int64_t NextFrame(std::int64_t current, std::int64_t nowUs, std::int64_t frameUs);

}  // namespace boom::sim
