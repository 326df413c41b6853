#include "tracker/recogniser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

namespace boom {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kArticle = "the ";
// Every translated place ends so, as the English popups' places do ("Depot."): the same
// objective is then announced alike whatever the client's language.
constexpr std::string_view kPlaceEnd = ".";
// A chat line holds this after the speaker's name.
constexpr std::string_view kChatNameEnd = ": ";

bool Contains(std::string_view text, std::string_view phrase) {
  return text.find(phrase) != std::string_view::npos;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// Most lines that reach these tests share no more than their first byte with a text: the sizes
// and that byte are compared before the rest.
bool BeginsWith(std::string_view text, std::string_view start) {
  return start.empty() ||
         (text.size() >= start.size() && text.front() == start.front() && text.starts_with(start));
}

bool IsOneOf(std::string_view line, const std::vector<std::string>& texts) {
  return std::any_of(texts.begin(), texts.end(), [line](const std::string& text) {
    return text.size() == line.size() && text.front() == line.front() && text == line;
  });
}

// The place of a popup of one of the formats (or of the English prefix), if the line is one.
// `exclusion` anywhere in the line voids it.
std::optional<PlaceText> PlaceOf(std::string_view line, std::string_view rest,
                                 std::string_view englishPrefix, std::string_view exclusion,
                                 const std::vector<EventFormat>& formats) {
  std::optional<PlaceText> place;
  if (BeginsWith(rest, englishPrefix)) {
    place = ExtractPlace(rest);
  } else {
    for (const EventFormat& format : formats) {
      // A popup cut at its length limit lost its format's end, and with it the place's: no event.
      if (rest.size() < format.before.size() + format.after.size() ||
          !BeginsWith(rest, format.before) || !rest.ends_with(format.after)) {
        continue;
      }
      std::string_view x = rest.substr(format.before.size(),
                                       rest.size() - format.before.size() - format.after.size());
      if (x.starts_with(kArticle)) {
        x.remove_prefix(kArticle.size());
      }
      place = PlaceText(TrimPlace(x)).append(kPlaceEnd);
      break;
    }
  }
  if (place && Contains(line, exclusion)) {
    return std::nullopt;
  }
  return place;
}

// Whether the line's rest (after its time stamp) may be a text the tool knows: almost every line
// is nothing to the tool, and begins with two bytes that no text it knows begins with (nor ends as
// a format with the place first ends).
bool MayBeAnEvent(std::string_view rest, const Phrases& phrases, bool placeFirst) {
  if (rest.size() >= 2 && phrases.mayBeginWith[static_cast<unsigned char>(rest[0]) * 256U +
                                               static_cast<unsigned char>(rest[1])]) {
    return true;
  }
  return placeFirst && !rest.empty() && phrases.mayEndWith[static_cast<unsigned char>(rest.back())];
}

std::optional<ConsoleEvent> EventOf(std::string_view line, std::string_view rest,
                                    const Phrases& phrases) {
  if (auto place = PlaceOf(line, rest, kPlantedPrefix, kPlantedExclusion, phrases.planted)) {
    return ConsoleEvent{LineKind::kPlanted, std::move(*place)};
  }
  if (auto place = PlaceOf(line, rest, kDefusedPrefix, kDefusedExclusion, phrases.defused)) {
    return ConsoleEvent{LineKind::kDefused, std::move(*place)};
  }
  // The client's own line, never a server's notice: no tag.
  if (std::find(std::begin(kShutdownLines), std::end(kShutdownLines), rest) !=
      std::end(kShutdownLines)) {
    return ConsoleEvent{LineKind::kShutdown, {}};
  }
  std::string_view notice = rest;
  if (notice.starts_with(kSkipNotifyTag)) {
    notice.remove_prefix(kSkipNotifyTag.size());
  }
  if (IsOneOf(notice, phrases.pauses)) {
    return ConsoleEvent{LineKind::kPause, {}};
  }
  if (IsOneOf(notice, phrases.unpauses)) {
    return ConsoleEvent{LineKind::kUnpause, {}};
  }
  if (IsOneOf(notice, phrases.fights)) {
    return ConsoleEvent{LineKind::kFight, {}};
  }
  if (IsOneOf(notice, phrases.timeLimits)) {
    return ConsoleEvent{LineKind::kTimeLimit, {}};
  }
  if (notice.starts_with(kPauseMarker)) {
    return ConsoleEvent{LineKind::kMarker, {}};
  }
  return std::nullopt;
}

// The lines of a CR LF text in order, each with its rest after its time stamp (the line itself
// when it has none): onLine(line, rest).
template <typename OnLine>
void ForEachLine(std::string_view crlfText, OnLine&& onLine) {
  for (std::size_t from = 0;;) {
    const std::size_t end = crlfText.find(kLineBreak, from);
    const std::string_view line =
        crlfText.substr(from, end == std::string_view::npos ? end : end - from);
    // Only a line that begins with a space or a digit can hold a time stamp.
    onLine(line,
           !line.empty() && (line[0] == ' ' || IsDigit(line[0])) ? WithoutTimeStamp(line) : line);
    if (end == std::string_view::npos) {
      return;
    }
    from = end + kLineBreak.size();
  }
}

// Whether some text of `phrases` is written with its place first, so that its lines are known by
// their last byte.
bool AnyPlaceFirst(const Phrases& phrases) {
  return std::find(phrases.mayEndWith.begin(), phrases.mayEndWith.end(), true) !=
         phrases.mayEndWith.end();
}

}  // namespace

std::string_view WithoutTimeStamp(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') {
    ++i;
  }
  const std::size_t digitsFrom = i;
  while (i < line.size() && IsDigit(line[i])) {
    ++i;
  }
  if (i == digitsFrom || i < kTimeStampWidth || i == line.size() || line[i] != ' ') {
    return line;
  }
  return line.substr(i + 1);
}

