#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/replay/code_pages.h"
#include "tools/replay/replay.h"

namespace boom::replay {
namespace {

const Phrases& WesternPhrases() {
  static const Phrases phrases = BuildPhrases(ConverterFor(kDefaultCodePage));
  return phrases;
}

std::vector<std::string> Play(std::string_view text, const TemplateSet& t = DefaultTemplates()) {
  const auto parsed = ParseScenario(text);
  const auto* scenario = std::get_if<Scenario>(&parsed);
  EXPECT_NE(scenario, nullptr);
  if (!scenario)
    return {};
  std::vector<std::string> out;
  for (const auto& sent : Run(*scenario, t, WesternPhrases()).sent) out.push_back(FormatSent(sent));
  return out;
}

Millis EndOfRun(std::string_view text) {
  return Run(std::get<Scenario>(ParseScenario(text)), DefaultTemplates(), WesternPhrases())
      .endedAtMs;
}

TEST(Replay, LaunchLineComesFirstAtZeroEvenWithAnEmptyScenario) {
  EXPECT_THAT(Play(""), ::testing::ElementsAre("0.000 echo \"^3Boomcount ^7Launch\""));
}

TEST(Replay, ThirdPlantRearmsSlot2AndItsFirstTickMayComeSooner) {
  // On Echo, so that every announcement goes out at its own tick.
  const auto out = Play(
      "0 channel 0\n"
      "0.05 clip Planted at A\n"
      "0.35 clip Planted at B\n"
      "0.75 clip Planted at C\n");
  // Slot 2 was started at 0.400 (the poll that saw B); C re-armed it at 0.800 on that rhythm,
  // so its ticks stay at .400 and its 20-second line comes 9.6 s after C was seen.
  EXPECT_THAT(out, ::testing::Contains("10.400 echo ^320 sec to Explosion ^7C"));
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
  const auto out = Play("0.05 clip Planted at X\\x00Y\n");
  EXPECT_EQ(out.at(1), "10.100 say_team ^320 sec to Explosion ^7X");
}

TEST(Replay, RunWithoutEndStopsAtThePollAfterTheLastSlotStopped) {
  // Armed at 0.100, slot 1's tick at 31.100 finds the fuse ended and stops it: that instant also
  // has a poll, so the run ends there, not a poll later.
  EXPECT_EQ(EndOfRun("0.05 clip Planted at X\n"), 31100);
  // With nothing counting, the first poll after the last line ends it.
  EXPECT_EQ(EndOfRun("0.05 channel 1\n"), 100);
  EXPECT_EQ(EndOfRun(""), 100);
}

TEST(Replay, RunDoesNotEndWhileAnAnnouncementWaits) {
  // The defusal at 11.0 waits for the spacing after the 10.1 line, until 11.0 exactly.
  const auto out = Play("0.05 clip Planted at X\n10.85 clip Defused at X\n");
  EXPECT_EQ(out.back(), "11.000 say_team ^3Dynamite was Defused at: ^7X");
  EXPECT_EQ(EndOfRun("0.05 clip Planted at X\n10.85 clip Defused at X\n"), 11000);
}

TEST(Replay, EndLineRunsTheTicksDueAtItsInstant) {
  EXPECT_EQ(EndOfRun("0.05 clip Planted at X\n10.1 end\n"), 10100);
  EXPECT_EQ(Play("0.05 clip Planted at X\n10.1 end\n").size(), 2u);
  EXPECT_EQ(Play("0.05 clip Planted at X\n10.099 end\n").size(), 1u);
}

TEST(Replay, ACommandWithAControlByteStaysOnOneOutputLine) {
  const auto out = Play("0 template 0 a\\tb\\r\\nc \n0.05 clip Planted at X\n10.1 end\n");
  EXPECT_EQ(out.at(1), "10.100 say_team a\\x09b\\x0D\\x0Ac X");
}

TEST(Replay, LinesOfOneInstantApplyBeforeItsTicks) {
  // The template edit and the 20-second tick share 10.100: the edit wins.
  const auto out = Play("0.05 clip Planted at X\n10.1 template 0 new \n");
  EXPECT_EQ(out.at(1), "10.100 say_team new X");
}

TEST(Replay, PauseAndPlantInOneTextArmAndStopAtOnce) {
  const auto out = Play("0.05 clip Planted at X\\r\\n*** INFO: Match is PAUSED! \n");
  EXPECT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace boom::replay
