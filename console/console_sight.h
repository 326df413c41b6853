// What the reading thread sees of the game's console, which it posts to the window whenever it
// changes: the window says it to the player (runtime/status_text.h), and keeps the clock fine while
// a console is followed.
#pragma once

#include <cstdint>

#include "console/console_link.h"
#include "console/reading.h"

namespace boom {

enum class Seen {
  kNoConsole,    // none open: the game is not running, or its console not made yet
  kFollowed,     // read and typed into as usual
  kElevated,     // Windows refuses it to this program: its process runs elevated, this one not
  kOutOfReach,   // Windows refuses it this program's messages, for a reason not read (another
                 // user's game, elevated or of another integrity level)
  kNotAnswering  // there, but its questions go unanswered (a hung game)
};

struct ConsoleSight {
  Seen seen = Seen::kNoConsole;
  // Which client's console, and by which road it is read: for a console that is there.
  Client client = Client::kOriginal;
  Road road = Road::kInPlace;
  friend constexpr bool operator==(const ConsoleSight&, const ConsoleSight&) = default;
};

// A sight in one message parameter and back, as the reading thread posts it.
constexpr std::uintptr_t Packed(const ConsoleSight& sight) {
  return static_cast<std::uintptr_t>(sight.seen) | static_cast<std::uintptr_t>(sight.client) << 4 |
         static_cast<std::uintptr_t>(sight.road) << 8;
}
constexpr ConsoleSight UnpackedSight(std::uintptr_t packed) {
  return {static_cast<Seen>(packed & 0xF), static_cast<Client>(packed >> 4 & 0xF),
          static_cast<Road>(packed >> 8 & 0xF)};
}

}  // namespace boom
