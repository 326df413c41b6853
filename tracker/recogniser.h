// Reads the console's newest output, line by line, for plants, defusals, pauses, unpauses,
// "FIGHT!", the pause marker, and the lines that end the map or the round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracker/phrases.h"
#include "tracker/templates.h"

namespace boom {

inline constexpr std::string_view kPlantedPrefix = "Planted at ";
inline constexpr std::string_view kDefusedPrefix = "Defused at ";
// Each prefix with a second space: a line that holds one has no event of that kind.
inline constexpr std::string_view kPlantedExclusion = "Planted at  ";
inline constexpr std::string_view kDefusedExclusion = "Defused at  ";
// Stops both countdowns when a line begins with it.
inline constexpr std::string_view kPauseMarker = "*** INFO: Match is PAUSED! ";

// The modern client begins a print with the server time, right-aligned in this many characters
// and followed by one space; a line of the original console never begins so.
inline constexpr std::size_t kTimeStampWidth = 8;

// Milliseconds on the game server's clock, the one its time stamps and a dynamite's fuse run in.
// It runs on across a map's restart and change; a stamp of 0 is no time of it, only the client
// waiting for its first snapshot (before it, or after dropping the map).
using ServerMillis = std::int64_t;

// What the game puts before the first line of every notice from the server (the pause lines) and
// of its own "FIGHT!", after the time stamp.
inline constexpr std::string_view kSkipNotifyTag = "[skipnotify]";

// The line the client prints when it drops the map, whatever the cause (a new map's load, a
// disconnect, a kick, a connection to another server), from either renderer: every dynamite of
// the map is gone. "RE_Shutdown( 1 )" is a video restart, which keeps the map and its fuses.
inline constexpr std::string_view kShutdownLines[] = {"RE_Shutdown( 0 )",
                                                      "RE_Shutdown( destroyWindow = 0 )"};

// What a console line is to the tool. The shutdown and the time limit end every countdown: the
// map is gone, or the round is over and no explosion counts.
enum class LineKind {
  kPlanted,
  kDefused,
  kPause,
  kUnpause,
  kFight,
  kMarker,
  kShutdown,
  kTimeLimit
};

struct ConsoleEvent {
  LineKind kind = LineKind::kPlanted;
  // A plant's or defusal's place: an English popup's as ExtractPlace took it (not trimmed), a
  // translated one's trimmed and ending in "."; empty for the other kinds.
  PlaceText place;
  // The line's own time stamp, when it has one (a popup's first line on the modern client).
  std::optional<ServerMillis> stamp = std::nullopt;
};

// A line that may be one of the tool's own chat lines come back from the server (it holds the
// ": " after a speaker's name, and ends with a place's period): where its text after its time
// stamp lies in its read's `chatText`, and that stamp.
struct ChatLine {
  std::size_t from = 0;
  std::size_t size = 0;
  std::optional<ServerMillis> stamp;
};

// What one read holds: the events of its lines, in line order, and the time stamp of its
// first stamped line, whatever that line holds (a kill or a chat line as well as an event): it
// tells the server's time at the text's print. A stamp of 0 tells none and is passed over.
// A read hands on at most the last this many chat lines: the tool awaits the echoes of a few
// commands at a time, and a read that holds more chat lines is a flood (or megabytes of it), in
// which one figure of the round trip may go unseen.
inline constexpr std::size_t kMostChatLinesARead = 64;

struct ConsoleEvents {
  std::vector<ConsoleEvent> lines;
  std::optional<ServerMillis> firstStamp = std::nullopt;
  // The lines of no event that may be chat lines, in line order, their texts one after another in
  // one buffer: a console's ordinary lines end so too, and a string of its own for each cost a
  // read of them twice its time.
  std::vector<ChatLine> chats = {};
  std::string chatText = {};

  std::string_view TextOf(const ChatLine& chat) const {
    return std::string_view(chatText).substr(chat.from, chat.size);
  }
  void AddChat(std::string_view text, std::optional<ServerMillis> stamp) {
    chats.push_back({chatText.size(), text.size(), stamp});
    chatText += text;
  }

  // No event and no chat line; the text may still carry a stamp.
  bool Empty() const { return lines.empty() && chats.empty(); }
};

// A console's text taken as history, in the server's clock: the lines that tell its events and
// its time, in line order. A line without a stamp of its own (a later line of a print, a typed
// command's echo) takes the stamp of the stamped line before it; lines before the first stamped
// one have no time and are left out. A stamped line with no event is left out when the next
// line is one too, with a stamp not below it, unless its own stamp went back: the next tells as
// much. The original client stamps nothing: its history holds no line.
struct StampedLine {
  ServerMillis stamp = 0;
  std::optional<ConsoleEvent> event;
};

struct ConsoleHistory {
  std::vector<StampedLine> lines;
};

// The line without the modern client's time stamp (spaces then digits, together at least
// kTimeStampWidth characters, then one space); any other line as it is.
std::string_view WithoutTimeStamp(std::string_view line);

// The value of the line's time stamp, if it has one (as WithoutTimeStamp tells it). A number past
// what the game's clock can hold saturates, so that sums of stamps cannot overflow.
std::optional<ServerMillis> TimeStampOf(std::string_view line);

// The rest of an English event line after its prefix and an optional lower-case "the ". Not
// trimmed: the slots do that.
PlaceText ExtractPlace(std::string_view line);

// Removes every character of code 0 to 32 from both ends.
std::string_view TrimPlace(std::string_view place);

// Every line of a CR LF text, line 0 first, tested for one event: a plant, a defusal, a shutdown
// (each read after the time stamp), a pause, an unpause, a "FIGHT!", the time limit or the marker
// (each read after the time stamp and one tag). A popup is one of `phrases`' formats with a place
// in it, or begins with an English prefix; a shutdown is a line that equals one of
// kShutdownLines; a pause, unpause, "FIGHT!" or time limit is a line that equals one of
// `phrases`' texts.
ConsoleEvents ReadConsoleEvents(std::string_view crlfText, const Phrases& phrases);

// The same reading of a text taken as history, each line's event with the time stamp it carries.
ConsoleHistory ReadConsoleHistory(std::string_view crlfText, const Phrases& phrases);

}  // namespace boom
