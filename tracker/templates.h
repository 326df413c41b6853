// Announcement templates, the chat channel and the one rule that composes an announcement.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace boom {

// One line typed into the game console's input field.
using ConsoleCommand = std::string;

// The place named by an event line, as the recogniser extracted it.
using PlaceText = std::string;

inline constexpr std::size_t kTemplateCount = 8;

// Order of the settings file's lines and of the window's fields Edit1 to Edit8.
enum TemplateIndex : std::size_t {
  kTemplate20Sec,
  kTemplate10Sec,
  kTemplate5Sec,
  kTemplate4Sec,
  kTemplate3Sec,
  kTemplate2Sec,
  kTemplate1Sec,
  kTemplateDefused,
};

using TemplateSet = std::array<std::string, kTemplateCount>;

const TemplateSet& DefaultTemplates();

inline constexpr std::string_view kStartChatCommand = "say_team";

// Sent once at start-up, before the templates are read and whatever channel is chosen later.
inline constexpr std::string_view kLaunchCommand = "echo \"^3Boomcount ^7Launch\"";

// The selector's items in item-index order: label and chat command word.
struct Channel {
  std::string_view label;
  std::string_view chatCommand;
};
inline constexpr std::array<Channel, 4> kChannels{{
    {"Echo", "echo"},
    {"FireTeam", "say_buddy"},
    {"Team", "say_team"},
    {"Global", "say"},
}};

// Sets chatCommand from the channel table; any other index (-1 when the user typed into the
// selector) leaves it as it is.
void SelectChannel(std::string& chatCommand, int itemIndex);

// The place is console text that other players can shape, and the console splits a typed line at
// ';' outside quotes. Dropping ';', '"' and control characters keeps a place from running a
// command of its own.
std::string SanitisePlace(std::string_view place);

// The game's console input line keeps this many characters: a longer text loses its end (and with
// it the place), and past 1023 the engine would run the rest as a command of its own.
inline constexpr std::size_t kConsoleLineLimit = 255;

// Every command word but "echo" is a chat command: the game sends it to the server, which ignores
// one that comes too soon after the last. "echo" only prints on the player's own console.
bool IsChatCommand(std::string_view commandWord);

// One announcement of a line: its template's text and its slot's place, as they are composed.
struct AnnouncementText {
  std::string_view templateText;
  std::string_view place;
};

// Several announcements that go out together share one line, parted by this.
inline constexpr std::string_view kAnnouncementSeparator = " ^7| ";

// chatCommand, one space, then each announcement's template and sanitised place, parted by
// kAnnouncementSeparator; cut to kConsoleLineLimit bytes.
ConsoleCommand ComposeLine(std::string_view chatCommand, std::span<const AnnouncementText> parts);

// The line of a single announcement: chatCommand, one space, the template and the sanitised place,
// with nothing else added; cut to kConsoleLineLimit bytes.
ConsoleCommand ComposeAnnouncement(std::string_view chatCommand, std::string_view templateText,
                                   std::string_view place);

}  // namespace boom
