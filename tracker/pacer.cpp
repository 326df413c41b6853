// The send pacer: the server ignores a client's chat command that comes within 800 ms of the last
// one it accepted, so announcements that would fall closer together than kChatSpacingMs share one
// line, and one that cannot share waits.
#include <algorithm>
#include <array>

#include "tracker/tracker.h"

namespace boom {

bool SendPacer::TakeSaidAhead(TimerId timer, std::int32_t ticks) {
  std::optional<std::int32_t>& said = SaidAhead[static_cast<std::size_t>(timer)];
  if (!said || *said > ticks) {
    return false;
  }
  const bool thisOne = *said == ticks;
  said.reset();
  return thisOne;
}

void SendPacer::ForgetSaidAhead(TimerId timer) {
  SaidAhead[static_cast<std::size_t>(timer)].reset();
}

Effects Tracker::PacerTimer(Millis now) {
  Pacer.TimerRunning = false;
  Decision d{now, {}, {}};
  return Finish(d);
}

Effects Tracker::Finish(Decision& d) {
  // What waited fell due before anything of this decision.
  std::vector<Announcement> due = std::move(Pacer.Waiting);
  Pacer.Waiting.clear();
  due.insert(due.end(), std::make_move_iterator(d.due.begin()),
             std::make_move_iterator(d.due.end()));
  d.due.clear();
  if (due.empty()) {
    return std::move(d.effects);
  }
  if (!IsChatCommand(ChatCommand)) {
    // The server never sees an echo: each announcement on its own, at once.
    SendAlone(d, std::move(due));
    StopPacerTimer(d);
  } else if (Pacer.LastChatMs && d.now < *Pacer.LastChatMs + kChatSpacingMs) {
    Pacer.Waiting = std::move(due);
    StartPacerTimer(d, *Pacer.LastChatMs + kChatSpacingMs);
  } else {
    SendJoined(d, std::move(due));
    StopPacerTimer(d);
  }
  return std::move(d.effects);
}

void Tracker::SendAlone(Decision& d, std::vector<Announcement> due) {
  for (const Announcement& a : due) {
    d.effects.push_back(
        TypeCommand{ComposeAnnouncement(ChatCommand, Templates[a.templateIndex], a.place), d.now});
  }
}

void Tracker::SendJoined(Decision& d, std::vector<Announcement> due) {
  // A countdown tick due before the next chat line may go joins this one, so that it is not
  // dropped by the server; it is then said early, by less than the spacing, and not again.
  struct Joining {
    TimerId timer;
    std::optional<UpcomingTick> tick;
  };
  std::array<Joining, 2> ticks{{{TimerId::kDynamit1, NextAnnouncingTick(Slot1)},
                                {TimerId::kDynamit2, NextAnnouncingTick(Slot2)}}};
  // Slot 1 first when both are due together, as their timers' handlers run.
  std::stable_sort(ticks.begin(), ticks.end(), [](const Joining& a, const Joining& b) {
    return a.tick && (!b.tick || a.tick->dueMs < b.tick->dueMs);
  });
  for (const Joining& joining : ticks) {
    auto& saidAhead = Pacer.SaidAhead[static_cast<std::size_t>(joining.timer)];
    if (!joining.tick || saidAhead || joining.tick->dueMs > d.now + kChatSpacingMs) {
      continue;
    }
    due.push_back(joining.tick->announcement);
    saidAhead = joining.tick->ticks;
  }
  std::vector<AnnouncementText> parts;
  parts.reserve(due.size());
  for (const Announcement& a : due) {
    parts.push_back({Templates[a.templateIndex], a.place});
  }
  ConsoleCommand line = ComposeLine(ChatCommand, parts);
  Trip.Typing(line, d.now);
  d.effects.push_back(TypeCommand{std::move(line), d.now});
  Pacer.LastChatMs = d.now;
}

void Tracker::StartPacerTimer(Decision& d, Millis dueMs) {
  // The spacing counts from the last chat line, which does not change while anything waits.
  if (!Pacer.TimerRunning) {
    Pacer.TimerRunning = true;
    d.effects.emplace_back(std::in_place_type<StartTimer>, StartTimer{TimerId::kPacer, dueMs});
  }
}

void Tracker::StopPacerTimer(Decision& d) {
  if (Pacer.TimerRunning) {
    Pacer.TimerRunning = false;
    d.effects.emplace_back(std::in_place_type<StopTimer>, StopTimer{TimerId::kPacer});
  }
}

}  // namespace boom
