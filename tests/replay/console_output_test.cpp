// The console's output as a scenario's prints and the player's Clear leave it: line breaks made as
// the console makes them, a print in pieces, the Clear, and the print that replaces the output at
// each console's limit.
#include "tools/replay/console_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace boom::replay {
namespace {

struct BreakCase {
  const char* name;
  std::string printed;
  std::string holds;
  std::int64_t lines;
};

class PrintedBreaksTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(PrintedBreaksTest, EachLfCrOrLfCrBecomesOneCrLf) {
  ConsoleOutput output(ConsoleFlavour::kOriginal);
  output.Print(GetParam().printed);
  EXPECT_EQ(output.Text(), GetParam().holds);
  EXPECT_EQ(output.LineCount(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Prints, PrintedBreaksTest,
    ::testing::Values(BreakCase{"Lf", "a\n", "a\r\n", 2}, BreakCase{"Cr", "a\rb", "a\r\nb", 2},
                      BreakCase{"LfCrIsOne", "a\n\rb", "a\r\nb", 2},
                      BreakCase{"CrLfIsTwo", "a\r\nb", "a\r\n\r\nb", 3},
                      BreakCase{"RunOfBreaks", "\n\n\r\r", "\r\n\r\n\r\n", 4},
                      BreakCase{"NoBreakIsAdded", "abc", "abc", 1}, BreakCase{"Nothing", "", "", 1},
                      BreakCase{"UpToANul", std::string("a\nb\0c\n", 6), "a\r\nb", 2}),
    [](const ::testing::TestParamInfo<BreakCase>& c) { return std::string(c.param.name); });

// One print, or the player's Clear, and what the output holds after it.
struct Step {
  std::optional<std::string> print;  // none: the Clear
  std::string holds;
  std::int64_t lines;
};

struct StepsCase {
  const char* name;
  std::vector<Step> steps;
};

class PrintsAndClearsTest : public ::testing::TestWithParam<StepsCase> {};

TEST_P(PrintsAndClearsTest, LeaveTheOutputAsTheConsoleWould) {
  ConsoleOutput output(ConsoleFlavour::kOriginal);
  for (const Step& step : GetParam().steps) {
    if (step.print) {
      output.Print(*step.print);
    } else {
      output.Clear();
    }
    EXPECT_EQ(output.Text(), step.holds) << ::testing::PrintToString(step.print);
    EXPECT_EQ(output.LineCount(), step.lines) << ::testing::PrintToString(step.print);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PrintsAndClearsTest,
    ::testing::Values(
        // A line printed in pieces stays open until its line break comes.
        StepsCase{"APrintInPieces",
                  {{"Planted at ", "Planted at ", 1},
                   {"the Depot.", "Planted at the Depot.", 1},
                   {"\n", "Planted at the Depot.\r\n", 2}}},
        // Each print is made on its own: an LF ending one and a CR beginning the next are two.
        StepsCase{"AnLfAndACrInTwoPrints", {{"a\n", "a\r\n", 2}, {"\rb", "a\r\n\r\nb", 3}}},
        StepsCase{"TheClearAndPrintsAfterIt",
                  {{"a\nb\n", "a\r\nb\r\n", 3}, {std::nullopt, "", 1}, {"c\n", "c\r\n", 2}}}),
    [](const ::testing::TestParamInfo<StepsCase>& c) { return std::string(c.param.name); });

struct LimitCase {
  const char* name;
  ConsoleFlavour flavour;
  std::size_t limit;
  std::size_t extraPerPrint;
};

class OutputLimitTest : public ::testing::TestWithParam<LimitCase> {};

// Two prints that bring the count to the limit exactly, a Clear between them, are appended; the
// next print passes it and replaces the whole output, and the count starts again from that print.
TEST_P(OutputLimitTest, ThePrintThatPassesTheLimitReplacesTheOutputAClearNotwithstanding) {
  const std::size_t limit = GetParam().limit;
  const std::size_t extra = GetParam().extraPerPrint;
  ConsoleOutput output(GetParam().flavour);
  output.Print(std::string(limit / 2 - extra, 'a'));
  output.Clear();
  // Its LF is two units, the CR LF it becomes.
  const std::string second = std::string(limit / 2 - extra - 2, 'b') + "\n";
  output.Print(second);
  ASSERT_EQ(output.Text(), std::string(limit / 2 - extra - 2, 'b') + "\r\n");
  output.Print("c");
  EXPECT_EQ(output.Text(), "c");
  EXPECT_EQ(output.LineCount(), 1);
  output.Print(std::string(limit - 1 - 2 * extra, 'd'));
  EXPECT_EQ(output.Text(), "c" + std::string(limit - 1 - 2 * extra, 'd'));
  output.Print("e\n");
  EXPECT_EQ(output.Text(), "e\r\n");
  EXPECT_EQ(output.LineCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, OutputLimitTest,
    ::testing::Values(LimitCase{"Original", ConsoleFlavour::kOriginal, 16384, 0},
                      LimitCase{"Modern", ConsoleFlavour::kModern, 32768, 1}),
    [](const ::testing::TestParamInfo<LimitCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace boom::replay
