// The game's prints that the tool must know, asked for by name so that tests never spell them:
// the dynamite popups, the pause, unpause and "FIGHT!" notices of both game codes with their tag
// and line layout, and the modern client's translations. Each is the text as the engine prints
// it, before the console strips colours and adds a time stamp; the modern client's are UTF-8.
// This is the test oracle's own copy of the game's texts, kept apart from the tool's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/console-sim/console_text.h"

namespace boom::sim {

// The tag the client puts before a server notice and its own "FIGHT!" and "All players ready!".
inline constexpr std::string_view kNotifyTag = "[skipnotify]";
// A popup is cut to this many bytes before its line break.
inline constexpr std::size_t kPopupMaxBytes = 127;
// How long after the match start's "All players ready!" its "FIGHT!" comes, unless named.
inline constexpr std::int64_t kMatchStartFightMs = 5000;

// Whether the modern client knows the language of this code: "en" and the codes of every
// language it offers (af, bg, ca, cs, da, de, el, eo, es, fi, fr, ga, he, hu, it, ja, ko, nl, no,
// pa, pl, pt, ro, ru, sk, sl, sq, sr, sv, tr, uk, zh).
bool IsLanguage(std::string_view code);

enum class GameEventKind {
  kPlant,            // plant TRACK
  kDefuse,           // defuse TRACK
  kTeamPause,        // pause team TEAM N [NAME]
  kRefereePause,     // pause referee
  kRefPause,         // pause ref (given from the server's own console)
  kTeamUnpause,      // unpause team
  kRefereeUnpause,   // unpause referee
  kRefUnpause,       // unpause ref
  kResuming,         // resuming: the pause ran out
  kFight,            // fight: the end of the 10-second countdown
  kMatchStart,       // match start [MS]: "All players ready!", then "FIGHT!" MS later
  kInfoPause,        // info pause [TEXT]: the marker of servers that print one
  kAlreadyPaused,    // already paused: a refused pause, to its caller only
  kAlreadyUnpaused,  // already unpaused
};

struct GameEvent {
  GameEventKind kind = GameEventKind::kPlant;
  std::string track;            // plant, defuse: as the map names it, "the Depot"
  std::string team;             // team pause: Axis or Allies
  std::string timeoutsLeft;     // team pause: digits
  std::string name = "Player";  // team pause: who called it (the modern game code names him)
  std::int64_t fightAfterMs = kMatchStartFightMs;  // match start
  std::string rest;                                // info pause: what follows the marker
};

// An event by its name and arguments, words separated by one space: "plant the Depot", "pause
// team Axis 2", "unpause referee", "match start 3000". None when no event has that name or its
// arguments are wrong.
std::optional<GameEvent> ParseGameEvent(std::string_view request);

struct TimedPrint {
  std::int64_t afterMs = 0;  // after the event was asked for
  std::string text;          // one print
};

// What the game prints for `event`, print by print: the original game code's English, or the
// modern game code's in `language` (a code IsLanguage knows); `tagged` with the client's notify
// tag.
std::vector<TimedPrint> GamePrints(const GameEvent& event, Flavour flavour,
                                   std::string_view language, bool tagged);

// What `request` prints at once in the original game's console, in English, tagged: for the
// programs that print or place the game's text beside the console (the soak's script, another
// program's clipboard or window). Empty for an unknown event.
std::string OriginalPrint(std::string_view request);

}  // namespace boom::sim
