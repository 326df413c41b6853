/*
 * Holds the default announcement texts and turns a chat command, templates and places into one
 * console line. A single announcement is composed as a line of one part, so both entry points
 * share the same place filter and length cut.
 */
#include "tracker/templates.h"

namespace boom {

const TemplateSet& DefaultTemplates() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; the order must follow TemplateIndex.
  static const TemplateSet defaults{
      "^320 sec to Explosion ^7", "^310 sec to Explosion ^7",      "^35 sec to Explosion ^7",
      "^34 sec to Explosion ^7",  "^33 sec to Explosion ^7",       "^32 sec to Explosion ^7",
      "^31 sec to Explosion ^7",  "^3Dynamite was Defused at: ^7",
  };
  return defaults;
}

void SelectChannel(std::string& chatCommand, int itemIndex) {
  if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= kChannels.size()) {
    return;
  }
  chatCommand = kChannels[static_cast<std::size_t>(itemIndex)].chatCommand;
}

std::string SanitisePlace(std::string_view place) {
  std::string out;
  out.reserve(place.size());
  for (char c : place) {
    // Where char is signed, an accented letter such as 0xE9 would compare as -23 and be dropped as
    // a control character.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || c == ';' || c == '"') {
      continue;
    }
    out.push_back(c);
  }
  return out;
}

bool IsChatCommand(std::string_view commandWord) {
  return commandWord != "echo";
}

ConsoleCommand ComposeLine(std::string_view chatCommand, std::span<const AnnouncementText> parts) {
  ConsoleCommand line;
  line.append(chatCommand).append(" ");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      line.append(kAnnouncementSeparator);
    }
    line.append(parts[i].templateText).append(SanitisePlace(parts[i].place));
    if (line.size() >= kConsoleLineLimit) {
      break;  // the rest would be cut anyway
    }
  }
  // With "say_team" and its space taking 9 bytes, 246 remain for the announcements.
  if (line.size() > kConsoleLineLimit) {
    line.resize(kConsoleLineLimit);
  }
  return line;
}

ConsoleCommand ComposeAnnouncement(std::string_view chatCommand, std::string_view templateText,
                                   std::string_view place) {
  const AnnouncementText part{templateText, place};
  return ComposeLine(chatCommand, std::span(&part, 1));
}

}  // namespace boom
