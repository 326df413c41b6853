#include "tracker/slots.h"

#include <array>
#include <utility>

namespace boom {

namespace {

constexpr std::array<std::pair<std::int32_t, TemplateIndex>, 7> kSchedule{{
    {9, kTemplate20Sec},
    {19, kTemplate10Sec},
    {24, kTemplate5Sec},
    {25, kTemplate4Sec},
    {26, kTemplate3Sec},
    {27, kTemplate2Sec},
    {28, kTemplate1Sec},
}};

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::optional<TemplateIndex> ScheduledTemplate(std::int32_t k) {
  for (const auto& [ticks, index] : kSchedule) {
    if (ticks == k) {
      return index;
    }
  }
  return std::nullopt;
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

void Tracker::Slot1Event(std::string_view place, EventKind kind) {
  place = TrimPlace(place);
  if (kind == ekDefused) {
    if (!Defuse(Slot1, Dynamit1, place)) {
      Slot2Event(place, ekDefused);
    }
    return;
  }
  Arm(Slot1, Dynamit1, place);
}

void Tracker::Slot2Event(std::string_view place, EventKind kind) {
  place = TrimPlace(place);
  if (kind == ekDefused) {
    Defuse(Slot2, Dynamit2, place);
    return;
  }
  Arm(Slot2, Dynamit2, place);
}

void Tracker::PlantDynamite(std::string_view place) {
  // Only slot 1's timer decides: a plant re-arms slot 2 while slot 1 counts, whatever slot 2 does.
  if (Dynamit1.Running()) {
    Slot2Event(place, ekPlanted);
  } else {
    Slot1Event(place, ekPlanted);
  }
}

void Tracker::DefuseDynamite(std::string_view place) {
  Slot1Event(place, ekDefused);
}

void Tracker::PauseAll() {
  Dynamit1.Stop();
  Dynamit2.Stop();
}

bool Tracker::Defuse(Slot& slot, Timer& timer, std::string_view place) {
  // An empty place would be found in every text, but it names no dynamite.
  if (place.empty() || slot.Place.find(place) == std::string::npos) {
    return false;
  }
  timer.Stop();
  Announce(kTemplateDefused, slot.Place);
  return true;
}

void Tracker::Arm(Slot& slot, Timer& timer, std::string_view place) {
  slot.Place = place;
  slot.Ticks = 0;
  timer.Start();
}

bool Tracker::Count(Slot& slot, Timer& timer) {
  const bool fuseEnded = slot.Ticks >= kFuseTicks;
  if (fuseEnded) {
    timer.Stop();
  }
  // Saturate rather than overflow if a timer were left running for years.
  if (slot.Ticks < INT32_MAX) {
    ++slot.Ticks;
  }
  return !fuseEnded;
}

void Tracker::Tick(Slot& slot, Timer& timer) {
  const std::int32_t k = slot.Ticks;
  Count(slot, timer);
  if (const auto index = ScheduledTemplate(k)) {
    Announce(*index, slot.Place);
  }
}

void Tracker::LateTick(Slot& slot, Timer& timer, std::int64_t dueTimes) {
  for (std::int64_t passed = 1; passed < dueTimes; ++passed) {
    if (!Count(slot, timer)) {
      return;  // the fuse ended among the due times passed over: no tick comes after it
    }
  }
  Tick(slot, timer);
}

void Tracker::Announce(TemplateIndex index, std::string_view place) {
  Sink.SendToConsole(ComposeAnnouncement(ChatCommand, Templates.Template(index), place));
}

}  // namespace boom
