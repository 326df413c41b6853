#include "runtime/status_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace boom::runtime {

namespace {

// The line holds about this many characters of mixed text in the window's font (under five
// pixels each); the places are cut so that the whole line stays within it.
constexpr std::size_t kLineChars = 47;
constexpr std::string_view kEllipsis = "...";
constexpr std::string_view kBetweenDynamites = " | ";

std::string_view ClientsConsole(Client client) {
  return client == Client::kModern ? "Modern client's console" : "Original game's console";
}

std::string_view RoadName(Road road) {
  return road == Road::kClipboard ? "via the clipboard" : "read in place";
}

// The place as the player reads it: without the period the popup ends it with.
std::string_view Unended(std::string_view place) {
  if (place.ends_with('.')) {
    place.remove_suffix(1);
  }
  return place;
}

// The place cut to at most `room` characters, its cut marked. A place in ASCII alone is cut
// anywhere; another only at a space, which cannot fall inside a character of a double-byte code
// page, and one without a space there is kept whole.
std::string ShownPlace(std::string_view place, std::size_t room) {
  if (place.size() <= room) {
    return std::string(place);
  }
  const std::size_t keep = room > kEllipsis.size() ? room - kEllipsis.size() : 0;
  const bool ascii = std::all_of(place.begin(), place.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::size_t cut = keep;
  if (!ascii) {
    cut = place.substr(0, keep + 1).rfind(' ');
  }
  if (cut == std::string_view::npos || cut == 0) {
    return std::string(place);
  }
  std::string_view head = place.substr(0, cut);
  while (head.ends_with(' ')) {
    head.remove_suffix(1);
  }
  return std::string(head) + std::string(kEllipsis);
}

struct Followed {
  const Slot* slot;
  std::int64_t seconds;
};

// "North Gate: 17 s", or "North Gate: 17 s, paused" for a frozen one.
std::string Tail(const Followed& f) {
  return ": " + std::to_string(f.seconds) + " s" + (f.slot->Frozen ? ", paused" : "");
}

// " · 96 ms": the round trip the announcements are typed ahead by, when they are. The middle dot
// is 0xB7 in each Windows code page of the European languages the game speaks.
std::string AheadTail(std::optional<Millis> figure) {
  if (!figure) {
    return {};
  }
  return " \xB7 " + std::to_string(*figure) + " ms";
}

// Each dynamite's place and seconds, `taken` characters of the line given to what follows, the
// places sharing what room the seconds leave, so that the seconds stay whole: what a short place
// leaves goes to the other.
std::string Dynamites(const std::vector<Followed>& followed, std::size_t taken) {
  std::size_t fixed = kBetweenDynamites.size() * (followed.size() - 1) + taken;
  std::size_t wanted = 0;
  for (const Followed& f : followed) {
    fixed += Tail(f).size();
    wanted += Unended(f.slot->Place).size();
  }
  std::size_t room = fixed < kLineChars ? kLineChars - fixed : 0;
  std::string text;
  for (std::size_t i = 0; i < followed.size(); ++i) {
    const std::string_view place = Unended(followed[i].slot->Place);
    wanted -= place.size();
    // Its share, and whatever the places after it do not need of theirs.
    const std::size_t others = followed.size() - 1 - i;
    const std::size_t share = std::max(room / (others + 1), room - std::min(room, wanted));
    const std::string shown = ShownPlace(place, share);
    room -= std::min(room, shown.size());
    if (!text.empty()) {
      text += kBetweenDynamites;
    }
    text += shown + Tail(followed[i]);
  }
  return text;
}

}  // namespace

std::string StatusText(const Tracker& tracker, const ConsoleSight& sight, Millis now) {
  // Said only when the game's token was read as elevated: for a console that refuses for a
  // reason not read (another user's game), starting Boomcount as admin may not help.
  if (sight.seen == Seen::kElevated) {
    return "Game runs as admin: start Boomcount as admin";
  }
  if (sight.seen == Seen::kOutOfReach) {
    return "Windows refuses Boomcount the game's console";
  }
  std::vector<Followed> followed;
  for (const Slot* slot : {&tracker.Slot1, &tracker.Slot2}) {
    if (const std::optional<std::int64_t> seconds = SecondsToExplosion(*slot, now)) {
      followed.push_back({slot, *seconds});
    }
  }
  if (!followed.empty()) {
    const std::string ahead = AheadTail(tracker.AheadFigure(now));
    return Dynamites(followed, ahead.size()) + ahead;
  }
  switch (sight.seen) {
    case Seen::kNoConsole:
      return "Looking for the game's console...";
    case Seen::kNotAnswering:
      return "Waiting for the game's console to answer...";
    case Seen::kFollowed:
    case Seen::kElevated:
    case Seen::kOutOfReach:
      break;
  }
  return std::string(ClientsConsole(sight.client)) + ", " + std::string(RoadName(sight.road));
}

bool CountsDown(const Tracker& tracker) {
  return tracker.Slot1.Counting || tracker.Slot2.Counting;
}

}  // namespace boom::runtime
