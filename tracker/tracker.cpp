// The tracker's inputs that are not the countdown's (slots.cpp) or the pacer's (pacer.cpp).
#include "tracker/tracker.h"

#include <array>
#include <utility>

namespace boom {

Effects Tracker::StartUp(Millis now) {
  ChatCommand = kStartChatCommand;
  // An echo, which the server never sees: no pacing.
  return {TypeCommand{ConsoleCommand(kLaunchCommand), now}};
}

Effects Tracker::SelectChannel(Millis now, int itemIndex) {
  boom::SelectChannel(ChatCommand, itemIndex);
  // A wake asked ahead for a chat line is moved back to its tick's moment on the echo channel.
  Decision d{now, {}, {}};
  if (!IsChatCommand(ChatCommand)) {
    for (auto [slot, timer] :
         {std::pair{&Slot1, TimerId::kDynamit1}, std::pair{&Slot2, TimerId::kDynamit2}}) {
      if (slot->Counting && slot->AheadMs != 0) {
        slot->AheadMs = 0;
        WakeTick(d, *slot, timer);
      }
    }
  }
  return std::move(d.effects);
}

Effects Tracker::SetTemplate(Millis, std::size_t index, std::string_view text) {
  if (index < kTemplateCount) {
    Templates[index] = text.substr(0, text.find('\0'));
  }
  return {};
}

Effects Tracker::TimerDue(Millis now, TimerId timer) {
  // The timers' handlers by TimerId, so that a timer's identity comes back as it went out.
  static constexpr std::array<Effects (Tracker::*)(Millis), kTimerCount> kHandlers{
      &Tracker::Dynamit1Timer, &Tracker::Dynamit2Timer, &Tracker::PacerTimer};
  return (this->*kHandlers[static_cast<std::size_t>(timer)])(now);
}

Effects Tracker::Memo2Change(Millis now, ConsoleEvents events) {
  Decision d{now, {}, {}};
  // Only a console line can tell a frozen slot from a stopped one, so a pause that ran past its
  // limit is let go here, before the lines.
  ExpireFrozen(d, Slot1);
  ExpireFrozen(d, Slot2);
  if (events.firstStamp) {
    PickUp(d, *events.firstStamp);
  }
  for (const ConsoleEvent& event : events.lines) {
    switch (event.kind) {
      case LineKind::kPlanted:
        // A stamp of 0 comes before the map's first snapshot: it tells no server time.
        if (event.stamp && *event.stamp > 0) {
          Trip.PlantRead(now, *event.stamp);
        }
        PlantDynamite(d, event.place);
        break;
      case LineKind::kDefused:
        DefuseDynamite(d, event.place);
        break;
      case LineKind::kPause:
        FreezeAll(d);
        break;
      case LineKind::kUnpause:
        UnpausedAtMs = now;
        break;
      case LineKind::kFight:
        Fight(d);
        break;
      case LineKind::kMarker:
        // The servers that print the marker are not known to print a resume.
        PauseAll(d);
        break;
      case LineKind::kShutdown:
        // The next map may be another server's, at another distance.
        Trip.Forget();
        EndAll(d);
        break;
      case LineKind::kTimeLimit:
        EndAll(d);
        break;
    }
  }
  for (const ChatLine& chat : events.chats) {
    Trip.ChatRead(now, events.TextOf(chat), chat.stamp);
  }
  return Finish(d);
}

Effects Tracker::CommandTyped(Millis now, const ConsoleCommand& command) {
  Trip.Typed(command, now);
  return {};
}

}  // namespace boom