std::optional<ServerMillis> TimeStampOf(std::string_view line) {
  const std::string_view rest = WithoutTimeStamp(line);
  if (rest.size() == line.size()) {
    return std::nullopt;
  }
  constexpr ServerMillis kClockLimit = INT32_MAX;  // the game keeps its time in an int
  ServerMillis value = 0;
  for (const char c : line.substr(0, line.size() - rest.size() - 1)) {
    if (IsDigit(c)) {
      value = std::min(kClockLimit, value * 10 + (c - '0'));
    }
  }
  return value;
}

PlaceText ExtractPlace(std::string_view line) {
  static_assert(kPlantedPrefix.size() == kDefusedPrefix.size());
  line.remove_prefix(std::min(line.size(), kPlantedPrefix.size()));
  if (line.starts_with(kArticle)) {
    line.remove_prefix(kArticle.size());
  }
  return PlaceText(line);
}

std::string_view TrimPlace(std::string_view place) {
  while (!place.empty() && IsBlank(place.front())) {
    place.remove_prefix(1);
  }
  while (!place.empty() && IsBlank(place.back())) {
    place.remove_suffix(1);
  }
  return place;
}

ConsoleEvents ReadConsoleEvents(std::string_view crlfText, const Phrases& phrases) {
  ConsoleEvents found;
  const bool placeFirst = AnyPlaceFirst(phrases);
  // The last chat lines, in a ring left uninitialised (a read of a few lines pays for no more), put
  // in the read's buffers at the end with one allocation each: a text of many leaves no buffer
  // growing with it.
  struct Chat {
    const char* text;
    std::size_t size;
    std::optional<ServerMillis> stamp;
  };
  std::array<Chat, kMostChatLinesARead> chats;
  std::size_t chatsSeen = 0;
  ForEachLine(crlfText, [&](std::string_view line, std::string_view rest) {
    // Only the first stamp is wanted: the lines after it cost no more than before. One of 0 is
    // the client waiting for a snapshot, no server's time.
    if (!found.firstStamp && rest.size() != line.size()) {
      if (const std::optional<ServerMillis> stamp = TimeStampOf(line); stamp != 0) {
        found.firstStamp = stamp;
      }
    }
    const bool stamped = rest.size() != line.size();
    if (MayBeAnEvent(rest, phrases, placeFirst)) {
      if (auto event = EventOf(line, rest, phrases)) {
        if (stamped) {
          event->stamp = TimeStampOf(line);
        }
        found.lines.push_back(std::move(*event));
        return;
      }
    }
    // The tool's own lines end with a place, and every place with the popup's period: a chat
    // line that does not is not handed on for it.
    if (rest.ends_with(kPlaceEnd) && Contains(rest, kChatNameEnd)) {
      chats[chatsSeen++ % chats.size()] = {rest.data(), rest.size(),
                                           stamped ? TimeStampOf(line) : std::nullopt};
    }
  });
  const std::size_t firstKept = chatsSeen - std::min(chatsSeen, chats.size());
  std::size_t textSize = 0;
  for (std::size_t i = firstKept; i < chatsSeen; ++i) {
    textSize += chats[i % chats.size()].size;
  }
  found.chats.reserve(chatsSeen - firstKept);
  found.chatText.reserve(textSize);
  for (std::size_t i = firstKept; i < chatsSeen; ++i) {
    const Chat& chat = chats[i % chats.size()];
    found.AddChat(std::string_view(chat.text, chat.size), chat.stamp);
  }
  return found;
}

ConsoleHistory ReadConsoleHistory(std::string_view crlfText, const Phrases& phrases) {
  ConsoleHistory history;
  // Whether the last line kept tells only a stamp that a later one may stand for: not where the
  // stamps went back.
  bool lastMayBeReplaced = false;
  // A print runs from its stamped line to the next one, and each of its lines takes its stamp:
  // it is read as news is, its first stamp its time.
  std::optional<std::size_t> printFrom;
  const auto readPrint = [&](std::size_t to) {
    if (!printFrom) {
      return;  // the lines before the first stamp have no time
    }
    const std::string_view text = crlfText.substr(*printFrom, to - *printFrom);
    ConsoleEvents print = ReadConsoleEvents(text, phrases);
    const ServerMillis stamp = TimeStampOf(text.substr(0, text.find(kLineBreak))).value_or(0);
    const bool goesBack = !history.lines.empty() && stamp < history.lines.back().stamp;
    if (print.lines.empty() && lastMayBeReplaced && !goesBack) {
      history.lines.back().stamp = stamp;
      return;
    }
    lastMayBeReplaced = print.lines.empty() && !goesBack;
    if (print.lines.empty()) {
      history.lines.push_back({stamp, std::nullopt});
    }
    for (ConsoleEvent& event : print.lines) {
      history.lines.push_back({stamp, std::move(event)});
    }
  };
  ForEachLine(crlfText, [&](std::string_view line, std::string_view rest) {
    if (rest.size() != line.size()) {
      const auto at = static_cast<std::size_t>(line.data() - crlfText.data());
      readPrint(at);
      printFrom = at;
    }
  });
  readPrint(crlfText.size());
  return history;
}

}  // namespace boom
