// The simulator's command line: its script, log and faults, and its modes (flavour, title,
// server, frame loop, cost log, language, tag, server time).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/options.h"

namespace boom::sim {
namespace {

TEST(ConsoleSimModeOptions, DefaultsPlayTheOriginalAtOnceWithoutServerOrCostLog) {
  const Options options = ParseOptions({});
  EXPECT_EQ(options.flavour, Flavour::kOriginal);
  EXPECT_FALSE(options.title.has_value());
  EXPECT_FALSE(options.server);
  EXPECT_EQ(options.frameMs, 0);
  EXPECT_EQ(options.costLogPath, "");
  EXPECT_EQ(options.language, "en");
  EXPECT_TRUE(options.tagged);
  EXPECT_EQ(options.serverTimeMs, 0) << "a server that has just started";
}

TEST(ConsoleSimModeOptions, EveryModeOptionIsReadAndCombinesWithTheOthers) {
  const Options options = ParseOptions(
      {"--flavour", "legacy", "--server", "--frame-ms", "8", "--title",
       "ET: Legacy Dedicated Server", "--cost-log", "c.txt", "--log", "l.txt", "--quit-after",
       "9000", "--reopen-every", "3000:500", "--server-time", "123456789"});
  ASSERT_EQ(options.error, "");
  EXPECT_EQ(options.flavour, Flavour::kLegacy);
  EXPECT_TRUE(options.server);
  EXPECT_EQ(options.frameMs, 8);
  EXPECT_EQ(options.title, "ET: Legacy Dedicated Server");
  EXPECT_EQ(options.costLogPath, "c.txt");
  EXPECT_EQ(options.logPath, "l.txt");
  EXPECT_EQ(options.quitAfterMs, 9000);
  EXPECT_EQ(options.reopenEveryMs, 3000);
  EXPECT_EQ(options.serverTimeMs, 123456789);
}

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
  EXPECT_EQ(titled.flavour, Flavour::kOriginal) << "a title alone changes no flavour";
  EXPECT_EQ(titled.title, "ET: Legacy Console");
}

TEST(ConsoleSimModeOptions, LanguageByItsCodeAndTheTagTurnedOff) {
  for (const char* code : {"en", "fr", "pl", "ru", "el", "ko", "hu", "de", "fi", "zh", "sv"}) {
    const Options options = ParseOptions({"--language", code, "--flavour", "legacy"});
    EXPECT_EQ(options.error, "") << code;
    EXPECT_EQ(options.language, code);
  }
  const Options untagged = ParseOptions({"--untagged", "--language", "pl"});
  EXPECT_EQ(untagged.error, "");
  EXPECT_FALSE(untagged.tagged);
  EXPECT_EQ(untagged.language, "pl");
}

// The server a round trip away, and the modern client's second renderer.
TEST(ConsoleSimModeOptions, TheServersRoundTripJitterSeedRelayAndTheRenderer) {
  const Options none = ParseOptions({});
  EXPECT_FALSE(none.roundTripMs.has_value()) << "no round trip: nothing is relayed back";
  EXPECT_EQ(none.jitterMs, 0);
  EXPECT_TRUE(none.relaysChat);
  EXPECT_EQ(none.renderer, Renderer::kFirst);
  const Options far = ParseOptions({"--round-trip", "100", "--jitter", "20", "--seed", "7",
                                    "--flavour", "legacy", "--renderer", "2", "--no-relay"});
  ASSERT_EQ(far.error, "");
  EXPECT_EQ(far.roundTripMs, 100);
  EXPECT_EQ(far.jitterMs, 20);
  EXPECT_EQ(far.seed, 7u);
  EXPECT_FALSE(far.relaysChat);
  EXPECT_EQ(far.renderer, Renderer::kSecond);
  const Options near = ParseOptions({"--round-trip", "0", "--renderer", "1"});
  ASSERT_EQ(near.error, "");
  EXPECT_EQ(near.roundTripMs, 0) << "a server on the same machine still relays";
  EXPECT_EQ(near.renderer, Renderer::kFirst);
}

TEST(ConsoleSimModeOptions, FrameLengthFromOneToAThousandMs) {
  EXPECT_EQ(ParseOptions({"--frame-ms", "1"}).frameMs, 1);
  EXPECT_EQ(ParseOptions({"--frame-ms", "1000"}).frameMs, 1000);
}

TEST(ConsoleSimModeOptions, BadModeOptionsAreRefused) {
  const std::vector<std::vector<std::string>> bad = {
      {"--flavour", "Legacy"}, {"--flavour", "etl"},
      {"--flavour", ""},       {"--flavour"},
      {"--title", ""},         {"--title"},
      {"--frame-ms", "0"},     {"--frame-ms", "1001"},
      {"--frame-ms", "-8"},    {"--frame-ms", "8.5"},
      {"--frame-ms"},          {"--cost-log", ""},
      {"--cost-log"},          {"--server", "yes"},
      {"--servers"},           {"--server-time"},
      {"--server-time", ""},   {"--server-time", "-1"},
      {"--server-time", "1s"}, {"--round-trip"},
      {"--round-trip", "-1"},  {"--round-trip", "fast"},
      {"--jitter", "10"},      {"--round-trip", "100", "--jitter", "x"},
      {"--seed", "-3"},        {"--renderer", "3"},
      {"--renderer", "2"},     {"--no-relay", "yes"},
      {"--server-frame", "0"}, {"--server-frame", "1001"},
      {"--server-frame"},
  };
  for (const auto& args : bad) {
    EXPECT_NE(ParseOptions(args).error, "") << ::testing::PrintToString(args);
  }
}

TEST(ConsoleSimOptions, EveryOptionIsRead) {
  const Options options =
      ParseOptions({"--script", "s.txt", "--log", "l.txt", "--start-late", "700", "--hang",
                    "1000:2000", "--hang", "5000:0", "--reopen-every", "3000:500", "--quit-after",
                    "9000", "--show", "600:40"});
  ASSERT_EQ(options.error, "");
  EXPECT_EQ(options.scriptPath, "s.txt");
  EXPECT_EQ(options.logPath, "l.txt");
  EXPECT_EQ(options.startLateMs, 700);
  ASSERT_EQ(options.hangs.size(), 2u);
  EXPECT_EQ(options.hangs[0].atMs, 1000);
  EXPECT_EQ(options.hangs[0].forMs, 2000);
  EXPECT_EQ(options.hangs[1].atMs, 5000);
  EXPECT_EQ(options.hangs[1].forMs, 0);
  EXPECT_EQ(options.reopenEveryMs, 3000);
  EXPECT_EQ(options.reopenGoneMs, 500);
  EXPECT_EQ(options.quitAfterMs, 9000);
  EXPECT_EQ(options.showAt, (std::pair<std::int64_t, std::int64_t>{600, 40}));
}

TEST(ConsoleSimOptions, DefaultsWithoutArguments) {
  const Options options = ParseOptions({});
  EXPECT_EQ(options.error, "");
  EXPECT_EQ(options.scriptPath, "");
  EXPECT_EQ(options.logPath, "");
  EXPECT_EQ(options.startLateMs, 0);
  EXPECT_TRUE(options.hangs.empty());
  EXPECT_EQ(options.reopenEveryMs, 0);
  EXPECT_FALSE(options.quitAfterMs.has_value());
  EXPECT_FALSE(options.showAt.has_value());
}

TEST(ConsoleSimOptions, ReopenGoneDefaultsToZero) {
  const Options options = ParseOptions({"--reopen-every", "1500"});
  EXPECT_EQ(options.error, "");
  EXPECT_EQ(options.reopenEveryMs, 1500);
  EXPECT_EQ(options.reopenGoneMs, 0);
}

TEST(ConsoleSimOptions, BadCommandLinesAreRefused) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus", "1"},
      {"--log"},
      {"stray"},
      {"--start-late", "-1"},
      {"--start-late", "soon"},
      {"--hang", "1000"},
      {"--hang", "1000:"},
      {"--hang", ":5"},
      {"--reopen-every", "0"},
      {"--reopen-every", "1000:1000"},
      {"--reopen-every", "1:x"},
      {"--quit-after", ""},
      {"--script", ""},
      {"--log", "a", "--quit-after", "1s"},
      {"--show", "600"},
      {"--language", "xx"},
      {"--language", "EN"},
      {"--language", ""},
      {"--untagged", "yes"},
  };
  for (const auto& args : bad) {
    EXPECT_NE(ParseOptions(args).error, "") << ::testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace boom::sim
