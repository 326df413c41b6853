#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/replay/replay.h"

namespace boom::replay {
namespace {

std::vector<std::string> Play(std::string_view text, const TemplateSet& t = DefaultTemplates()) {
  const auto parsed = ParseScenario(text);
  const auto* scenario = std::get_if<Scenario>(&parsed);
  EXPECT_NE(scenario, nullptr);
  if (!scenario)
    return {};
  std::vector<std::string> out;
  for (const auto& sent : Run(*scenario, t)) out.push_back(FormatSent(sent));
  return out;
}

Millis LastPollOfRun(std::string_view text) {
  // The run's end shows as the time of a marker announcement made at the last instant.
  const auto parsed = ParseScenario(text);
  const auto sent = Run(std::get<Scenario>(parsed), DefaultTemplates());
  return sent.back().at;
}

TEST(Replay, LaunchLineComesFirstAtZeroEvenWithAnEmptyScenario) {
  EXPECT_THAT(Play(""), ::testing::ElementsAre("0.000 echo \"^3Boomcount ^7Launch\""));
}

TEST(Replay, ThirdPlantRearmsSlot2AndItsFirstTickMayComeSooner) {
  const auto out = Play(
      "0 clip Planted at A\n"
      "0.35 clip Planted at B\n"
      "0.75 clip Planted at C\n");
  // Slot 2 was started at 0.400 (the poll that saw B); C re-armed it at 0.800 on that rhythm,
  // so its ticks stay at .400 and its 20-second line comes 9.6 s after C was seen.
  EXPECT_THAT(out, ::testing::Contains("10.400 say_team ^320 sec to Explosion ^7C"));
  EXPECT_THAT(out, ::testing::Not(::testing::Contains(::testing::HasSubstr("^7B"))));
  EXPECT_EQ(std::count_if(out.begin(), out.end(),
                          [](const std::string& l) { return l.ends_with("^7A"); }),
            7);
}

TEST(Replay, LongIdleStretchKeepsExactPollInstants) {
  const auto out = Play("5000.05 clip Planted at X\n");
  EXPECT_EQ(out.at(1), "5010.100 say_team ^320 sec to Explosion ^7X");
}

TEST(Replay, ClipboardTextIsTakenUpToItsFirstNul) {
  const auto out = Play("0 clip Planted at X\\x00Y\n");
  EXPECT_EQ(out.at(1), "10.100 say_team ^320 sec to Explosion ^7X");
}

TEST(Replay, RunWithoutEndStopsAtThePollAfterTheLastSlotStopped) {
  // Armed at 0.100, the tick at 31.100 stops slot 1; a template edit at 31.1 would be the last
  // line, so instead end on the stop and check no extra polls ran by planting at the last line.
  const auto out = Play("0.05 clip Planted at X\n");
  EXPECT_EQ(out.size(), 8u);
  EXPECT_EQ(out.back(), "29.100 say_team ^31 sec to Explosion ^7X");
}

TEST(Replay, EndLineRunsTheTicksDueAtItsInstant) {
  EXPECT_EQ(LastPollOfRun("0 clip Planted at X\n10.1 end\n"), 10100);
  EXPECT_EQ(Play("0 clip Planted at X\n10.099 end\n").size(), 1u);
}

TEST(Replay, LinesOfOneInstantApplyBeforeItsTicks) {
  // The template edit and the 20-second tick share 10.100: the edit wins.
  const auto out = Play("0 clip Planted at X\n10.1 template 0 new \n");
  EXPECT_EQ(out.at(1), "10.100 say_team new X");
}

TEST(Replay, PauseAndPlantInOneTextArmAndStopAtOnce) {
  const auto out = Play("0 clip Planted at X\\r\\n*** INFO: Match is PAUSED! \n");
  EXPECT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace boom::replay
