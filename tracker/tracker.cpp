// The tracker's inputs that are not the countdown's (slots.cpp) or the pacer's (pacer.cpp).
#include "tracker/tracker.h"

namespace boom {

Effects Tracker::StartUp(Millis now) {
  ChatCommand = kStartChatCommand;
  // An echo, which the server never sees: no pacing.
  return {TypeCommand{ConsoleCommand(kLaunchCommand), now}};
}

Effects Tracker::SelectChannel(Millis, int itemIndex) {
  boom::SelectChannel(ChatCommand, itemIndex);
  return {};
}

Effects Tracker::SetTemplate(Millis, std::size_t index, std::string_view text) {
  if (index < kTemplateCount) {
    Templates[index] = text.substr(0, text.find('\0'));
  }
  return {};
}

Effects Tracker::Memo2Change(Millis now, ConsoleEvents events) {
  Decision d{now, {}, {}};
  for (const ConsoleEvent& event : events.lines) {
    if (event.kind == ekPlanted) {
      PlantDynamite(d, event.place);
    } else {
      DefuseDynamite(d, event.place);
    }
  }
  if (events.paused) {
    PauseAll(d);
  }
  return Finish(d);
}

}  // namespace boom
