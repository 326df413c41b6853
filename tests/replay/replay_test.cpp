#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/reading.h"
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
      "0.05 print Planted at A\\n\n"
      "0.35 print Planted at B\\n\n"
      "0.75 print Planted at C\\n\n");
  // Slot 2 was started at 0.350 (the line count that saw B); C re-armed it at 0.750 on that
  // rhythm, so its ticks stay at .350 and its 20-second line comes 9.6 s after C was seen.
  EXPECT_THAT(out, ::testing::Contains("10.350 echo ^320 sec to Explosion ^7C"));
  EXPECT_THAT(out, ::testing::Not(::testing::Contains(::testing::HasSubstr("^7B"))));
  EXPECT_EQ(std::count_if(out.begin(), out.end(),
                          [](const std::string& l) { return l.ends_with("^7A"); }),
            7);
}

TEST(Replay, LongIdleStretchKeepsEachRoadsExactInstants) {
  EXPECT_EQ(Play("5000.055 print Planted at X\\n\n").at(1),
            "5010.060 say_team ^320 sec to Explosion ^7X")
      << "the line count every 10 ms";
  // Another program's text is dated by the poll's copy asked just before it, as the program dates
  // it: the clipboard's change cannot tell that copy's landing from another program's write.
  EXPECT_EQ(Play("5000.05 clip Planted at X\n").at(1),
            "5010.000 say_team ^320 sec to Explosion ^7X")
      << "the clipboard's poll every 100 ms";
}

TEST(Replay, ClipboardTextIsTakenUpToItsFirstNul) {
  const auto out = Play("1.05 clip Planted at X\\x00Y\n");
  EXPECT_EQ(out.at(1), "11.000 say_team ^320 sec to Explosion ^7X");
}

// A print of more than the reading thread reads is not followed: once the Clear shrinks the
// output, what it holds is history, and only what is printed after that is news.
TEST(Replay, AnOutputPastTheReadsBoundIsNotFollowedUntilItShrinks) {
  std::string huge;
  while (huge.size() <= kFieldReadBound) huge += "Planted at the Depot.\\n";
  const auto out =
      Play("0.05 print " + huge + "\n1 clear\n2 print Planted at the Bank.\\n\n12 end\n");
  EXPECT_THAT(out, ::testing::ElementsAre("0.000 echo \"^3Boomcount ^7Launch\"",
                                          "12.000 say_team ^320 sec to Explosion ^7Bank."));
}

struct EndCase {
  const char* name;
  const char* scenario;
  Millis endedAtMs;
};

class RunEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEndTest, WithoutAnEndLineARunStopsAtTheFirstLookAfterTheLastLineWithNothingCounting) {
  EXPECT_EQ(EndOfRun(GetParam().scenario), GetParam().endedAtMs);
}

// Armed at 0.050 (on the clipboard road at 1.000, the poll's copy before the text), slot 1's tick
// at 31.050 (32.000) finds the fuse ended and stops it: that instant has a look at the console
// too, so the run ends there. With nothing counting, the first look after the last line ends it.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunEndTest,
    ::testing::Values(EndCase{"PlantInPlace", "0.05 print Planted at X\\n\n", 31050},
                      EndCase{"PlantThroughTheClipboard", "1.05 clip Planted at X\n", 32000},
                      EndCase{"NothingInPlace", "0.05 channel 1\n", 60},
                      EndCase{"NothingThroughTheClipboard", "0.05 clip x\n", 60},
                      EndCase{"Empty", "", 10}),
    [](const ::testing::TestParamInfo<EndCase>& c) { return std::string(c.param.name); });

TEST(Replay, RunDoesNotEndWhileAnAnnouncementWaits) {
  // The defusal read at 10.850 waits for the spacing after the 10.050 line, until 10.950.
  const char* scenario = "0.05 print Planted at X\\n\n10.85 print Defused at X\\n\n";
  EXPECT_EQ(Play(scenario).back(), "10.950 say_team ^3Dynamite was Defused at: ^7X");
  EXPECT_EQ(EndOfRun(scenario), 10950);
}

TEST(Replay, EndLineRunsTheTicksDueAtItsInstant) {
  EXPECT_EQ(EndOfRun("0.05 print Planted at X\\n\n10.05 end\n"), 10050);
  EXPECT_EQ(Play("0.05 print Planted at X\\n\n10.05 end\n").size(), 2u);
  EXPECT_EQ(Play("0.05 print Planted at X\\n\n10.049 end\n").size(), 1u);
}

TEST(Replay, ACommandWithAControlByteStaysOnOneOutputLine) {
  const auto out = Play("0 template 0 a\\tb\\r\\nc \n0.05 print Planted at X\\n\n10.05 end\n");
  EXPECT_EQ(out.at(1), "10.050 say_team a\\x09b\\x0D\\x0Ac X");
}

TEST(Replay, LinesOfOneInstantApplyBeforeItsTicks) {
  // The template edit and the 20-second tick share 10.050: the edit wins.
  const auto out = Play("0.05 print Planted at X\\n\n10.05 template 0 new \n");
  EXPECT_EQ(out.at(1), "10.050 say_team new X");
}

TEST(Replay, PauseAndPlantInOnePrintArmAndStopAtOnce) {
  const auto out = Play("0.05 print Planted at X\\n*** INFO: Match is PAUSED! \\n\n");
  EXPECT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace boom::replay
