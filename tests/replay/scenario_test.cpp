#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/replay/scenario.h"

namespace boom::replay {
namespace {

struct TimeCase {
  const char* text;
  bool ok;
  Millis ms;
};

class ParseTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ParseTimeTest, AcceptsSecondsWithUpToThreeDecimals) {
  Millis ms = -1;
  EXPECT_EQ(ParseTime(GetParam().text, ms), GetParam().ok);
  if (GetParam().ok) {
    EXPECT_EQ(ms, GetParam().ms);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTimeTest,
    ::testing::Values(TimeCase{"0", true, 0}, TimeCase{"0.05", true, 50},
                      TimeCase{"12.345", true, 12345}, TimeCase{"3.1", true, 3100},
                      TimeCase{"999999999.999", true, 999999999999}, TimeCase{"1.2345", false, 0},
                      TimeCase{"", false, 0}, TimeCase{"1.", false, 0}, TimeCase{".5", false, 0},
                      TimeCase{"-1", false, 0}, TimeCase{"1e3", false, 0},
                      TimeCase{"1000000000", false, 0}, TimeCase{"1.2.3", false, 0}));

TEST(ParseScenario, ReadsEveryKindOfLineOfTheRoadInPlace) {
  const auto parsed = ParseScenario(
      "# comment\r\n\r\n0.05 print Planted at X\\n\r\n0.5 clear\n1 channel -1\n"
      "2 template 7 done \n3 print\n3 print \n4 end");
  const auto* scenario = std::get_if<Scenario>(&parsed);
  ASSERT_NE(scenario, nullptr);
  EXPECT_FALSE(scenario->throughClipboard);
  ASSERT_EQ(scenario->lines.size(), 7u);
  EXPECT_EQ(scenario->lines[0].at, 50);
  EXPECT_EQ(std::get<PrintEvent>(scenario->lines[0].event).text, "Planted at X\n");
  EXPECT_TRUE(std::holds_alternative<ClearEvent>(scenario->lines[1].event));
  EXPECT_EQ(std::get<ChannelEvent>(scenario->lines[2].event).itemIndex, -1);
  EXPECT_EQ(std::get<TemplateEvent>(scenario->lines[3].event).index, 7u);
  EXPECT_EQ(std::get<TemplateEvent>(scenario->lines[3].event).text, "done ");
  EXPECT_EQ(std::get<PrintEvent>(scenario->lines[4].event).text, "");
  EXPECT_EQ(std::get<PrintEvent>(scenario->lines[5].event).text, "");
  EXPECT_TRUE(std::holds_alternative<EndEvent>(scenario->lines[6].event));
}

TEST(ParseScenario, ClipLinesPlayTheClipboardRoad) {
  const auto parsed = ParseScenario("0.05 clip Planted at X\\r\\n\n1 channel 0\n3 clip\n3 clip \n");
  const auto* scenario = std::get_if<Scenario>(&parsed);
  ASSERT_NE(scenario, nullptr);
  EXPECT_TRUE(scenario->throughClipboard);
  ASSERT_EQ(scenario->lines.size(), 4u);
  EXPECT_EQ(std::get<ClipEvent>(scenario->lines[0].event).text, "Planted at X\r\n");
  EXPECT_EQ(std::get<ClipEvent>(scenario->lines[2].event).text, "");
  EXPECT_EQ(std::get<ClipEvent>(scenario->lines[3].event).text, "");
}

struct FaultCase {
  const char* name;
  const char* text;
  std::size_t lineNumber;
  const char* what;
};

class ScenarioFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ScenarioFaultTest, NamesTheLineAndWhatIsWrong) {
  const auto parsed = ParseScenario(GetParam().text);
  const auto* error = std::get_if<ParseError>(&parsed);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->lineNumber, GetParam().lineNumber);
  EXPECT_THAT(error->what, ::testing::HasSubstr(GetParam().what));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ScenarioFaultTest,
    ::testing::Values(FaultCase{"PrintAfterClip", "0 clip a\n1 channel 0\n2 print b\n", 3,
                                "a print line cannot follow the clip of line 1"},
                      FaultCase{"ClearAfterClip", "0 clip a\n1 clip b\n2 clear\n", 3,
                                "a clear line cannot follow the clip of line 1"},
                      FaultCase{"ClipAfterClear", "# x\n0 clear\n1 print a\n2 clip b\n", 4,
                                "a clip line cannot follow the print or clear of line 2"},
                      FaultCase{"ClearWithText", "0 print a\n1 clear now\n", 2, "after 'clear'"},
                      FaultCase{"PrintWithABadEscape", "0 print a\\q\n", 1,
                                "bad escape in print text"}),
    [](const ::testing::TestParamInfo<FaultCase>& c) { return std::string(c.param.name); });

TEST(ParseScenario, NamesTheLineOfTheFirstFault) {
  const auto parsed = ParseScenario("0 clip a\n\n# x\n1 template -1 y\n0 clip\n");
  const auto* error = std::get_if<ParseError>(&parsed);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->lineNumber, 4u);
}

TEST(ParseScenario, EqualTimesAreAllowedDecreasingAreNot) {
  EXPECT_TRUE(std::holds_alternative<Scenario>(ParseScenario("1 clip a\n1 clip b\n")));
  EXPECT_TRUE(std::holds_alternative<ParseError>(ParseScenario("1 clip a\n0.999 clip b\n")));
}

}  // namespace
}  // namespace boom::replay
