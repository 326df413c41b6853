// The tracker driven in virtual time through the replay's virtual shell: inputs at chosen times,
// timers run as the shell runs them, and what was typed read back with its time.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/replay/virtual_shell.h"
#include "tracker/recogniser.h"
#include "tracker/tracker.h"

namespace boom::testing {

class TrackerTest : public ::testing::Test {
 protected:
  // A current text whose only event is a plant or a defusal of `place`, handed over now.
  Effects Plant(std::string_view place) { return Events({{{ekPlanted, PlaceText(place)}}, false}); }
  Effects Defuse(std::string_view place) {
    return Events({{{ekDefused, PlaceText(place)}}, false});
  }
  Effects Pause() { return Events({{}, true}); }
  // A current text read as the recogniser reads it, handed over now.
  Effects Text(std::string_view text) { return Events(ReadConsoleEvents(text)); }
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

}  // namespace boom::testing
