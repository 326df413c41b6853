// The round trip to the game server, measured on the tool's own chat lines: the server relays a
// chat command back to its speaker too, so the time from typing one to reading its line is one
// round trip, the game's own command handling included. The fuse runs on the server and its plant
// is read half a round trip late, while a typed line reaches the server half a round trip after
// it is typed: typed a round trip ahead of its moment, an announcement reaches the server on it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracker/effects.h"
#include "tracker/recogniser.h"
#include "tracker/templates.h"

namespace boom {

// The figure is the median of this many recent ones: a late packet or a line that was not the
// tool's own moves it little.
inline constexpr std::size_t kRoundTripFigures = 5;

// A figure farther than this from the recent ones' median, or than half of it if that is more,
// is a stray (another player's tool announcing the same dynamite, a teammate quoting a line): it
// is kept out, unless kStraysToTrust of them in a row agree with each other.
inline constexpr Millis kStrayMs = 60;
// Strays in a row that agree with each other: the round trip itself changed (the route to the
// server did), and they become the recent ones.
inline constexpr std::size_t kStraysToTrust = 3;

// A line read this long after its command was typed is not its echo: no playable server is so
// far away, and the figure must not push an announcement before the tick before it.
inline constexpr Millis kEchoWaitMs = 1000;

// Minutes without a figure and the server may be another: the figures no longer count.
inline constexpr Millis kRoundTripLostMs = 5 * 60'000;

// How many commands are followed at once to their echo: the pacer types one every
// kChatSpacingMs at most, and no echo is waited for longer than kEchoWaitMs.
inline constexpr std::size_t kEchoesFollowed = 4;

// Which way a console strips colour codes: the two clients differ only on a `^` before a space
// or a control byte (the original removes both, the modern keeps the `^`).
enum class Stripping { kOriginal, kModern };

// `text` as the console shows it, colour codes removed by `stripping`'s rules; a `^` ending the
// text stays.
std::string StripColours(std::string_view text, Stripping stripping);

// The server's relay of a chat line comes back as a console line ending in the speaker's name's
// end, ": " and what was typed after the command word, stripped as the console strips it: the
// line that `line` (after its time stamp) is, if it is one for `typedText`, stripped either way.
bool IsEchoOf(std::string_view line, std::string_view typedText);

// What the tracker knows of the round trip: the recent figures, the commands on their way, and
// on the modern client a plant's stamp that ties the server's clock to this one.
struct RoundTrip {
  // A command the tool typed whose echo is awaited: its text after the command word, and when it
  // was typed (none until the typing thread says so).
  struct OnItsWay {
    ConsoleCommand command;
    Millis dueMs = 0;
    std::optional<Millis> typedMs;
  };
  // A stamped line read at readMs on this clock carried the server's time `stamp`.
  struct ClockPair {
    Millis readMs = 0;
    ServerMillis stamp = 0;
  };

  std::vector<Millis> figures;  // oldest first, at most kRoundTripFigures
  std::vector<Millis> strays;   // the strays in a row since the last figure kept
  std::optional<Millis> lastFigureMs;
  std::vector<OnItsWay> awaited;
  std::optional<ClockPair> plantClock;

  // The round trip to type ahead by at `now`: the recent figures' median, none before the first
  // figure or once they are lost.
  std::optional<Millis> Figure(Millis now) const;
  // A chat command went to the typing thread, due at dueMs.
  void Typing(const ConsoleCommand& command, Millis dueMs);
  // The typing thread typed `command` at typedMs: its round trip starts then.
  void Typed(const ConsoleCommand& command, Millis typedMs);
  // A plant's line read at `now` carried the server's time `stamp`.
  void PlantRead(Millis now, ServerMillis stamp) { plantClock = ClockPair{now, stamp}; }
  // A chat line read at `now`, after its stamp if the console gave it one: the first such line
  // after a typing that holds its text closes that command's round trip.
  void ChatRead(Millis now, std::string_view line, std::optional<ServerMillis> stamp);
  // A new map or another server: what was measured says nothing of it.
  void Forget();

 private:
  void Take(Millis now, Millis figure);
  void DropStale(Millis now);
};

}  // namespace boom
