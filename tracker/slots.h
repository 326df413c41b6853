// The two dynamite slots and their countdown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tracker/templates.h"

namespace boom {

// A periodic timer as the countdown needs it. Starting a stopped timer makes its first tick come
// one full period later; starting a running one keeps its rhythm; stopping a stopped one does
// nothing. Ticks are delivered on the one thread that runs the tracker.
class Timer {
 public:
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Running() const = 0;

 protected:
  ~Timer() = default;
};

// Where composed commands go: the game console in the program, a list in tests.
class CommandSink {
 public:
  virtual void SendToConsole(const ConsoleCommand& command) = 0;

 protected:
  ~CommandSink() = default;
};

enum EventKind { ekPlanted = 0, ekDefused = 1 };

inline constexpr int kCountdownPeriodMs = 1000;
inline constexpr std::int32_t kFuseTicks = 30;

// The template announced by the tick that finds a slot's ticks at k, if any.
std::optional<TemplateIndex> ScheduledTemplate(std::int32_t k);

struct Slot {
  PlaceText Place;
  std::int32_t Ticks = 0;
};

// The tracker's state, one instance in the program. It owns the chat command and both slots; the
// timers, the sink and the live templates belong to the shell and must outlive it.
struct Tracker {
  Tracker(Timer& dynamit1, Timer& dynamit2, CommandSink& sink, const TemplateSource& templates)
      : Dynamit1(dynamit1), Dynamit2(dynamit2), Sink(sink), Templates(templates) {}

  void SelectChannel(int itemIndex) { boom::SelectChannel(ChatCommand, itemIndex); }

  void Slot1Event(std::string_view place, EventKind kind);
  void Slot2Event(std::string_view place, EventKind kind);
  void PlantDynamite(std::string_view place);
  void DefuseDynamite(std::string_view place);
  void PauseAll();
  void Dynamit1Timer() { Tick(Slot1, Dynamit1); }
  void Dynamit2Timer() { Tick(Slot2, Dynamit2); }
  // One tick that stands for `dueTimes` due times, when the thread was held up past some of them.
  // The ones passed over are counted without their announcements, which would now be untrue
  // ("5 sec" with two seconds left), so the count keeps to the clock and later ones stay on time.
  void Dynamit1Timer(std::int64_t dueTimes) { LateTick(Slot1, Dynamit1, dueTimes); }
  void Dynamit2Timer(std::int64_t dueTimes) { LateTick(Slot2, Dynamit2, dueTimes); }

  std::string ChatCommand{kStartChatCommand};
  Slot Slot1;
  Slot Slot2;
  Timer& Dynamit1;
  Timer& Dynamit2;
  CommandSink& Sink;
  const TemplateSource& Templates;

 private:
  // True when the defusal matched this slot and was announced.
  bool Defuse(Slot& slot, Timer& timer, std::string_view place);
  void Arm(Slot& slot, Timer& timer, std::string_view place);
  void Tick(Slot& slot, Timer& timer);
  void LateTick(Slot& slot, Timer& timer, std::int64_t dueTimes);
  // Steps 1 and 2 of a tick; false when the fuse had ended and the timer was stopped.
  bool Count(Slot& slot, Timer& timer);
  void Announce(TemplateIndex index, std::string_view place);
};

// Removes every character of code 0 to 32 from both ends.
std::string_view TrimPlace(std::string_view place);

}  // namespace boom
