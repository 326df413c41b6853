#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/console-sim/sim_core.h"

namespace boom::sim {
namespace {

TEST(ConsoleSimFlavour, EachFlavourHasItsClassTitleAndLimit) {
  EXPECT_EQ(ConsoleClass(Flavour::kOriginal), "ET WinConsole");
  EXPECT_EQ(DefaultTitle(Flavour::kOriginal), "ET Console");
  EXPECT_EQ(OutputLimit(Flavour::kOriginal), 16384u);
  EXPECT_EQ(ConsoleClass(Flavour::kLegacy), "ET: Legacy WinConsole");
  EXPECT_EQ(DefaultTitle(Flavour::kLegacy), "ET Legacy Console");
  EXPECT_EQ(OutputLimit(Flavour::kLegacy), 32768u);
}

struct FlavourLimitCase {
  Flavour flavour;
  std::size_t current;
  std::size_t added;
  bool replaces;
};

class FlavourLimitTest : public ::testing::TestWithParam<FlavourLimitCase> {};

TEST_P(FlavourLimitTest, OnlyPassingTheFlavoursLimitReplaces) {
  const FlavourLimitCase& c = GetParam();
  EXPECT_EQ(ReplacesOutput(c.current, c.added, OutputLimit(c.flavour)), c.replaces)
      << (c.flavour == Flavour::kLegacy ? "legacy " : "original ") << c.current << " + " << c.added;
}

INSTANTIATE_TEST_SUITE_P(Cases, FlavourLimitTest,
                         ::testing::Values(FlavourLimitCase{Flavour::kOriginal, 16000, 384, false},
                                           FlavourLimitCase{Flavour::kOriginal, 16000, 385, true},
                                           FlavourLimitCase{Flavour::kOriginal, 0, 16385, true},
                                           FlavourLimitCase{Flavour::kLegacy, 16000, 385, false},
                                           FlavourLimitCase{Flavour::kLegacy, 0, 16385, false},
                                           FlavourLimitCase{Flavour::kLegacy, 0, 32768, false},
                                           FlavourLimitCase{Flavour::kLegacy, 0, 32769, true},
                                           FlavourLimitCase{Flavour::kLegacy, 32000, 768, false},
                                           FlavourLimitCase{Flavour::kLegacy, 32000, 769, true},
                                           FlavourLimitCase{Flavour::kLegacy, 32768, 0, false},
                                           FlavourLimitCase{Flavour::kLegacy, 32768, 1, true}));

TEST(ConsoleSimTimeStamp, ServerTimeRightAlignedInEightThenASpace) {
  const struct {
    std::int64_t ms;
    const char* stamp;
  } cases[] = {
      {0, "       0 "},       {7, "       7 "},        {123456, "  123456 "},
      {9999999, " 9999999 "}, {99999999, "99999999 "}, {100000000, "100000000 "},
      {1234567, " 1234567 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeStamp(c.ms), c.stamp) << c.ms;
  }
}

// A run of the engine's prints, each "S:text" (stamped at S ms) or "=text" (the echo, unstamped),
// and the output they make together.
struct StampCase {
  const char* name;
  std::vector<std::string> prints;
  std::string output;
};

class LineStamperTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(LineStamperTest, EveryLineTheEnginePrintsBeginsWithItsStamp) {
  LineStamper stamper;
  std::string output;
  for (const std::string& print : GetParam().prints) {
    if (print.starts_with('=')) {
      const std::string text = print.substr(1);
      stamper.Pass(text);
      output += text;
    } else {
      const std::size_t colon = print.find(':');
      output += stamper.Stamp(print.substr(colon + 1), std::stoll(print.substr(0, colon)));
    }
  }
  EXPECT_EQ(output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineStamperTest,
    ::testing::Values(
        StampCase{"OneLine",
                  {"123456:Planted at the North Gate.\r\n"},
                  "  123456 Planted at the North Gate.\r\n"},
        StampCase{"EachLineOfAMultiLinePrint",
                  {"42:one\r\ntwo\r\nthree\r\n"},
                  "      42 one\r\n      42 two\r\n      42 three\r\n"},
        StampCase{"EmptyLinesToo", {"5:a\r\n\r\nb"}, "       5 a\r\n       5 \r\n       5 b"},
        StampCase{"NothingPrintedNothingStamped", {"5:", "6:"}, ""},
        StampCase{"PrintWithoutBreakIsContinuedUnstamped",
                  {"10:Planted at ", "20:the Depot.\r\n", "30:next\r\n"},
                  "      10 Planted at the Depot.\r\n      30 next\r\n"},
        StampCase{"BreakAloneEndsTheLine",
                  {"10:partial", "20:\r\n", "30:x"},
                  "      10 partial\r\n      30 x"},
        StampCase{"EchoIsNotStamped",
                  {"=]say_team hi\r\n", "7:Planted at the Gate.\r\n"},
                  "]say_team hi\r\n       7 Planted at the Gate.\r\n"},
        StampCase{"EchoAfterAPartialLineEndsIt",
                  {"10:half", "=]echo x\r\n", "20:whole\r\n"},
                  "      10 half]echo x\r\n      20 whole\r\n"},
        StampCase{"EchoBeforeAPartialPrint",
                  {"=]cmd\r\n", "10:a", "20:b\r\n"},
                  "]cmd\r\n      10 ab\r\n"},
        StampCase{"EmptyEchoChangesNothing", {"10:a", "=", "20:b\r\n"}, "      10 ab\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace boom::sim
