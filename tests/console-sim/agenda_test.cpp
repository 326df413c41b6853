#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tools/console-sim/agenda.h"

namespace boom::sim {
namespace {

// Everything the agenda hands out up to `untilMs`, as "at:action[:detail]".
std::vector<std::string> Drain(Agenda& agenda, std::int64_t untilMs) {
  static const char* const kNames[] = {"open",   "close", "print", "event",     "event-arrives",
                                       "pieces", "clear", "enter", "game-step", "server-takes",
                                       "relay",  "hang",  "quit"};
  static_assert(std::size(kNames) == static_cast<std::size_t>(Action::kQuit) + 1);
  std::vector<std::string> out;
  while (const std::optional<Due> due = agenda.TakeDue(untilMs)) {
    std::string entry = std::to_string(due->atMs) + ":" + kNames[static_cast<int>(due->action)];
    // Appended piece by piece: GCC 12 at -O3 takes `":" + std::string` for an overlapping copy
    // (a false -Wrestrict).
    if (due->action == Action::kPrint || due->action == Action::kEvent ||
        due->action == Action::kEnter) {
      entry.append(":").append(due->text);
    } else if (due->action == Action::kPieces) {
      for (const std::string& piece : due->pieces) {
        entry.append(":").append(piece);
      }
    } else if (due->action == Action::kHang) {
      entry.append(":").append(std::to_string(due->forMs));
    }
    out.push_back(entry);
  }
  return out;
}

using Entries = std::vector<std::string>;

ScriptLine Printed(std::int64_t atMs, std::string text) {
  ScriptLine line;
  line.atMs = atMs;
  line.text = std::move(text);
  return line;
}

TEST(ConsoleSimAgenda, OpensAtOnceThenPrintsInTimeOrder) {
  Agenda agenda(Options{}, {Printed(300, "b"), Printed(100, "a"), Printed(100, "a2")});
  EXPECT_EQ(agenda.NextAt(), 0);
  EXPECT_EQ(Drain(agenda, 99), (Entries{"0:open"}));
  EXPECT_EQ(agenda.NextAt(), 100);
  EXPECT_EQ(Drain(agenda, 100), (Entries{"100:print:a", "100:print:a2"}));
  EXPECT_EQ(Drain(agenda, 299), Entries{});
  EXPECT_EQ(Drain(agenda, 10000), (Entries{"300:print:b"}));
  EXPECT_FALSE(agenda.NextAt().has_value());
}

TEST(ConsoleSimAgenda, LateLoopStillGetsEverythingInOrder) {
  Options options;
  options.hangs = {{200, 50}};
  options.quitAfterMs = 400;
  Agenda agenda(options, {Printed(250, "x"), Printed(0, "first")});
  EXPECT_EQ(Drain(agenda, 1000),
            (Entries{"0:open", "0:print:first", "200:hang:50", "250:print:x", "400:quit"}));
}

TEST(ConsoleSimAgenda, StartLateDelaysTheFirstOpen) {
  Options options;
  options.startLateMs = 800;
  Agenda agenda(options, {Printed(900, "p")});
  EXPECT_EQ(Drain(agenda, 799), Entries{});
  EXPECT_EQ(Drain(agenda, 900), (Entries{"800:open", "900:print:p"}));
}

TEST(ConsoleSimAgenda, ReopenKeepsItsRhythmFromTheFirstOpen) {
  Options options;
  options.startLateMs = 100;
  options.reopenEveryMs = 1000;
  options.reopenGoneMs = 300;
  Agenda agenda(options, {});
  EXPECT_EQ(Drain(agenda, 3500), (Entries{"100:open", "1100:close", "1400:open", "2100:close",
                                          "2400:open", "3100:close", "3400:open"}));
  EXPECT_EQ(agenda.NextAt(), 4100);
}

TEST(ConsoleSimAgenda, ReopenWithoutGapOpensBeforeAnythingElseOfThatMoment) {
  Options options;
  options.reopenEveryMs = 500;
  Agenda agenda(options, {Printed(500, "after"), Printed(1000, "later")});
  // The second round was planned after the script, so its print comes first: either way no
  // print falls between a close and its reopen.
  EXPECT_EQ(Drain(agenda, 1000), (Entries{"0:open", "500:close", "500:open", "500:print:after",
                                          "1000:print:later", "1000:close", "1000:open"}));
}

TEST(ConsoleSimAgenda, ScriptActionsComeAtTheirTimesAndEntriesPlannedLaterAfterTheirMoment) {
  const Script script = ParseScript(
      "100:event fight\n"
      "100:pieces a|b\n"
      "200:clear\n"
      "300:enter clear\n");
  ASSERT_EQ(script.error, "");
  Agenda agenda(Options{}, script.lines);
  Due asked;
  asked.atMs = 100;
  asked.action = Action::kPrint;
  asked.text = "asked for";
  agenda.Plan(asked);
  EXPECT_EQ(Drain(agenda, 1000), (Entries{"0:open", "100:event:fight", "100:pieces:a:b",
                                          "100:print:asked for", "200:clear", "300:enter:clear"}));
}

}  // namespace
}  // namespace boom::sim
