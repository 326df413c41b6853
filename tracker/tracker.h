// The tracker: the tool's decisions as a state machine. Each input comes with the time it happened
// and answers with the effects it asks of the shell (commands to type, timers to start or stop);
// nothing in here calls out or reads a clock, so tests and the replay drive it in virtual time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracker/effects.h"
#include "tracker/pickup.h"
#include "tracker/recogniser.h"
#include "tracker/round_trip.h"
#include "tracker/templates.h"

namespace boom {

inline constexpr std::int32_t kFuseTicks = 30;
// The fuse from the plant's popup to the explosion.
inline constexpr Millis kFuseMs = 30'000;

// No two chat lines go out closer than this: the server ignores a client's chat command within
// 800 ms of the last one it accepted, and the rest is margin for its frame and the packet rhythm.
inline constexpr Millis kChatSpacingMs = 900;

// The template announced by the tick that finds a slot's ticks at k, if any.
std::optional<TemplateIndex> ScheduledTemplate(std::int32_t k);

// A "FIGHT!" line read this long after an unpause line or sooner ends the unpause's countdown and
// resumes what the pause froze; any other "FIGHT!" starts a match, whose map restart removed every
// dynamite.
inline constexpr Millis kResumeWindowMs = 15'000;

// A slot frozen by a pause and not resumed this long after the pause line stops, as if stopped
// then.
inline constexpr Millis kFrozenLimitMs = 15 * 60'000;

// A countdown held by a pause, as the server holds the fuse: the time its next tick had left.
struct FrozenCountdown {
  Millis pausedAtMs = 0;
  Millis leftMs = 0;
};

struct Slot {
  PlaceText Place;
  std::int32_t Ticks = 0;
  // The slot counts while its timer runs. Its next tick is then due at NextTickDueMs, and each
  // one after it kCountdownPeriodMs later, however late the ticks before it came: the tracker
  // asks the shell for each tick's wake, and the shell keeps no rhythm of its own.
  bool Counting = false;
  Millis NextTickDueMs = 0;
  // While a pause holds the slot: its timer is stopped, its place and ticks are kept.
  std::optional<FrozenCountdown> Frozen;
  // The dynamite's fuse: when its plant was read, and when it ends, pushed back by each pause that
  // held it (while one holds it, as if that pause had ended at its line). A re-armed slot's ticks
  // may keep an earlier rhythm; these keep to the plant.
  Millis PlantedAtMs = 0;
  Millis ExplodesAtMs = 0;
  // How long before NextTickDueMs its wake was asked for: a round trip, for a tick that
  // announces on a chat line once the round trip is known, else 0. A pause keeps it, so that
  // the typing keeps to its tick when the tick moves.
  Millis AheadMs = 0;

  // A counting or frozen slot follows a dynamite: a plant then goes to slot 2.
  bool Following() const { return Counting || Frozen.has_value(); }
};

// The seconds to the explosion of a slot that follows a dynamite at `now`, counted as its
// countdown counts them: the announcement of N seconds comes as they turn to N, and a frozen one
// keeps what was left at its pause. None for a slot that follows nothing, nor from the moment of
// the explosion on, though the slot counts until its next tick finds the fuse ended.
std::optional<std::int64_t> SecondsToExplosion(const Slot& slot, Millis now);

// One announcement on its way out: composed only when it goes, from the templates and the channel
// of that moment.
struct Announcement {
  TemplateIndex templateIndex = kTemplate20Sec;
  PlaceText place;
};

// A counting slot's next tick that announces something: what the pacer may join to a line.
struct UpcomingTick {
  Millis dueMs = 0;        // when it is typed: its due time less the slot's AheadMs
  std::int32_t ticks = 0;  // the slot's ticks that tick will find
  Announcement announcement;
};

// None when the slot does not count or its next tick announces nothing.
std::optional<UpcomingTick> NextAnnouncingTick(const Slot& slot);

// The send pacer's state: when the last chat line went out, the announcements held until
// kChatSpacingMs has passed since then, and the ticks it said ahead of their time.
struct SendPacer {
  std::optional<Millis> LastChatMs;
  std::vector<Announcement> Waiting;
  bool TimerRunning = false;
  // By countdown timer: the tick that finds that slot's ticks at this value was said already,
  // joined to an earlier chat line, and announces nothing when it comes.
  std::array<std::optional<std::int32_t>, 2> SaidAhead;

