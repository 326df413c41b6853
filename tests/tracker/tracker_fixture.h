// The tracker driven in virtual time through the replay's virtual shell: inputs at chosen times,
// timers run as the shell runs them, and what was typed read back with its time.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/replay/code_pages.h"
#include "tools/replay/virtual_shell.h"
#include "tracker/recogniser.h"
#include "tracker/tracker.h"

namespace boom {

// So that a failing table case prints its events.
inline void PrintTo(const ConsoleEvent& e, std::ostream* os) {
  static const char* const kNames[] = {"planted", "defused", "pause",    "unpause",
                                       "fight",   "marker",  "shutdown", "time limit"};
  *os << kNames[static_cast<int>(e.kind)];
  if (e.kind == LineKind::kPlanted || e.kind == LineKind::kDefused) {
    *os << " '" << e.place << "'";
  }
}
inline bool operator==(const ConsoleEvent& a, const ConsoleEvent& b) {
  return a.kind == b.kind && a.place == b.place;
}

}  // namespace boom

namespace boom::testing {

// Time enough for any countdown, pause or pacer wait to have run out.
inline constexpr Millis kMinute = 60'000;

// The phrases as the program has them on a Western European system (code page 1252).
inline const Phrases& WesternPhrases() {
  static const Phrases phrases = BuildPhrases(replay::ConverterFor(replay::kDefaultCodePage));
  return phrases;
}

// The phrases on a system whose code page is UTF-8: every text converts, so every language's
// lines are known at once.
inline const Phrases& Utf8Phrases() {
  static const Phrases phrases =
      BuildPhrases([](std::string_view utf8) { return std::optional<std::string>(utf8); });
  return phrases;
}

class TrackerTest : public ::testing::Test {
 protected:
  // A read of the console whose only event is one line of `kind`, handed over now.
  Effects Plant(std::string_view place) { return Line(LineKind::kPlanted, place); }
  Effects Defuse(std::string_view place) { return Line(LineKind::kDefused, place); }
  Effects Marker() { return Line(LineKind::kMarker); }
  Effects PauseLine() { return Line(LineKind::kPause); }
  Effects Unpause() { return Line(LineKind::kUnpause); }
  Effects Fight() { return Line(LineKind::kFight); }
  Effects Shutdown() { return Line(LineKind::kShutdown); }
  Effects TimeLimit() { return Line(LineKind::kTimeLimit); }
  Effects Line(LineKind kind, std::string_view place = {}) {
    return Events({{{kind, PlaceText(place)}}, std::nullopt});
  }
  // What the console printed, read as the recogniser reads it on a Western system, handed over
  // now.
  Effects Text(std::string_view text) { return Events(ReadConsoleEvents(text, WesternPhrases())); }
  Effects Events(ConsoleEvents events) {
    return Carry(tracker.Memo2Change(now, std::move(events)));
  }
  Effects Channel(int itemIndex) { return Carry(tracker.SelectChannel(now, itemIndex)); }
  Effects Template(std::size_t index, std::string_view text) {
    return Carry(tracker.SetTemplate(now, index, text));
  }

  // Virtual time passes to `t`, every timer due meanwhile running as the shell runs it.
  void RunTo(Millis t) {
    shell.RunUntil(t);
    now = t;
  }
  void Seconds(int n) { RunTo(now + n * kCountdownPeriodMs); }
  // Virtual time passes to `t` for a line read then: the poll comes before the ticks due at `t`,
  // as in the replay.
  void ReadAt(Millis t) {
    shell.RunUntil(t - 1);
    now = t;
  }

  // The commands typed since the last call, with the times they were typed.
  std::vector<std::pair<Millis, std::string>> TakeTimed() {
    std::vector<std::pair<Millis, std::string>> out;
    for (SentCommand& c : shell.sent) out.emplace_back(c.at, std::move(c.command));
    shell.sent.clear();
    return out;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    for (auto& [at, command] : TakeTimed()) out.push_back(std::move(command));
    return out;
  }

  bool Counting(TimerId timer) const {
    const Slot& slot = timer == TimerId::kDynamit1 ? tracker.Slot1 : tracker.Slot2;
    // The tracker's idea of its timer and the shell's must agree at every step.
    EXPECT_EQ(slot.Counting, shell.due[static_cast<std::size_t>(timer)].has_value());
    return slot.Counting;
  }

  Effects Carry(Effects effects) {
    shell.Carry(now, effects);
    return effects;
  }

  VirtualShell shell;
  Tracker& tracker = shell.tracker;
  Millis now = 0;
};

inline std::string Team(std::string_view templateText, std::string_view place) {
  return "say_team " + std::string(templateText) + std::string(place);
}

// What was typed, each command with its time.
using Heard = std::vector<std::pair<Millis, std::string>>;

// A countdown's announcement on the default templates and channel.
inline std::string Says(int secondsLeft, std::string_view place) {
  return Team("^3" + std::to_string(secondsLeft) + " sec to Explosion ^7", place);
}

// Two countdowns' announcements sharing one line.
inline std::string Joined(int aSeconds, std::string_view a, int bSeconds, std::string_view b) {
  return Says(aSeconds, a) + " ^7| " + Says(bSeconds, b).substr(std::string("say_team ").size());
}

inline std::string DefusedAt(std::string_view place) {
  return Team("^3Dynamite was Defused at: ^7", place);
}

}  // namespace boom::testing
