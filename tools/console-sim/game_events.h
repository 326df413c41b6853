// The game's prints that the tool must know, asked for by name so that tests never spell them:
// the dynamite popups, the pause, unpause and "FIGHT!" notices of both game codes with their tag
// and line layout, the end of a map (its load, a disconnect) and of a round (the time limit), and
// the modern client's translations; and what the tool reads around them: a kill feed's line, a
// chat line, the server's map restart, a video restart. Each print is the text as the engine
// prints it, before the console strips colours and adds a time stamp; the modern client's are
// UTF-8. This is the test oracle's own copy of the game's texts, kept apart from the tool's.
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
// How long a map's load (a map change, a connection, a video restart) takes, unless named: from
// the shutdown line to "CL_InitCGame: 1.23 seconds", after which the first snapshot comes.
inline constexpr std::int64_t kMapLoadMs = 1230;
// The players whom a map's first snapshots announce, "NAME entered the game", the player first.
inline constexpr std::string_view kPlayerName = "Player";
inline constexpr std::string_view kPlayersInGame[] = {kPlayerName, "^1Bob", "^4Alice"};

// The modern client's renderers: the first prints its shutdown as "RE_Shutdown( 0 )", as the
// original client does; the second as "RE_Shutdown( destroyWindow = 0 )".
enum class Renderer { kFirst, kSecond };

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
  kKill,             // kill VICTIM KILLER: a line of the kill feed
  kChat,             // chat NAME TEXT: NAME said TEXT
  kMapRestart,       // map restart: an admin's silent restart, only "NAME entered the game"
  kMapChange,        // map change [MS]: the client loads a new map, in MS
  kVideoRestart,     // video restart [MS]: the renderer restarts, in MS; the map runs on
  kDisconnect,       // disconnect: the player's /disconnect
  kConnect,          // connect SERVER_MS [MS]: to another server, whose time is SERVER_MS
  kTimeLimit,        // time limit: the round's time ran out
};

struct GameEvent {
  GameEventKind kind = GameEventKind::kPlant;
  std::string track;         // plant, defuse: as the map names it, "the Depot"
  std::string team;          // team pause: Axis or Allies
  std::string timeoutsLeft;  // team pause: digits
  // Team pause: who called it (the modern game code names him); kill: the victim; chat: the
  // speaker.
  std::string name = "Player";
  std::string killer;                              // kill
  std::int64_t fightAfterMs = kMatchStartFightMs;  // match start
  std::int64_t loadMs = kMapLoadMs;                // map change, video restart, connect
  std::int64_t serverMs = 0;                       // connect: the other server's time
  std::string rest;  // info pause: what follows the marker; chat: what was said
};

// An event by its name and arguments, words separated by one space: "plant the Depot", "pause
// team Axis 2", "unpause referee", "match start 3000", "kill Bob Alice", "chat Bob hi all",
// "map restart", "map change 2000", "video restart", "disconnect", "connect 5000", "time limit".
// None when no event has that name or its arguments are wrong.
std::optional<GameEvent> ParseGameEvent(std::string_view request);

// One moment of an event: what it does to the client's snapshot, then a print.
struct GameStep {
  std::int64_t afterMs = 0;  // after the event was asked for
  SnapshotStep snapshot = SnapshotStep::kNone;
  // With kResume after a connection: the other server's time at that snapshot.
  std::optional<std::int64_t> joinServerMs;
  std::string print;  // one print; empty for none
};

// What the game does for `event`, step by step: the original game code's English, or the modern
// game code's in `language` (a code IsLanguage knows); `tagged` with the client's notify tag;
// `renderer` the modern client's (the original has the first only). A map's load prints its
// shutdown line, drops the client's state (a video restart only holds its snapshot) and prints the
// renderer's lines at once, "CL_InitCGame" once loaded, then the first snapshot's "entered the
// game" lines.
std::vector<GameStep> GameSteps(const GameEvent& event, Flavour flavour, std::string_view language,
                                bool tagged, Renderer renderer = Renderer::kFirst);

// What `request` prints at once in the original game's console, in English, tagged: for the
// programs that print or place the game's text beside the console (the soak's script, another
// program's clipboard or window). Empty for an unknown event.
std::string OriginalPrint(std::string_view request);

}  // namespace boom::sim
