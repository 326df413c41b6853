#include "tracker/round_trip.h"

#include <algorithm>
#include <cstdlib>

namespace boom {

namespace {

Millis Median(std::vector<Millis> figures) {
  std::sort(figures.begin(), figures.end());
  const std::size_t n = figures.size();
  return n % 2 == 1 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}

bool StraysFrom(Millis figure, const std::vector<Millis>& recent) {
  const Millis median = Median(recent);
  return std::abs(figure - median) > std::max(kStrayMs, median / 2);
}

// What the server relays of a typed chat command: the text after its command word and the
// blanks that part them.
std::string_view ChatText(std::string_view command) {
  const std::size_t word = command.find(' ');
  if (word == std::string_view::npos) {
    return {};
  }
  command.remove_prefix(word);
  while (!command.empty() && command.front() == ' ') {
    command.remove_prefix(1);
  }
  return command;
}

bool EndsWithSaid(std::string_view line, std::string_view said) {
  constexpr std::string_view kAfterName = ": ";
  return !said.empty() && line.size() >= said.size() + kAfterName.size() && line.ends_with(said) &&
         line.substr(0, line.size() - said.size()).ends_with(kAfterName);
}

}  // namespace

std::string StripColours(std::string_view text, Stripping stripping) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '^' || i + 1 == text.size()) {
      shown += c;
      continue;
    }
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next == '^') {
      shown += '^';  // the second one is tested with the byte after it
    } else if (next > 0x20 && next != 0x7F) {
      ++i;  // a colour code, printable or not
    } else if (stripping == Stripping::kOriginal) {
      ++i;  // the original console drops a `^` with a blank or control byte too
    } else {
      shown += '^';
    }
  }
  return shown;
}

bool IsEchoOf(std::string_view line, std::string_view typedText) {
  return EndsWithSaid(line, StripColours(typedText, Stripping::kOriginal)) ||
         EndsWithSaid(line, StripColours(typedText, Stripping::kModern));
}

std::optional<Millis> RoundTrip::Figure(Millis now) const {
  if (figures.empty() || !lastFigureMs || now - *lastFigureMs > kRoundTripLostMs) {
    return std::nullopt;
  }
  return Median(figures);
}

void RoundTrip::Typing(const ConsoleCommand& command, Millis dueMs) {
  DropStale(dueMs);
  if (ChatText(command).empty()) {
    return;  // nothing said, nothing to come back
  }
  if (awaited.size() == kEchoesFollowed) {
    awaited.erase(awaited.begin());
  }
  awaited.push_back({command, dueMs, std::nullopt});
}

void RoundTrip::Typed(const ConsoleCommand& command, Millis typedMs) {
  for (OnItsWay& way : awaited) {
    if (!way.typedMs && way.command == command) {
      way.typedMs = typedMs;
      return;
    }
  }
}

void RoundTrip::ChatRead(Millis now, std::string_view line, std::optional<ServerMillis> stamp) {
  DropStale(now);
  for (auto way = awaited.begin(); way != awaited.end(); ++way) {
    if (!way->typedMs || *way->typedMs > now || !IsEchoOf(line, ChatText(way->command))) {
      continue;
    }
    const Millis typedMs = *way->typedMs;
    awaited.erase(way);
    // The stamps tell when the server relayed the line on the clock the fuse runs in: the
    // round trip that would have brought it there on time is the server's time from the plant
    // to the relay less this clock's from the plant's read to the typing. The relay's own
    // frame and the game's command handling are in it; the echo's way back is not.
    if (stamp && *stamp > 0 && plantClock && *stamp >= plantClock->stamp) {
      Take(now, (*stamp - plantClock->stamp) - (typedMs - plantClock->readMs));
    } else {
      Take(now, now - typedMs);
    }
    return;
  }
}

void RoundTrip::Forget() {
  figures.clear();
  strays.clear();
  lastFigureMs.reset();
  awaited.clear();
  plantClock.reset();
}

void RoundTrip::Take(Millis now, Millis figure) {
  // A figure out of reason (a clock pair of another map, an echo slower than any server) says
  // nothing of this route.
  if (figure < 0 || figure > kEchoWaitMs) {
    return;
  }
  if (!Figure(now)) {
    figures.clear();
    strays.clear();
  }
  if (!figures.empty() && StraysFrom(figure, figures)) {
    if (!strays.empty() && StraysFrom(figure, strays)) {
      strays.clear();
    }
    strays.push_back(figure);
    if (strays.size() < kStraysToTrust) {
      return;
    }
    figures = std::move(strays);
    strays.clear();
  } else {
    figures.push_back(figure);
    strays.clear();
  }
  if (figures.size() > kRoundTripFigures) {
    figures.erase(figures.begin(), figures.end() - kRoundTripFigures);
  }
  lastFigureMs = now;
}

void RoundTrip::DropStale(Millis now) {
  // A command the typing thread dropped never says it was typed; one typed whose echo did not
  // come in time came back unseen, or not at all.
  std::erase_if(awaited, [now](const OnItsWay& way) {
    return way.typedMs ? now - *way.typedMs > kEchoWaitMs
                       : now - way.dueMs > kCommandLateLimitMs + kEchoWaitMs;
  });
}

}  // namespace boom
