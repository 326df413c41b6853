// Announcement templates, the chat channel and the one rule that composes an announcement.
#pragma once

#include <array>
#include <cstddef>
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

// The template texts in force. In the program these are the window's edit fields, read at the
// moment an announcement is composed, so an unsaved edit counts at once.
class TemplateSource {
 public:
  virtual std::string Template(std::size_t index) const = 0;

 protected:
  ~TemplateSource() = default;
};

// A TemplateSource over a plain set, for the replay command and tests.
class TemplateList final : public TemplateSource {
 public:
  TemplateList() : texts_(DefaultTemplates()) {}
  explicit TemplateList(TemplateSet texts) : texts_(std::move(texts)) {}

  std::string Template(std::size_t index) const override { return texts_.at(index); }
  void Set(std::size_t index, std::string text) { texts_.at(index) = std::move(text); }
  const TemplateSet& Texts() const { return texts_; }

 private:
  TemplateSet texts_;
};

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

// chatCommand, one space, the template and the sanitised place, with nothing else added.
ConsoleCommand ComposeAnnouncement(std::string_view chatCommand, std::string_view templateText,
                                   std::string_view place);

}  // namespace boom
