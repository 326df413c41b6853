// The simulator's command line. No operating-system header here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/console_text.h"
#include "tools/console-sim/game_events.h"

namespace boom::sim {

struct Hang {
  std::int64_t atMs = 0;
  std::int64_t forMs = 0;
};

// The longest frame --frame-ms takes: a frame loop slower than this is a hang, which --hang plays.
inline constexpr std::int64_t kMaxFrameMs = 1000;

struct Options {
  std::string scriptPath;  // empty: no script
  std::string logPath;     // empty: no log
  std::int64_t startLateMs = 0;
  std::vector<Hang> hangs;
  std::int64_t reopenEveryMs = 0;  // 0: the window stays
  std::int64_t reopenGoneMs = 0;
  std::optional<std::int64_t> quitAfterMs;
  // Where to show the window on screen; absent: it stays hidden (see CreateConsoleWindow).
  std::optional<std::pair<std::int64_t, std::int64_t>> showAt;
  Flavour flavour = Flavour::kOriginal;
  std::optional<std::string> title;  // absent: the flavour's own
  bool server = false;               // the server's flood rule on executed commands
  std::int64_t frameMs = 0;          // 0: messages are handled at once, not once a frame
  std::string costLogPath;           // empty: no cost log
  // The modern client's language, by its code ("en", "fr", "pl", ...): its popups, referee lines
  // and "FIGHT!". The original game code prints English whatever the language.
  std::string language = "en";
  bool tagged = true;  // server notices begin with "[skipnotify]" (the client's usual setting)
  // The server's time at the simulator's start: a server that has run a while, whose stamps have
  // many digits.
  std::int64_t serverTimeMs = 0;
  // The server a round trip away: each way half of it, each trip moved by up to half the jitter
  // either way, drawn from a sequence the seed fixes. Absent: the server relays nothing back.
  std::optional<std::int64_t> roundTripMs;
  std::int64_t jitterMs = 0;
  std::uint64_t seed = 1;
  // With a round trip, the server relays the console's chat commands back as chat lines.
  bool relaysChat = true;
  // The server's frame (the game's default is 50 ms); 0: every millisecond is one.
  std::int64_t serverFrameMs = 0;
  Renderer renderer = Renderer::kFirst;  // the modern client's
  std::string error;                     // empty when the command line is valid
};

// The arguments after the program's name.
Options ParseOptions(const std::vector<std::string>& args);

}  // namespace boom::sim