  // True when the tick that finds `timer`'s slot at `ticks` was said ahead. A record of an
  // earlier tick is dropped too: that tick was passed over late, when it would now be untrue.
  bool TakeSaidAhead(TimerId timer, std::int32_t ticks);
  // The slot was armed anew: what was said for its last dynamite says nothing of this one.
  void ForgetSaidAhead(TimerId timer);
};

// The tracker's state, one instance in the program, made afresh by each test.
struct Tracker {
  // Start-up: the chat command becomes the start-up one and the launch line goes out.
  Effects StartUp(Millis now);
  // The channel selector's item index (-1 when text was typed into it).
  Effects SelectChannel(Millis now, int itemIndex);
  // A template field's text changed; it counts for the next announcement, saved or not. A field
  // holds no NUL, so the text is taken up to one.
  Effects SetTemplate(Millis now, std::size_t index, std::string_view text);
  // A console's text taken as history (at start, when a console appears, after a road switch),
  // as FindCandidates read it; `now` is when it was read. Its candidates wait for the first
  // stamped print after it and replace any an earlier history left waiting. Types nothing and
  // starts no timer.
  void TakeHistory(Millis now, HistoryFuses fuses);
  // What the console printed since the last read, as ReadConsoleEvents read it: its events in
  // line order, each taking effect after the ones above it. `now` is when the console printed
  // it. When a history waits and the text carries a stamp (other than 0), that print maps the
  // server's clock to this one, and the history's candidates are armed first (PickUp), so that
  // its own lines act on them: a shutdown or time limit line among them ends them at once.
  Effects Memo2Change(Millis now, ConsoleEvents events);
  // The wake `timer` was asked for (StartTimer) came: the handler of that timer below.
  Effects TimerDue(Millis now, TimerId timer);
  // A countdown timer's wake. One at its tick's due time (kTickEarlyMs early at most) stands for
  // every due time passed by then: more than one when the shell's thread was held up. The next
  // tick's wake is asked for, or the same one's again for a wake that came too early.
  Effects Dynamit1Timer(Millis now);
  Effects Dynamit2Timer(Millis now);
  // The send pacer's timer: what waited for the chat spacing goes out once that has passed.
  Effects PacerTimer(Millis now);
  // The typing thread typed `command` into the console at `now`: the round trip of a chat line
  // counts from then. Asks for nothing.
  Effects CommandTyped(Millis now, const ConsoleCommand& command);
  // The round trip the countdown types ahead by at `now`: none on the echo channel, which the
  // server never sees, before the first figure and once the figures are lost.
  std::optional<Millis> AheadFigure(Millis now) const;

  std::string ChatCommand{kStartChatCommand};
  TemplateSet Templates = DefaultTemplates();
  Slot Slot1;
  Slot Slot2;
  SendPacer Pacer;
  RoundTrip Trip;
  // When the last unpause line was read: a "FIGHT!" within kResumeWindowMs after it resumes.
  std::optional<Millis> UnpausedAtMs;
  // The last history taken, until the first stamped print after it.
  std::optional<TakenHistory> ToPickUp;

 private:
  // What one input decides: the effects so far and the announcements that fell due, in order.
  struct Decision {
    Millis now;
    Effects effects;
    std::vector<Announcement> due;
  };

  // A plant or a defusal (kind kPlanted or kDefused) offered to a slot.
  void Slot1Event(Decision& d, std::string_view place, LineKind kind);
  void Slot2Event(Decision& d, std::string_view place, LineKind kind);
  void PlantDynamite(Decision& d, std::string_view place);
  void DefuseDynamite(Decision& d, std::string_view place);
  // Stops both slots, counting or frozen.
  void PauseAll(Decision& d);
  // The map or the round is over: both slots stop, counting or frozen, and nothing said of them
  // still waits, since it would reach the next map's chat or the round's end screen. A history
  // waiting to be picked up is of that map too.
  void EndAll(Decision& d);
  void FreezeAll(Decision& d);
  void ResumeAll(Decision& d);
  void Fight(Decision& d);
  void Freeze(Decision& d, Slot& slot, TimerId timer);
  void Resume(Decision& d, Slot& slot, TimerId timer);
  // A frozen slot whose pause is older than kFrozenLimitMs stops.
  void ExpireFrozen(Decision& d, Slot& slot);
  // True when the defusal matched this slot; its announcement then fell due.
  bool Defuse(Decision& d, Slot& slot, TimerId timer, std::string_view place);
  void Arm(Decision& d, Slot& slot, TimerId timer, std::string_view place);
  // At the first stamped print after a history, its stamp `stamp` at d.now: each candidate still
  // more than kPickupMarginMs from its explosion goes to a free slot, in the order of the plants.
  void PickUp(Decision& d, ServerMillis stamp);
  // Arms a free slot as if its plant had been read a fuse before `explodesAtMs` (on this clock):
  // the ticks due before now, or before the pause line that holds it, have passed unsaid.
  void ArmPickedUp(Decision& d, Slot& slot, TimerId timer, const PlaceText& place,
                   Millis plantedAtMs, Millis explodesAtMs, std::optional<Millis> pausedAtMs);
  void StartCountdown(Decision& d, Slot& slot, TimerId timer);
  // Asks for the wake of the slot's next tick, AheadMs set for it anew.
  void AskTick(Decision& d, Slot& slot, TimerId timer);
  // A round trip before a tick that announces, but never before the plant's read or `now`, nor
  // before the typing of the other slot's tick when that one's moment comes first.
  Millis AheadOf(Millis now, const Slot& slot, const Slot& other) const;
  // The wake of the slot's next tick as asked: AheadMs before its due time.
  void WakeTick(Decision& d, const Slot& slot, TimerId timer);
  // Ends the slot's countdown: its timer stops if it runs, and it is frozen no more.
  void StopCountdown(Decision& d, Slot& slot, TimerId timer);
  void HaltTimer(Decision& d, Slot& slot, TimerId timer);
  Effects Countdown(Millis now, Slot& slot, TimerId timer);
  // The tick due, and the due times a late wake passed over.
  void CountDueTicks(Decision& d, Slot& slot, TimerId timer);
  // Counts one tick; false when it found the fuse ended and stopped the timer.
  bool Count(Decision& d, Slot& slot, TimerId timer);

  // Ends a decision: sends what fell due, paced, and returns the effects.
  Effects Finish(Decision& d);
  void SendAlone(Decision& d, std::vector<Announcement> due);
  void SendJoined(Decision& d, std::vector<Announcement> due);
  void StartPacerTimer(Decision& d, Millis dueMs);
  void StopPacerTimer(Decision& d);
};

}  // namespace boom
