// The options of the simulator's modes: flavour, title, server, frame loop and cost log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/console-sim/sim_core.h"

namespace boom::sim {
namespace {

// An empty argument list is valid. The title stays unset instead of being filled with the
// flavour's own, so a caller can tell whether one was given.
TEST(ConsoleSimModeOptions, DefaultsPlayTheOriginalAtOnceWithoutServerOrCostLog) {
  const Options options = ParseOptions({});
  EXPECT_EQ(options.flavour, Flavour::kOriginal);
  EXPECT_FALSE(options.title.has_value());
  EXPECT_FALSE(options.server);
  EXPECT_EQ(options.frameMs, 0);
  EXPECT_EQ(options.costLogPath, "");
  EXPECT_EQ(options.language, "en");
  EXPECT_TRUE(options.tagged);
}

// The bare `--server` stands between options that take values, so a parser that gave it a value
// would lose `--frame-ms`.
TEST(ConsoleSimModeOptions, EveryModeOptionIsReadAndCombinesWithTheOthers) {
  const Options options =
      ParseOptions({"--flavour", "legacy", "--server", "--frame-ms", "8", "--title",
                    "ET: Legacy Dedicated Server", "--cost-log", "c.txt", "--log", "l.txt",
                    "--quit-after", "9000", "--reopen-every", "3000:500"});
  // Stops here on a refused command line, since the fields below mean something only after a clean
  // parse.
  ASSERT_EQ(options.error, "");
  EXPECT_EQ(options.flavour, Flavour::kLegacy);
  EXPECT_TRUE(options.server);
  EXPECT_EQ(options.frameMs, 8);
  // Comparing the optional with a string also proves that it is set: an empty optional equals no
  // string.
  EXPECT_EQ(options.title, "ET: Legacy Dedicated Server");
  EXPECT_EQ(options.costLogPath, "c.txt");
  EXPECT_EQ(options.logPath, "l.txt");
  EXPECT_EQ(options.quitAfterMs, 9000);
  EXPECT_EQ(options.reopenEveryMs, 3000);
}

// `--server` must use up exactly one argument. If it took two, the second case would swallow
// `--log` and leave l.txt stray. Giving it twice is no error.
TEST(ConsoleSimModeOptions, ServerTakesNoValueWherever) {
  const struct {
    std::vector<std::string> args;
    std::string logPath;
  } cases[] = {
      {{"--server"}, ""},
      {{"--server", "--log", "l.txt"}, "l.txt"},
      {{"--log", "l.txt", "--server"}, "l.txt"},
      {{"--server", "--server"}, ""},
  };
  for (const auto& c : cases) {
    const Options options = ParseOptions(c.args);
    EXPECT_EQ(options.error, "") << ::testing::PrintToString(c.args);
    EXPECT_TRUE(options.server) << ::testing::PrintToString(c.args);
    EXPECT_EQ(options.logPath, c.logPath) << ::testing::PrintToString(c.args);
  }
}

TEST(ConsoleSimModeOptions, EitherFlavourByName) {
  EXPECT_EQ(ParseOptions({"--flavour", "original"}).flavour, Flavour::kOriginal);
  EXPECT_EQ(ParseOptions({"--flavour", "legacy"}).flavour, Flavour::kLegacy);
  const Options titled = ParseOptions({"--title", "ET: Legacy Console"});
  // Flavour and title are independent, even when the title is the one that goes with the other
  // flavour.
  EXPECT_EQ(titled.flavour, Flavour::kOriginal) << "a title alone changes no flavour";
  EXPECT_EQ(titled.title, "ET: Legacy Console");
}

// The codes are matched exactly, in lower case. `--flavour` follows each code to show that parsing
// goes on correctly after the value.
TEST(ConsoleSimModeOptions, LanguageByItsCodeAndTheTagTurnedOff) {
  for (const char* code : {"en", "fr", "pl", "ru", "el", "ko", "hu", "de", "fi", "zh", "sv"}) {
    const Options options = ParseOptions({"--language", code, "--flavour", "legacy"});
    EXPECT_EQ(options.error, "") << code;
    EXPECT_EQ(options.language, code);
  }
  // `--untagged` is a bare switch like `--server`, so the `--language` right after it must still
  // be read as an option.
  const Options untagged = ParseOptions({"--untagged", "--language", "pl"});
  EXPECT_EQ(untagged.error, "");
  EXPECT_FALSE(untagged.tagged);
  EXPECT_EQ(untagged.language, "pl");
}

// Both ends of the range are included; 0 and 1001 are refused below. Since 0 is also the default,
// a `frameMs` of 0 after a good parse means that the option was not given.
TEST(ConsoleSimModeOptions, FrameLengthFromOneToAThousandMs) {
  EXPECT_EQ(ParseOptions({"--frame-ms", "1"}).frameMs, 1);
  EXPECT_EQ(ParseOptions({"--frame-ms", "1000"}).frameMs, 1000);
}

TEST(ConsoleSimModeOptions, BadModeOptionsAreRefused) {
  // The cases cover wrong letter case, unknown names, empty or absent values, numbers out of range
  // or not whole, a value after a bare switch, and an option that merely starts like a known one.
  const std::vector<std::vector<std::string>> bad = {
      {"--flavour", "Legacy"}, {"--flavour", "etl"},  {"--flavour", ""},   {"--flavour"},
      {"--title", ""},         {"--title"},           {"--frame-ms", "0"}, {"--frame-ms", "1001"},
      {"--frame-ms", "-8"},    {"--frame-ms", "8.5"}, {"--frame-ms"},      {"--cost-log", ""},
      {"--cost-log"},          {"--server", "yes"},   {"--servers"},
  };
  // Only the presence of an error is checked, so its wording may change freely.
  for (const auto& args : bad) {
    EXPECT_NE(ParseOptions(args).error, "") << ::testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace boom::sim
