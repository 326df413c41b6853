#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/console-sim/commands.h"

namespace boom::sim {
namespace {

TEST(ConsoleSimFloodGate, OnlyEchoClearAndBlankLinesStayLocal) {
  const struct {
    const char* command;
    bool sent;
  } cases[] = {
      {"say_team ^320 sec to Explosion ^7North Gate.", true},
      {"say hi", true},
      {"echo \"^3Boomcount ^7Launch\"", false},
      {"echo", false},
      {"ECHO loud", false},
      {"Echo mixed", false},
      {"  echo indented", false},
      {"\techo tabbed", false},
      {"echo\tafter a tab", false},
      {"echoes are sent", true},
      {"ech o", true},
      {"say echo", true},
      {"", false},
      {"   ", false},
      {"clear", false},
      {"CLEAR", false},
      {" clear now", false},
      {"clearly", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SentToServer(c.command), c.sent) << "'" << c.command << "'";
  }
}

TEST(ConsoleSimFloodGate, ClearIsTheFirstWordInAnyCase) {
  for (const char* command : {"clear", "Clear", "  CLEAR", "clear\tall"}) {
    EXPECT_TRUE(IsClearCommand(command)) << command;
  }
  for (const char* command : {"", "clears", "say clear", "cl ear", "echo clear"}) {
    EXPECT_FALSE(IsClearCommand(command)) << command;
  }
}

// What an echo prints: its arguments as the console takes them apart, joined by one space; the
// print's colour codes go later, as every print's.
TEST(ConsoleSimEcho, PrintsItsArgumentsWithoutTheirQuotes) {
  const struct {
    const char* command;
    std::optional<std::string> printed;
  } cases[] = {
      {"echo \"^3Boomcount ^7Launch\"", "^3Boomcount ^7Launch\n"},
      {"echo ^320 sec to Explosion ^7North Gate.", "^320 sec to Explosion ^7North Gate.\n"},
      {"ECHO  two   spaces\tand a tab", "two spaces and a tab\n"},
      {"  echo \"a  b\" c", "a  b c\n"},
      {"echo \"\" after an empty one", " after an empty one\n"},
      {"echo \"unended quote", "unended quote\n"},
      {"echo", "\n"},
      {"say_team echo", std::nullopt},
      {"echoes", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EchoedText(c.command), c.printed) << "'" << c.command << "'";
  }
}

// Commands executed in order, each at its time, and whether the server runs each.
struct FloodStep {
  std::int64_t atMs;
  const char* command;
  bool runs;
};

struct FloodCase {
  const char* name;
  std::vector<FloodStep> steps;
};

class FloodGateTest : public ::testing::TestWithParam<FloodCase> {};

TEST_P(FloodGateTest, CommandsWithin800MsOfTheLastAcceptedAreDropped) {
  FloodGate gate;
  for (const FloodStep& step : GetParam().steps) {
    EXPECT_EQ(gate.Accepts(step.command, step.atMs), step.runs)
        << step.atMs << " ms: " << step.command;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FloodGateTest,
    ::testing::Values(
        FloodCase{"FirstCommandRuns", {{0, "say_team a", true}}},
        FloodCase{"SecondTooSoonIsDropped",
                  {{1000, "say_team a", true}, {1300, "say_team b", false}}},
        FloodCase{"Exactly800MsRuns", {{1000, "say_team a", true}, {1800, "say_team b", true}}},
        FloodCase{"799MsIsDropped", {{1000, "say_team a", true}, {1799, "say_team b", false}}},
        FloodCase{"900MsRuns", {{1000, "say_team a", true}, {1900, "say_team b", true}}},
        FloodCase{"ADroppedOneDoesNotRestartTheInterval",
                  {{1000, "say a", true}, {1500, "say b", false}, {1800, "say c", true}}},
        FloodCase{"EchoIsNeverDropped",
                  {{1000, "say a", true}, {1001, "echo b", true}, {1002, "echo c", true}}},
        FloodCase{"EchoDoesNotCountAsAccepted",
                  {{0, "echo a", true},
                   {100, "say b", true},
                   {500, "echo c", true},
                   {900, "say d", true},
                   {1000, "say e", false}}},
        FloodCase{"EchoFirstThenChatAtOnce", {{0, "echo Launch", true}, {0, "say_team x", true}}},
        FloodCase{"BlankLinesRunNothingAndCountNothing",
                  {{0, "say a", true}, {100, "", true}, {200, " ", true}, {300, "say b", false}}},
        FloodCase{"SteadyRhythmJustAboveTheLimit",
                  {{0, "say a", true},
                   {800, "say b", true},
                   {1600, "say c", true},
                   {2399, "say d", false},
                   {2400, "say e", true}}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace boom::sim
